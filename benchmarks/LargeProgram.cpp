#include "benchmarks/LargeProgram.h"

#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"

#include <cstdio>

LargeProgram::LargeProgram()
{
    QString error;
    m_file = LargeSalesDb::ensure(&error);
    if (m_file.isEmpty()) {
        std::fprintf(stderr, "cannot build the large database: %s\n", qPrintable(error));
        return;
    }
    if (!RawSqlite::available()) {
        std::fprintf(stderr, "libsqlite3 not found\n");
        return;
    }
    const QString folder = m_folder.path() + QLatin1Char('/');
    AppPaths::setProgramDir(folder);
    AppPaths::setSystemDir(folder);
    AppPaths::setTempDir(folder);
    Clock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0))));
    ScriptedMessageService::installNew();
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = QStringLiteral("admin");
    ctx.CurUserName = QStringLiteral("系统管理员");
    ctx.IsSuperUser = true;
    if (!Database::open(Database::kCon1, m_file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    m_ok = true;
}
