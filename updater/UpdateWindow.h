#pragma once
#include "updater/UpdateRun.h"
#include "updater/UpdateSettings.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The update program's only window: the step list of the running update, the download progress and the
// buttons "开始" (a new run after a failure) and "退出". A run starts as soon as the window is first shown.
// The steps themselves are UpdateRun's; this window shows them and decides what ends the program.
class TFrmUpdate : public QDialog
{
    Q_OBJECT

public:
    // Reads the server address from the program folder's database and the settings file; a database that
    // cannot be read is reported, and the window opens all the same.
    explicit TFrmUpdate(QWidget *parent = nullptr);
    // For tests: the settings as given, nothing is read.
    explicit TFrmUpdate(UpdateSettings settings, QWidget *parent = nullptr);
    ~TFrmUpdate() override;

    const QString &updateBaseUrl() const { return m_settings.baseUrl; }
    // The run under way or last ended; null before the first.
    UpdateRun *run() const { return m_run.get(); }

    void reject() override; // Esc goes through close(), which asks while a download runs

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void startRun(); // "开始"
    void addStep(const QString &text, UpdateRun::Icon icon);
    void addReason(const QString &reason);
    void onDownloadBegun(qint64 expected);
    void onDownloadProgress(qint64 received);
    void onRunFinished(UpdateRun::Outcome outcome);

    UpdateSettings m_settings;
    std::unique_ptr<UpdateRun> m_run;
    bool m_shownOnce = false;

    QLabel *m_picture = nullptr;
    QLabel *m_progressCaption = nullptr;
    QTreeWidget *m_steps = nullptr;
    QLabel *m_downloadCaption = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};
