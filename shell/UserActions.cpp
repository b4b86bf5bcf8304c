/*
 * Finds each user action among the main window's children by its object name, enables it, and
 * connects its trigger to the window it opens. The callbacks hold the main window and the
 * background picture through QPointer guards. Each connection uses the main window as its context,
 * so it ends when that window is destroyed.
 */
#include "shell/UserActions.h"

#include "shell/ChangePassword.h"
#include "shell/SysLock.h"
#include "shell/User.h"
#include "shell/UserRight.h"

#include <QAction>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace UserActions {

void wire(QWidget *mainWindow, QWidget *background)
{
    if (!mainWindow)
        return;
    QPointer<QWidget> main(mainWindow);
    QPointer<QWidget> picture(background);
    // Captures by reference, which is fine because hook is only called while wire runs.
    auto hook = [&](const char *name, auto fn) {
        if (auto *a = mainWindow->findChild<QAction *>(QString::fromLatin1(name))) {
            a->setEnabled(true);
            // The action itself is handed to the callback, so the user window and the rights
            // window read its caption as it is when triggered.
            QObject::connect(a, &QAction::triggered, mainWindow, [a, fn] { fn(a); });
        }
    };
    // The window's caption for the log is the action's caption as shown (the user may rename it).
    hook("Act_User", [main](QAction *a) { TFrmUser::open(main, a->text()); });
    hook("Act_UserRight", [main](QAction *a) { TFrmUserRight::open(main, a->text()); });
    hook("Act_ChangePWD", [main](QAction *) { TFrmChangePWD::run(main); });
    // The tray icon is looked up when the lock runs, so a null pointer is passed when no child
    // named "Tray" exists at that moment.
    hook("Act_Lock", [main, picture](QAction *) {
        TFrmSysLock::lockScreen(main, picture, main->findChild<QSystemTrayIcon *>(QStringLiteral("Tray")));
    });
}

} // namespace UserActions
