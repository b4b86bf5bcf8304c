/*
 * Reads and writes tSMSPhrase over con1 with prepared statements and positional binds. Each
 * function builds its own QSqlQuery and runs it through exec, which copies the driver's error text
 * into the caller's string when one is given, and reports failure as an empty list, -1 or false.
 */
#include "sms/PhraseStore.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "shell/LoginContext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace PhraseStore {

namespace {
bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    // `error` is optional; without it a failure shows only in the return value.
    if (error)
        *error = q.lastError().text();
    return false;
}

// The phrase's text and type, and who wrote it when, in the order both the insert and the update take them.
void bindPhrase(QSqlQuery &q, const QString &type, const QString &text)
{
    const LoginContext &ctx = LoginContext::instance();
    // Bind order matches the column lists fName, fType, fUserCode, fUserName, fDate in both
    // statements; changing either side alone shifts every value into the wrong column.
    q.addBindValue(text);
    q.addBindValue(type);
    q.addBindValue(ctx.CurUserCode);
    q.addBindValue(ctx.CurUserName);
    q.addBindValue(Sql::nowText());
}
} // namespace

QStringList types(QString *error)
{
    QStringList list;
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select Distinct fType From tSMSPhrase Order By fType"));
    if (!exec(q, error))
        return list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

qint64 insert(const QString &type, const QString &text, QString *error)
{
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Insert Into tSMSPhrase(fName, fType, fUserCode, fUserName, fDate) "
                             "Values(?, ?, ?, ?, ?)"));
    bindPhrase(q, type, text);
    if (!exec(q, error))
        return -1;
    // The new key comes from the driver's last insert id.
    return q.lastInsertId().toLongLong();
}

bool update(qint64 id, const QString &type, const QString &text, QString *error)
{
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Update tSMSPhrase Set fName = ?, fType = ?, fUserCode = ?, fUserName = ?, fDate = ? "
                             "Where fID = ?"));
    bindPhrase(q, type, text);
    // Bound last, for the Where placeholder after the five values from bindPhrase.
    q.addBindValue(id);
    return exec(q, error);
}

bool remove(qint64 id, QString *error)
{
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Delete From tSMSPhrase Where fID = ?"));
    q.addBindValue(id);
    return exec(q, error);
}

bool renameType(const QString &from, const QString &to, QString *error)
{
    QSqlQuery q(Database::con1());
    // Succeeds even when no row carries `from`, since an update matching nothing is not an error.
    q.prepare(QStringLiteral("Update tSMSPhrase Set fType = ? Where fType = ?"));
    q.addBindValue(to);
    q.addBindValue(from);
    return exec(q, error);
}

} // namespace PhraseStore
