#include "platform/db/Maintenance.h"

#include "platform/db/Database.h"
#include "platform/os/FileReplace.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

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
                message = q.lastError().text();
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
    const FileReplaceResult result = writeFileReplacing(target, [&](const QString &tempName) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
            sqlError = q.lastError().text();
            return false;
        }
        q.addBindValue(tempName);
        if (!q.exec()) {
            sqlError = q.lastError().text();
            return false;
        }
        return true;
    }, QFile::ReadOwner | QFile::WriteOwner); // a copy of the whole database holds every secret it holds
    if (result)
        return true;
    return fail(error, result.step == FileReplaceResult::Step::Write ? sqlError : result.detail);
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
