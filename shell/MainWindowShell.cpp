/*
 * Carries the main window's behaviour: each table action's triggered signal is connected once to a
 * lookup in m_handlers, and wire() both stores a handler and enables its action. The constructor
 * builds the layout, wires the built-in handlers (desk tools, compaction, log-out, upgrade,
 * shortcut, help), prepares the tray icon shown only under the screen lock, starts the clock and
 * fills the main window's hooks. Other parts join later through registerWindow and
 * registerHandler, and afterLogin disables whatever stayed unwired. On closing, FormCloseQuery
 * asks for confirmation and FormClose runs the exit backup at most once.
 */
#include "shell/MainWindowShell.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "platform/widgets/MessageService.h"
#include "shell/ActionIcons.h"
#include "shell/AppTitle.h"
#include "shell/BackupOnExit.h"
#include "shell/ClockSync.h"
#include "shell/DesktopShortcut.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "shell/OnlineHelpWindow.h"
#include "shell/OperationLog.h"
#include "shell/SettingsRows.h"
#include "shell/SupportContact.h"
#include "shell/SysLock.h"
#include "shell/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using Answer = MessageService::Answer;

// One DeskTools key, as read from AppParm.ini, with the commands to try when that key is not set
// there.
struct ToolDefault
{
    const char *key;
    QStringList candidates;
};
// The desk tools of the common Linux desktops, most likely first: the first whose program is installed
// here serves. Each can be set per workstation in AppParm.ini.
const ToolDefault kToolDefaults[] = {
    {"WordProcessor", {"libreoffice --writer", "lowriter", "abiword", "calligrawords"}},
    {"Spreadsheet", {"libreoffice --calc", "localc", "gnumeric", "calligrasheets"}},
    {"Calculator", {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}},
    {"TextEditor",
     {"gedit", "gnome-text-editor", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad", "leafpad"}},
    {"DisplaySettings",
     {"gnome-control-center display", "systemsettings kcm_kscreen", "xfce4-display-settings", "mate-display-properties",
      "lxrandr", "arandr"}},
    {"ScreenCapture",
     {"gnome-screenshot --area --interactive", "spectacle --region", "xfce4-screenshooter --region",
      "mate-screenshot --area", "flameshot gui"}},
    {"TopUpUrl", {"https://shop.10086.cn/"}},
};

// The first candidate whose program is found on the search path; the first one when none is, so the
// message names a program the user can install.
QString firstInstalled(const QStringList &candidates)
{
    for (const QString &command : candidates) {
        // Only the program part is looked up. For "libreoffice --writer" the lookup is for
        // "libreoffice", and the whole command is returned.
        const QStringList args = QProcess::splitCommand(command);
        if (!args.isEmpty() && !QStandardPaths::findExecutable(args.first()).isEmpty())
            return command;
    }
    // For an empty list, value(0) gives an empty string, which startTool treats as nothing to
    // start.
    return candidates.value(0);
}

// Actions whose work the main window does itself.
const char *const kBuiltIn[] = {"Act_Compression", "Act_LogOut",  "Act_Exit", "Action13",      "Act_Word",
                                "Act_Excel",       "Act_Calc",    "Act_Note", "Act_Screencap", "Act_Mobile",
                                "Act_Show",        "Act_Desktop", "Action16", "Action17",      "Action19",
                                "ToolButton14",    "ToolButton16"};

QIcon standardIcon(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p); }
} // namespace

// Windows opened through m_opener log their "进入" entry through the main window's WriteLog.
TMainWindowShell::TMainWindowShell(TFMain *main)
    : QObject(main)
    , m_main(main)
    , m_opener(main, [main](const QString &a, const QString &t) { main->WriteLog(a, t); })
{
    // Every action of the table runs the handler wired to it, if any.
    for (const MainActions::ActionInfo &info : MainActions::table()) {
        // The name is copied so that the lambda owns it.
        const QString name = info.name;
        // The handler is looked up at trigger time. So a handler wired after this connection, as
        // registerWindow does, takes effect without reconnecting. An action with no handler does
        // nothing.
        connect(action(name), &QAction::triggered, this, [this, name] {
            if (auto it = m_handlers.constFind(name); it != m_handlers.constEnd())
                (*it)();
        });
    }

    // build looks the actions up by name, so they must already exist on the main window.
    m_parts = MainWindowLayout::build(main, [this](const QString &n) { return action(n); });
    m_parts.version->setText(QStringLiteral("系统版本号 ") + VersionMarker::ownVersion());

    // Built-in handlers.
    wire(QStringLiteral("Act_Compression"), [this] { compaction(); });
    wire(QStringLiteral("Act_LogOut"), [this] { logOut(); });
    wire(QStringLiteral("Act_Exit"), [this] { m_main->close(); });
    // An empty handler only marks Action13 as wired so that it stays enabled. Its checked state,
    // through toggled, is what shows or hides the tool bar.
    wire(QStringLiteral("Action13"), [] {});
    connect(action(QStringLiteral("Action13")), &QAction::toggled, this,
            [this](bool on) { m_parts.toolBar->setVisible(on); });
    // This goes through setNavigationVisible so that Action13's check mark follows the hidden tool
    // bar.
    wire(QStringLiteral("ToolButton16"), [this] { setNavigationVisible(false); });
    wire(QStringLiteral("Act_Word"), [this] {
        if (!startTool(QStringLiteral("WordProcessor")))
            MessageService::instance().show(m_main, Icon::None, QStringLiteral("提示"),
                                            QStringLiteral("您的计算机没有安装“Microsoft Office Word”"), Buttons::Ok);
    });
    wire(QStringLiteral("Act_Excel"), [this] {
        if (!startTool(QStringLiteral("Spreadsheet")))
            MessageService::instance().show(m_main, Icon::None, QStringLiteral("提示"),
                                            QStringLiteral("您的计算机没有安装“Microsoft Office Excel”"), Buttons::Ok);
    });
    // Each key gets its own handler. When nothing starts, the message names the command
    // deskToolCommand chose, which is the first candidate when none is installed.
    auto plainTool = [this](const QString &key) {
        return [this, key] {
            if (!startTool(key))
                MessageService::information(m_main, QStringLiteral("无法启动程序：") + deskToolCommand(key));
        };
    };
    wire(QStringLiteral("Act_Calc"), plainTool(QStringLiteral("Calculator")));
    wire(QStringLiteral("Act_Note"), plainTool(QStringLiteral("TextEditor")));
    wire(QStringLiteral("Act_Show"), plainTool(QStringLiteral("DisplaySettings")));
    wire(QStringLiteral("Act_Screencap"), [this] { screenCapture(); });
    auto openAddress = [this](const QString &address) {
        if (!Launcher::instance().openUrl(QUrl(address)))
            MessageService::information(m_main, QStringLiteral("无法启动程序：") + address);
    };
    // The top-up address also goes through deskToolCommand, so AppParm.ini can replace it. It is
    // opened as a URL, not started as a program.
    wire(QStringLiteral("Act_Mobile"), [openAddress] { openAddress(deskToolCommand(QStringLiteral("TopUpUrl"))); });
    wire(QStringLiteral("Action19"),
         [openAddress] { openAddress(QStringLiteral("tencent://message/?uin=") + SupportContact::qq()); });
    // Without a configured messenger number there is nobody to talk to: the item is left out.
    action(QStringLiteral("Action19"))->setVisible(!SupportContact::qq().isEmpty());
    wire(QStringLiteral("Act_Desktop"), [this] { createDesktopShortcut(); });
    // Action16 has no work of its own; wiring it only keeps it enabled.
    wire(QStringLiteral("Action16"), [] {});
    wire(QStringLiteral("Action17"), [this] { onlineUpgrade(); });
    wire(QStringLiteral("ToolButton14"), [this] { showOnlineHelp(); });
    // The about box is wired by the window itself.
    m_wired.insert(QStringLiteral("Action20"));
    action(QStringLiteral("Action20"))->setEnabled(true);

    // Tray icon: only while the screen is locked.
    m_tray = new QSystemTrayIcon(standardIcon(QStyle::SP_ComputerIcon), main);
    m_tray->setObjectName(QStringLiteral("Tray"));
    m_tray->setToolTip(kAppTitle);
    m_trayMenu = new QMenu(main);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *n1 = m_trayMenu->addAction(QStringLiteral("恢复界面"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n2 = m_trayMenu->addAction(QStringLiteral("退出系统"));
    n2->setObjectName(QStringLiteral("N2"));
    m_tray->setContextMenu(m_trayMenu);
    // While the lock window exists it is brought back instead of the main window, so restoring
    // from the tray does not show the main window past the lock.
    auto restore = [this] {
        if (TFrmSysLock *lock = TFrmSysLock::current()) {
            lock->restoreFromTray();
            return;
        }
        m_main->showMaximized();
        m_main->raise();
        m_main->activateWindow();
    };
    connect(n1, &QAction::triggered, this, restore);
    connect(n2, &QAction::triggered, m_main, &QWidget::close);
    // Raising the lock window as the tray menu opens keeps it in front of the main window.
    connect(m_trayMenu, &QMenu::aboutToShow, this, [this] {
        if (QDialog *lock = lockWindow())
            lock->raise();
    });
    // Only a single click restores. Other activation reasons, such as a double click or the
    // context menu, are ignored here.
    connect(m_tray, &QSystemTrayIcon::activated, this, [restore](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            restore();
    });
    // The icon blinks while it is shown (only while the screen is locked: lockScreen runs the timer, so an
    // unlocked window is not woken twice a second for nothing).
    m_trayAnimation = new QTimer(this);
    m_trayAnimation->setObjectName(QStringLiteral("TrayAnimation"));
    m_trayAnimation->setInterval(500);
    // Every 500 ms the flag flips, swapping the two icons while the tray icon is visible. Ticks
    // while it is hidden change nothing.
    connect(m_trayAnimation, &QTimer::timeout, this, [this] {
        static bool odd = false;
        if (!m_tray->isVisible())
            return;
        odd = !odd;
        m_tray->setIcon(standardIcon(odd ? QStyle::SP_DesktopIcon : QStyle::SP_ComputerIcon));
    });

    // Greeting (switched on by the login) and the clock.
    connect(main->greetingTimer(), &QTimer::timeout, this, &TMainWindowShell::Timer2Timer);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("ClockTimer"));
    m_clockTimer->setInterval(1000);
    // Ticks on the whole second, as the greeting's timer and the marquee's holds do, so the idle window
    // wakes once a second for all of them instead of once for each.
    m_clockTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, &TMainWindowShell::updateClock);
    m_clockTimer->start();
    // Filled at once so the clock pane is not empty during the first second.
    updateClock();

    main->tidyMenusHook = [this] { tidyMenus(); };
    // Clock synchronisation is started with the current switch and server rows of the settings
    // cache, read when the hook runs.
    main->startClockSyncHook = [main] {
        ClockSync::startIfEnabled(main->SysParam(SettingsRow::kClockSync), main->SysParam(SettingsRow::kClockServer),
                                  main);
    };
    // The calendar opens only when some part has wired Act_Calendar through registerWindow or
    // registerHandler. Otherwise the hook does nothing.
    main->openCalendarHook = [this] {
        if (isWired(QStringLiteral("Act_Calendar")))
            action(QStringLiteral("Act_Calendar"))->trigger();
    };
}

QAction *TMainWindowShell::action(const QString &name) const { return m_main->action(name); }

QString TMainWindowShell::deskToolCommand(const QString &key)
{
    // The login context's AppParmFile comes first. When it is empty, AppParm.ini in the program
    // folder is used.
    QString file = LoginContext::instance().AppParmFile;
    if (file.isEmpty())
        file = AppPaths::programFile(QStringLiteral("AppParm.ini"));
    const QString v = IniFile(file).readString(QStringLiteral("DeskTools"), key).trimmed();
    if (!v.isEmpty())
        return v;
    // Reached only when the DeskTools entry is missing or blank. A key that is not in
    // kToolDefaults gives an empty command.
    for (const ToolDefault &d : kToolDefaults)
        if (key == QLatin1String(d.key))
            return firstInstalled(d.candidates);
    return QString();
}

bool TMainWindowShell::startTool(const QString &key, const QStringList &extraArgs)
{
    // The first word is the program and the rest are its arguments, followed by `extraArgs`. An
    // empty command starts nothing and returns false.
    QStringList args = QProcess::splitCommand(deskToolCommand(key));
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    // The program starts detached with the program folder as its working directory. The result is
    // whatever the launcher reports.
    return Launcher::instance().startDetached(program, args + extraArgs, AppPaths::programDir());
}

void TMainWindowShell::wire(const QString &name, std::function<void()> handler)
{
    // Wiring a name again replaces its earlier handler.
    m_handlers.insert(name, std::move(handler));
    m_wired.insert(name);
    refreshEnabled(name);
}

void TMainWindowShell::refreshEnabled(const QString &name)
{
    // A name with no action is ignored. Otherwise the action is enabled exactly when the name has
    // been wired.
    if (QAction *a = action(name))
        a->setEnabled(m_wired.contains(name));
}

void TMainWindowShell::registerWindow(const QString &actionName, WindowOpener::Factory factory)
{
    // A name missing from the actions table, or without an action, is ignored silently and the
    // action stays disabled.
    if (!MainActions::find(actionName) || !action(actionName))
        return;
    m_factories.insert(actionName, std::move(factory));
    wire(actionName, [this, actionName] {
        // The table entry, the action's current caption and the factory are looked up at trigger
        // time, so a later registration for the same name replaces the factory.
        m_opener.open(*MainActions::find(actionName), action(actionName)->text(), m_factories.value(actionName));
    });
}

void TMainWindowShell::registerHandler(const QString &actionName, std::function<void()> handler)
{
    // Unlike registerWindow, only an existing action is required, not a table entry.
    if (action(actionName))
        wire(actionName, std::move(handler));
}

void TMainWindowShell::openAtFirstActivation(const QString &actionName, std::function<void(QWidget *)> startNew)
{
    // Only one window is remembered; a later call replaces it. FormActivate opens it only if a
    // factory was registered under the same name.
    m_firstActivationAction = actionName;
    m_firstActivationStartNew = std::move(startNew);
}

QDialog *TMainWindowShell::lockWindow() const { return TFrmSysLock::current(); }

void TMainWindowShell::afterLogin()
{
    // Every table action that has no handler is disabled.
    for (const MainActions::ActionInfo &info : MainActions::table())
        if (!m_wired.contains(info.name))
            action(info.name)->setEnabled(false);
    // Run once at once so the greeting shows without waiting for the timer's first tick.
    Timer2Timer();
}

void TMainWindowShell::tidyMenus()
{
    const MainActions::Hidden hidden = MainActions::hiddenByRights(LoginContext::instance());
    // A group name that matches a separator hides that separator. Otherwise a menu with that name
    // hides the whole menu. A name matching neither is ignored.
    for (const QString &group : hidden.groups) {
        if (QAction *sep = m_parts.separators.value(group))
            sep->setVisible(false);
        else if (QMenu *menu = m_parts.menus.value(group))
            menu->menuAction()->setVisible(false);
    }
}

void TMainWindowShell::Timer2Timer()
{
    m_parts.glyph->setText(
        MainWindowLayout::greeting(Clock::instance().now().time().hour(), LoginContext::instance().CurUserName));
}

void TMainWindowShell::updateClock() { m_parts.clock->setText(MainWindowLayout::clockText(Clock::instance().now())); }

void TMainWindowShell::lockScreen()
{
    // The blinking runs only for the duration of the lockScreen call.
    m_trayAnimation->start();
    TFrmSysLock::lockScreen(m_main, m_main->background(), m_tray);
    m_trayAnimation->stop();
}

void TMainWindowShell::setNavigationVisible(bool visible)
{
    // setChecked emits toggled only when the state changes. The explicit setVisible also covers
    // the case where the check mark already matched.
    action(QStringLiteral("Action13"))->setChecked(visible);
    m_parts.toolBar->setVisible(visible);
}

bool TMainWindowShell::FormCloseQuery()
{
    LoginContext &ctx = LoginContext::instance();
    // closeForRestart sets this flag, so log-out and upgrade close without asking and without an
    // exit log entry.
    if (ctx.SkipCloseConfirm)
        return true;
    const Answer a = MessageService::instance().show(m_main, Icon::Question, QStringLiteral("提示"),
                                                     QStringLiteral("您确定要退出系统吗？"), Buttons::YesNo);
    if (a != Answer::Yes) {
        // After "No", the lock window, if any, is raised again so it stays in front once the
        // question box is gone.
        if (QDialog *lock = lockWindow())
            lock->raise();
        return false;
    }
    m_main->WriteLog(OperationLog::kExit, kAppTitle);
    return true;
}

void TMainWindowShell::FormClose()
{
    // The guard makes the tray hiding and the backup run at most once, even if closing is handled
    // again.
    if (m_closing)
        return;
    m_closing = true;
    m_tray->hide();
    m_trayAnimation->stop();
    const BackupOnExit::Settings s{
        m_main->SysParam(SettingsRow::kBackupOnExit), m_main->SysParam(SettingsRow::kDeleteOldBackups),
        m_main->SysParam(SettingsRow::kBackupDays), m_main->SysParam(SettingsRow::kBackupFolder)};
    // The backup step is skipped only when both the backup flag and the delete-old flag are off.
    // With either one on, BackupOnExit::run handles the case.
    if (!Sql::isFlagOn(s.backupOnExit) && !Sql::isFlagOn(s.deleteOld))
        return;
    BackupOnExit::run(s, m_main, Database::con1(), AppPaths::programDir(), Clock::instance().now());
}

void TMainWindowShell::FormActivate()
{
    const QString mode = m_main->SysParam(SettingsRow::kOpenAtStart);
    // Modes "1" and "2" both open the remembered window; only "1" also calls its start-new
    // callback. Any other value does nothing.
    if (mode != QLatin1String("1") && mode != QLatin1String("2"))
        return;
    // Cleared first: closing the window activates this window again.
    m_main->SysParams().set(SettingsRow::kOpenAtStart, QString());
    // Without a factory registered under the remembered name, the mode has already been cleared
    // and nothing opens.
    const WindowOpener::Factory factory = m_factories.value(m_firstActivationAction);
    if (!factory)
        return;
    QApplication::processEvents();
    QWidget *w = factory(m_main);
    if (!w)
        return;
    // The title and the "进入" log entry use the action's caption without its accelerator.
    const QString caption = WindowOpener::plainCaption(action(m_firstActivationAction)->text());
    w->setWindowTitle(caption);
    m_main->WriteLog(OperationLog::kEnter, caption);
    if (mode == QLatin1String("1") && m_firstActivationStartNew)
        m_firstActivationStartNew(w);
    // A dialog runs modally and is deleted once that returns. A window of any other kind is
    // deleted right after the start-new step.
    if (auto *d = qobject_cast<QDialog *>(w))
        MessageService::modal(d);
    delete w;
}

void TMainWindowShell::compaction()
{
    auto &msg = MessageService::instance();
    if (msg.show(m_main, Icon::Information, QStringLiteral("提示"),
                 QStringLiteral("您确定要压缩数据库吗？清理事务日志将大大减少数据库大小和提高效率！"),
                 Buttons::OkCancel)
        != Answer::Ok)
        return;
    // The files are compacted in order, SalesDB.db then SendDB.db. The first failure shows its
    // error and stops, so the second file is not attempted after the first fails.
    for (const char *file : {"SalesDB.db", "SendDB.db"}) {
        QString error;
        bool ok;
        {
            // The wait box lives only in this block, so it is gone before any error or success
            // message appears.
            WaitBox wait(m_main);
            ok = m_main->CompactDatabase(AppPaths::programFile(QLatin1String(file)), &error);
        }
        if (!ok) {
            msg.show(m_main, Icon::Error, QStringLiteral("注意"), error, Buttons::Ok);
            return;
        }
    }
    msg.show(m_main, Icon::Information, QStringLiteral("提示"), QStringLiteral("压缩数据库成功！"), Buttons::Ok);
}

void TMainWindowShell::closeForRestart(const QString &program)
{
    // The flag lets FormCloseQuery pass without asking. The new program starts after close()
    // returns.
    LoginContext::instance().SkipCloseConfirm = true;
    m_main->close();
    Launcher::instance().startDetached(program, {}, AppPaths::programDir());
}

void TMainWindowShell::logOut()
{
    if (MessageService::instance().show(m_main, Icon::Question, QStringLiteral("提示"),
                                        QStringLiteral("您真的要注销系统吗？"), Buttons::YesNo)
        != Answer::Yes)
        return;
    // The program's own executable is started again, which runs the login anew.
    closeForRestart(QCoreApplication::applicationFilePath());
}

void TMainWindowShell::onlineUpgrade()
{
    if (MessageService::instance().show(
            m_main, Icon::Question, QStringLiteral("注意"),
            QStringLiteral(
                "为了确保数据安全，系统即将自动退出。\r\n\r\n请确定数据是否保存，继续请点“是”，取消请点“否“"),
            Buttons::YesNo)
        != Answer::Yes)
        return;
    // The updater named "Update" in the program folder is started after the window closes.
    closeForRestart(AppPaths::programFile(QStringLiteral("Update")));
}

void TMainWindowShell::createDesktopShortcut()
{
    QString error;
    const QString icon = AppPaths::programFile(QStringLiteral("Sale.png"));
    const QString path =
        DesktopShortcut::create(kAppTitle, QCoreApplication::applicationFilePath(), AppPaths::programDir(),
                                QFileInfo::exists(icon) ? icon : QString(), &error);
    if (path.isEmpty())
        MessageService::error(m_main, QStringLiteral("创建桌面快捷方式失败，原因：\r") + error);
    else
        MessageService::information(m_main, QStringLiteral("成功创建系统快捷方式到桌面！"));
}

void TMainWindowShell::screenCapture()
{
    // Any failure to start, including an empty command, shows this same message.
    if (!startTool(QStringLiteral("ScreenCapture")))
        MessageService::error(m_main, QStringLiteral("缺少截图所需的库文件！"));
}

void TMainWindowShell::showOnlineHelp()
{
    // The help window lives on the stack and is destroyed when the modal run returns.
    TFrmOnlineHelp help(m_main);
    MessageService::modal(&help);
}
