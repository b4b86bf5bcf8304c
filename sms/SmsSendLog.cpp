/*
 * Keeps the named send-log connection and writes tSendList through it. database reuses an open
 * connection only while it points at the program folder's SendDB.db; otherwise it opens and
 * upgrades the file, closing it again on failure. append and clear both go through database, so
 * they work again after release.
 */
#include "sms/SmsSendLog.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/AppPaths.h"
#include "platform/os/HostInfo.h"
#include "shell/DatabaseUpgrade.h"
#include "shell/LoginContext.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SmsSendLog {

QSqlDatabase database(QString *error)
{
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // A connection of this name left open on another file is not reused; it is opened again on
        // the program file.
        if (db.isOpen() && Database::fileName(kConnection) == AppPaths::programFile(Database::kSendDbFile))
            return db;
    }
    QString why;
    // A file that is not the delivered send log (empty, damaged, of a newer version) is refused, so no
    // window reads or writes a table that is not there; an older one is brought up to date first.
    if (!Database::open(kConnection, AppPaths::programFile(Database::kSendDbFile), &why)
        || !DatabaseUpgrade::prepare(QSqlDatabase::database(kConnection, false), DatabaseUpgrade::Kind::SendDB, &why)) {
        // Closed on failure, so the connection returned below is not open, and append and clear
        // then return false.
        Database::close(kConnection);
        if (error)
            *error = why;
    }
    return QSqlDatabase::database(kConnection, false);
}

void release() { Database::close(kConnection); }

namespace {
bool run(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}
} // namespace

bool append(const QString &receivers, const QString &message, QString *error)
{
    QSqlDatabase db = database(error);
    if (!db.isOpen())
        return false;
    const LoginContext &ctx = LoginContext::instance();
    QSqlQuery q(db);
    // The bind values follow the column list: user code, user name, receivers, send time, message,
    // IP, computer name.
    q.prepare(QStringLiteral("Insert Into tSendList(fUserID, fUser, fMobNO, fSTime, fMSB, fPCIP, fPCName) "
                             "Values(?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(ctx.CurUserCode);
    q.addBindValue(ctx.CurUserName);
    q.addBindValue(receivers);
    q.addBindValue(Sql::nowText());
    q.addBindValue(message);
    q.addBindValue(HostInfo::ownIPv4());
    q.addBindValue(HostInfo::computerName());
    return run(q, error);
}

bool clear(QString *error)
{
    QSqlDatabase db = database(error);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Delete From tSendList"));
    return run(q, error);
}

} // namespace SmsSendLog
