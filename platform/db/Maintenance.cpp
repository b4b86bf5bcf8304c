#include "platform/db/Maintenance.h"

#include "platform/db/Database.h"
#include "platform/os/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <sqlite3.h>

namespace Database {

namespace {
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

bool compactFile(const QString &fileName, QString *error)
{
    const QString name = QStringLiteral("compaction-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    QString message;
    {
        // Opened like every connection of the program: read-write, never creating a missing file.
        if (open(name, fileName, &message)) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("VACUUM"));
            if (!ok)
                message = describeError(q.lastError());
        }
        close(name);
    }
    QSqlDatabase::removeDatabase(name);
    return ok || fail(error, message);
}

bool snapshot(const QSqlDatabase &db, const QString &target, QString *error)
{
    if (!db.isValid() || !db.isOpen())
        return fail(error, QStringLiteral("数据库未连接"));
    QString sqlError;
    QString workingCopy;
    const FileReplaceResult result = writeFileReplacing(
        target,
        [&](const QString &tempName) {
            workingCopy = tempName;
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                sqlError = describeError(q.lastError());
                return false;
            }
            q.addBindValue(tempName);
            if (!q.exec()) {
                // A full disk is the folder's fault, not the database's: say which folder.
                if ((q.lastError().nativeErrorCode().toInt() & 0xFF) == SQLITE_FULL)
                    sqlError =
                        describeFileError(ENOSPC, QFileInfo(target).absolutePath(), q.lastError().databaseText());
                else
                    sqlError = describeError(q.lastError());
                return false;
            }
            return true;
        },
        NewFileAccess::Private); // a copy of the whole database holds every secret it holds
    if (result)
        return true;
    // The copy is written through a journal of its own. A write the disk refused (a full disk) can leave
    // that journal behind; with its copy gone it belongs to nothing, so it goes now rather than at the
    // next start's clean-up.
    if (!workingCopy.isEmpty())
        QFile::remove(workingCopy + QStringLiteral("-journal"));
    if (result.step == FileReplaceResult::Step::Write)
        return fail(error, sqlError);
    return fail(error, describeFileError(result, target));
}

bool snapshotFile(const QString &file, const QString &target, QString *error)
{
    const QString name = QStringLiteral("snapshot-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    QString message;
    if (open(name, file, &message))
        ok = snapshot(QSqlDatabase::database(name, false), target, &message);
    close(name);
    QSqlDatabase::removeDatabase(name);
    return ok || fail(error, message);
}

} // namespace Database
