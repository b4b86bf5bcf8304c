#include "shell/ShellWindows.h"

#include <DeliveredSchema.h>

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/ChangePassword.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/SysLock.h"
#include "shell/User.h"
#include "shell/UserRight.h"

#include <QAction>

namespace Shell {

void registerWindows(TFMain &main)
{
    // The user and rights windows write "退出" with the action's caption as the user sees it (renamable).
    auto captionOf = [&main](const char *name) {
        QAction *a = main.action(QLatin1String(name));
        return a ? WindowOpener::plainCaption(a->text()) : QString();
    };
    main.registerWindow(QStringLiteral("Act_User"), [&main, captionOf](QWidget *owner) {
        auto *w = new TFrmUser(owner, captionOf("Act_User"));
        w->setOpener(&main.shell()->opener());
        return w;
    });
    main.registerWindow(QStringLiteral("Act_UserRight"), [captionOf](QWidget *owner) {
        return new TFrmUserRight(owner, captionOf("Act_UserRight"));
    });
    main.registerWindow(QStringLiteral("Act_ChangePWD"), [](QWidget *owner) { return new TFrmChangePWD(owner); });
    main.shell()->registerHandler(QStringLiteral("Act_Lock"), [&main] {
        TFrmSysLock::lockScreen(&main, main.Image1, main.shell()->tray());
    });
}

WindowOpener::Factory withSendDb(WindowOpener::Factory factory)
{
    return [factory = std::move(factory)](QWidget *owner) -> QWidget * {
        QString error;
        Database::close(Database::kCon2);
        // A file that is not the delivered send log (empty, damaged, of a newer version) is refused here,
        // so the window never reads a table that is not there.
        if (!Database::openCon2(&error)
            || !Database::checkContents(Database::con2(), DeliveredSchema::kSendDBTables,
                                        DeliveredSchema::kSendDBVersion, &error)) {
            Database::close(Database::kCon2);
            MessageService::error(owner, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error);
        }
        QWidget *w = factory ? factory(owner) : nullptr;
        if (!w) {
            Database::close(Database::kCon2);
            return nullptr;
        }
        QObject::connect(w, &QObject::destroyed, [] { Database::close(Database::kCon2); });
        return w;
    };
}

} // namespace Shell
