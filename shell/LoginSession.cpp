/*
 * Copies a checked user into the shared login context and, when a main window is given, runs that
 * window's after-login steps, returning whether the log entry was written.
 */
#include "shell/LoginSession.h"

#include "platform/db/Database.h"
#include "shell/AppTitle.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/SettingsLoader.h"

#include <QTimer>

namespace LoginSession {

bool apply(TFMain *main, const QString &code, const LoginCheck::User &user, QString *error)
{
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = code;
    ctx.CurUserName = user.name;
    ctx.CurRightXTWH = user.rightXTWH;
    ctx.CurRightJCSJ = user.rightJCSJ;
    ctx.CurRightXSGL = user.rightXSGL;
    ctx.IsSuperUser = user.superUser;
    // Without a main window nothing is logged, so the result stays true.
    bool logged = true;
    if (main) {
        if (!user.superUser)
            main->ApplyRights();
        SettingsLoader::LoadSysParams(*main, Database::con1(), ctx.IsSuperUser);
        SettingsLoader::LoadSysFields(*main, Database::con1());
        main->greetingTimer()->start();
        logged = main->WriteLog(OperationLog::kEnter, kAppTitle, error);
        main->markLoggedIn();
    }
    // Cleared after every step above, even when the log write failed.
    ctx.SkipCloseConfirm = false;
    return logged;
}

} // namespace LoginSession
