#pragma once
#include "shell/LoginContext.h"
#include "shell/Settings.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QTimer;
class TMainWindowShell;
class ReportEngine;

// The background picture of the main window: centred, either stretched to fill or shown in its own
// proportions (scaled down only to fit).
class TBackgroundPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TBackgroundPicture(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }
    // Where the picture is drawn in a widget of `size`.
    QRect targetRect(const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    bool m_stretch = true;
};

// The main window: holder of the login context, the settings cache and the shared services for the life
// of the program. Its first show runs the login; cancelling the login ends the program quietly.
//
// The menus, tool bar, status bar, tray icon, the actions' handlers and the work done on closing live in
// its TMainWindowShell (shell()). Windows of other parts of the program join through registerWindow:
// until then their action is present with caption, short cut and rights, but disabled.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    // The one main window (FMain), or nullptr when none exists.
    static TFMain *instance();

    static inline const QString kCaption = QStringLiteral("送货单管理系统 V2014");
    // The main window's caption for a company name: the name, a blank and the title.
    static QString captionFor(const QString &companyName) { return companyName + QLatin1Char(' ') + kCaption; }

    LoginContext &context() const { return LoginContext::instance(); }
    SysParamsCache &SysParams() { return m_sysParams; }
    const SysParamsCache &SysParams() const { return m_sysParams; }
    QString SysParam(int row) const { return m_sysParams.value(row); }
    SysFieldsList &SysFields() { return m_sysFields; }
    const SysFieldsList &SysFields() const { return m_sysFields; }

    // Key-field labels: style of row 1126 and colour of row 1127 (cached). A malformed colour gives the
    // ordinary text colour.
    void ApplyLabelStyle(QLabel *label) const;

    // Compacts one database file in place; con1 and con2 are closed first and reopen on next use.
    bool CompactDatabase(const QString &fileName, QString *error = nullptr);

    // The action named `name` (objectName), or nullptr.
    QAction *action(const QString &name) const;

    // Background: row 1129's picture file, else Background.jpg of the program folder, else none.
    void loadBackground(const QString &pictureFile, bool proportional);

    bool loginDone() const { return m_loginDone; }

    // Services owned by other parts of the program, reached through hooks the integration sets. Each has
    // a harmless default so the window works on its own.
    // The operation log: unset, WriteLog writes through OperationLog; a hook set instead is taken as done.
    std::function<void(const QString &action, const QString &text)> writeLogHook;
    std::function<void()> tidyMenusHook; // hides menu and tool-bar groups emptied by ApplyRights
    std::function<void()> openCalendarHook;
    std::function<void()> startClockSyncHook;
    // Runs the login window; returns true when the login succeeded. Default: TFrmLogin through the
    // message service's modal runner.
    std::function<bool(TFMain *)> runLoginHook;

    // Shows each rights-governed action exactly when the user holds its position (the login calls it for
    // a user who is not a super user), then lets the menus tidy their emptied groups.
    void ApplyRights();

    // The operation log (default: OperationLog on con1). A failure never stops the caller; it returns
    // false with `error` for a caller that tells the user.
    bool WriteLog(const QString &action, const QString &text, QString *error = nullptr);
    // The report engines' global variable list ("公司名称", "送货备注", ...).
    void setReportVariable(const QString &name, const QString &value);
    QString reportVariable(const QString &name) const;

    // Called by the login window when the check passed (ends the "not logged in" state).
    void markLoggedIn() { m_loginDone = true; }

    // "关于本软件": the about box, modal; a click on its picture closes it.
    void showAboutBox();

    // Wires an action to the window `factory` makes (owner: this window) and enables it; the actions table
    // says whether it opens modally or as a single instance, logs "进入" and takes the caption as title.
    void registerWindow(const QString &actionName, std::function<QWidget *(QWidget *owner)> factory);
    TMainWindowShell *shell() const { return m_shell; }

    // The background picture filling the window ("Image1"); the screen lock shows it too.
    TBackgroundPicture *background() const { return m_background; }
    // The greeting's one-second tick ("Timer2"), switched on by the login.
    QTimer *greetingTimer() const { return m_greetingTimer; }

    // The two report engines all printing goes through: note and statement layouts, list and summary layouts.
    ReportEngine *RMReport1 = nullptr;
    ReportEngine *RMReportAll = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void createActions();

    TBackgroundPicture *m_background = nullptr;
    QTimer *m_greetingTimer = nullptr;
    SysParamsCache m_sysParams;
    SysFieldsList m_sysFields;
    bool m_loginDone = false;
    bool m_shownOnce = false;
    TMainWindowShell *m_shell = nullptr;
};
