#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

// Starts things outside the program: web pages and files in the desktop's chosen application, and other
// programs. Programs are always started with an argument list, never through a shell, so no text a user typed
// can turn into a command. Tests install a RecordingLauncher.
class Launcher
{
public:
    virtual ~Launcher() = default;

    // Opens the URL in the desktop's application for it (browser, mail ...). False when nothing could open it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens a local file in the desktop's application for its type (a workbook, a picture ...).
    virtual bool openFile(const QString &path) = 0;
    // Starts `program` with `arguments` in `workingDir` (empty: the current folder) without waiting for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments = {},
                               const QString &workingDir = QString()) = 0;

    static Launcher &instance();
    // Takes ownership; nullptr restores the desktop launcher.
    static void install(std::unique_ptr<Launcher> launcher);
};

// The desktop's services (QDesktopServices) and QProcess::startDetached.
class DesktopLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool startDetached(const QString &program, const QStringList &arguments = {},
                       const QString &workingDir = QString()) override;
};

// Test double: records every call and answers with the scripted results in order (default: true).
class RecordingLauncher : public Launcher
{
public:
    enum class Kind { Url, File, Program };
    struct Call
    {
        Kind kind;
        QString target; // the URL as text, the file path or the program
        QStringList arguments;
        QString workingDir;
    };

    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool startDetached(const QString &program, const QStringList &arguments = {},
                       const QString &workingDir = QString()) override;

    void queueResult(bool ok) { m_results.append(ok); }
    const QList<Call> &calls() const { return m_calls; }
    void clear()
    {
        m_calls.clear();
        m_results.clear();
    }

    // Installs a fresh recorder as the global launcher and returns it (owned by the global slot).
    static RecordingLauncher &installNew();

private:
    bool record(Call call);

    QList<Call> m_calls;
    QList<bool> m_results;
};
