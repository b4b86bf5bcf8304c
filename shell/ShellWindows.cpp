/*
 * Registers with the main window a factory for each of the user, rights, company-info,
 * system-settings and password-change actions, and a screen-lock handler for Act_Lock. Each
 * factory builds a new window for the owner it is given. The user, rights, company-info and
 * settings windows receive their action's caption. That caption is read when the window is built,
 * not at registration. The lambdas hold `main` by reference, so the main window must outlive these
 * registrations.
 */
#include "shell/ShellWindows.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/ChangePassword.h"
#include "shell/FrmCompanyInfo.h"
#include "shell/FrmSysInfo.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/User.h"
#include "shell/UserRight.h"

#include <QAction>

namespace Shell {

void registerWindows(TFMain &main)
{
    // The user and rights windows write "退出" with the action's caption as the user sees it (renamable).
    auto captionOf = [&main](const char *name) {
        // An unknown action name gives a null action and so an empty caption.
        QAction *a = main.action(QLatin1String(name));
        return a ? WindowOpener::plainCaption(a->text()) : QString();
    };
    // captionOf runs inside the factory, so a window opened after the action was renamed gets the
    // new caption.
    main.registerWindow(QStringLiteral("Act_User"), [&main, captionOf](QWidget *owner) {
        auto *w = new TFrmUser(owner, captionOf("Act_User"));
        // Of these windows, only the user window is also given the shell's window opener.
        w->setOpener(&main.shell()->opener());
        return w;
    });
    main.registerWindow(QStringLiteral("Act_UserRight"),
                        [captionOf](QWidget *owner) { return new TFrmUserRight(owner, captionOf("Act_UserRight")); });
    main.registerWindow(QStringLiteral("Act_CoInfo"),
                        [captionOf](QWidget *owner) { return new TFrmCompanyInfo(owner, captionOf("Act_CoInfo")); });
    main.registerWindow(QStringLiteral("Act_SysSet"),
                        [captionOf](QWidget *owner) { return new TFrmSysInfo(owner, captionOf("Act_SysSet")); });
    main.registerWindow(QStringLiteral("Act_ChangePWD"), [](QWidget *owner) { return new TFrmChangePWD(owner); });
    // Not a window: the action calls the shell's lockScreen directly.
    main.shell()->registerHandler(QStringLiteral("Act_Lock"), [&main] { main.shell()->lockScreen(); });
}

} // namespace Shell
