#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HttpFetcher;
class ReachabilityProbe;
class TDM1;
class TFMain;
class TFrmAbout;

// The program's start: splash with its status lines, the data module (con1 on SalesDB.db), the optional
// update check, then the main window. Everything runs on the user-interface thread.
class StartupSequence
{
public:
    enum class Outcome {
        NoDatabase,      // SalesDB.db could not be opened: the data module said why; no main window
        UpdateStarted,   // the user chose to update: Update is running, this program ends
        MainWindowReady, // the main window exists; showing it runs the login
    };

    // The probe and the fetcher stay owned by the caller and must outlive run().
    StartupSequence(ReachabilityProbe &probe, HttpFetcher &http);
    ~StartupSequence();

    // Replaces the pause between status lines (tests pass a no-op).
    void setPause(std::function<void()> pause) { m_pause = std::move(pause); }
    // Without a splash window (tests that do not need one).
    void setShowSplash(bool show) { m_showSplash = show; }

    Outcome run();

    // After MainWindowReady: the main window (ownership passes to the caller).
    std::unique_ptr<TFMain> takeMainWindow();
    // The status lines shown, in order.
    const QStringList &statusLines() const { return m_status; }

    // Waits until the next multiple of 500 ms of the monotonic clock, letting events run meanwhile.
    static void pauseUntilNextTick();

private:
    void setStatus(const QString &text);
    // True when the user chose to update and Update was started.
    bool checkForUpdate();
    void closeSplash();

    ReachabilityProbe &m_probe;
    HttpFetcher &m_http;
    std::function<void()> m_pause;
    bool m_showSplash = true;
    std::unique_ptr<TFrmAbout> m_splash;
    std::unique_ptr<TFMain> m_main;
    QStringList m_status;
};
