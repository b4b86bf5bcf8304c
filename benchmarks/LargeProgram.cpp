/*
 * Prepares the benchmark environment in a fixed order. It finds or builds the cached database and,
 * for ScratchCopy, copies it into the scratch folder. It then points the program's folders there,
 * fixes the clock, installs scripted messages, logs in as a super user and opens the main
 * connection. Each failing step prints its reason and returns with m_ok still false, so no later
 * step runs on a half-made setup.
 */
#include "benchmarks/LargeProgram.h"

#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"

#include <QFile>
#include <cstdio>

LargeProgram::LargeProgram(Data data, int notes)
{
    QString error;
    m_file = LargeSalesDb::ensure(&error, notes);
    if (m_file.isEmpty()) {
        std::fprintf(stderr, "cannot build the large database: %s\n", qPrintable(error));
        return;
    }
    // The copy lives in the QTemporaryDir, so it goes away with this object and the cached file is
    // never written.
    if (data == Data::ScratchCopy) {
        const QString copy = m_folder.filePath(QStringLiteral("SalesDB.db"));
        if (!QFile::copy(m_file, copy)) {
            std::fprintf(stderr, "cannot copy the large database\n");
            return;
        }
        // The copy is made writable by its owner, whatever the permissions of the cached file it
        // came from.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        m_file = copy;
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
    m_messages = &ScriptedMessageService::installNew();
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = QStringLiteral("admin");
    ctx.CurUserName = QStringLiteral("系统管理员");
    ctx.IsSuperUser = true;
    // The connection is opened last, after the folders, clock and login it may depend on are in
    // place.
    if (!Database::open(Database::kCon1, m_file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    m_ok = true;
}
