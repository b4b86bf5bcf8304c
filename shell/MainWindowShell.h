#pragma once
#include "shell/MainWindowLayout.h"
#include "shell/WindowOpener.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class TFMain;

// What the main window does beyond holding the session: its menus, tool bar and status bar, the actions'
// handlers, the tray icon while the screen is locked, the first activation, the close question and the
// work done on closing. Owned by the main window.
//
// Windows of other parts of the program join through registerWindow (or registerHandler): until then their
// action is present with its caption, short cut and rights, but disabled.
class TMainWindowShell : public QObject
{
    Q_OBJECT
public:
    explicit TMainWindowShell(TFMain *main);

    // Wires the action `actionName` to open the window `factory` makes, in the way the actions table says
    // (modal or single instance, log, title), and enables it (feature switches still apply).
    void registerWindow(const QString &actionName, WindowOpener::Factory factory);
    // Wires the action to a handler of its own and enables it.
    void registerHandler(const QString &actionName, std::function<void()> handler);
    bool isWired(const QString &actionName) const { return m_wired.contains(actionName); }

    // The window settings row 1071 opens at the first activation after the login: the window of
    // `actionName` (registered with registerWindow), run modally with the action's caption as title and
    // "进入" logged. Row "1" calls `startNew` on the window before it shows (the note window starts a new
    // note there), row "2" only opens it. The delivery registration names Act_Sales here.
    void openAtFirstActivation(const QString &actionName, std::function<void(QWidget *window)> startNew = {});
    // The screen-lock window while the screen is locked, or nullptr.
    QDialog *lockWindow() const;

    // Hides the menu and tool-bar groups left empty by the rights (the login's ApplyRights calls it).
    void tidyMenus();
    // After the login: actions without their window stay disabled whatever the feature switches said.
    void afterLogin();

    // Main-window events.
    bool FormCloseQuery(); // false keeps the window open
    void FormClose();      // the work done on every allowed close
    void FormActivate();   // row 1071: the note window once after the login
    void Timer2Timer();    // the greeting
    void updateClock();

    // Action handlers.
    void compaction();
    void logOut();
    void onlineUpgrade();
    void createDesktopShortcut();
    void screenCapture();
    void showOnlineHelp();
    void setNavigationVisible(bool visible);
    // The screen lock; the tray icon shows and blinks while it lasts.
    void lockScreen();

    const MainWindowLayout::Parts &parts() const { return m_parts; }
    WindowOpener &opener() { return m_opener; }
    QSystemTrayIcon *tray() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }

    // The desk tools: AppParm.ini, section [DeskTools], each a program with its arguments (split like a
    // command line, never run through a shell); when not set, the first of the common programs for the
    // tool that is installed on this desktop.
    static QString deskToolCommand(const QString &key);

private:
    QAction *action(const QString &name) const;
    void wire(const QString &name, std::function<void()> handler);
    void refreshEnabled(const QString &name);
    bool startTool(const QString &key, const QStringList &extraArgs = {});
    void closeForRestart(const QString &program);

    TFMain *m_main;
    MainWindowLayout::Parts m_parts;
    WindowOpener m_opener;
    QSet<QString> m_wired;
    QHash<QString, std::function<void()>> m_handlers;
    QHash<QString, WindowOpener::Factory> m_factories;
    QString m_firstActivationAction;
    std::function<void(QWidget *)> m_firstActivationStartNew;
    bool m_closing = false;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QTimer *m_trayAnimation = nullptr;
    QTimer *m_clockTimer = nullptr;
};
