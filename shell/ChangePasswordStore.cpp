/*
 * Runs two bound statements on Employee. verify reads the first row by A_ID for the code and
 * compares the typed text with the stored hash. store writes a fresh hash of the new password and
 * requires exactly one changed row.
 */
#include "shell/ChangePasswordStore.h"

#include "platform/db/Database.h"
#include "shell/PasswordHash.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace UserPassword {

Check verify(QSqlDatabase db, const QString &code, const QString &typed, qint64 *id, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Select A_ID, A_PassWord From Employee Where A_Code = ? Order By A_ID Limit 1"));
    q.addBindValue(code);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return Check::Failed;
    }
    // An unknown code yields Mismatch, not Failed, so it looks the same as a wrong password.
    if (!q.next())
        return Check::Mismatch;
    if (!PasswordHash::verify(typed, q.value(1).toString()))
        return Check::Mismatch;
    // Written only on a match; a caller's id is left untouched otherwise.
    if (id)
        *id = q.value(0).toLongLong();
    return Check::Match;
}

bool store(QSqlDatabase db, qint64 id, const QString &password, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Update Employee Set A_PassWord = ? Where A_ID = ?"));
    q.addBindValue(PasswordHash::hash(password));
    q.addBindValue(id);
    if (!q.exec()) {
        if (error)
            *error = Database::describeError(q.lastError());
        return false;
    }
    // Zero rows means the record vanished after verify; any count other than one is reported as
    // gone.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("该用户已不存在！");
        return false;
    }
    return true;
}

} // namespace UserPassword
