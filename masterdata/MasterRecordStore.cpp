/*
 * SQL helpers for the master-data tables: a search query with contains-style binds, a
 * duplicate-code check and an in-use probe. It also rewrites the copies of a master row in other
 * tables. save() runs these steps in one transaction in a fixed order: cascades, the caller's row
 * write, the operation log, then the commit. Any failure stops the sequence and returns false,
 * with the error text when an error pointer is given.
 */
#include "masterdata/MasterRecordStore.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "shell/Settings.h"

#include <QSqlError>
#include <QSqlQuery>

namespace MasterRecordStore {

namespace {
bool run(QSqlQuery &q, const QVariantList &binds, QString *error)
{
    // Values are bound by position, in the order of the ? marks.
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = Database::describeError(q.lastError());
    return false;
}

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    // A failed query and an empty result both give false; only a failed query also sets the error
    // text.
    return run(q, binds, error) && q.next();
}
} // namespace

QString searchSql(const MasterDescription &d, const QStringList &texts, QVariantList *binds)
{
    // "(1=1)" lets every condition that follows begin with " and ".
    QString sql = QStringLiteral("select * from ") + d.table + QStringLiteral(" where (1=1)");
    // Boxes and texts pair up by position; empty texts are skipped and texts beyond the last box
    // are ignored. For example, {"", "abc"} for customers adds one condition, on name.
    for (int i = 0; i < d.searchBoxes.size() && i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        sql += QStringLiteral(" and ") + Sql::likeContains(d.searchBoxes.at(i).column);
        *binds << QVariant(Sql::containsPattern(texts.at(i)));
    }
    return sql + QStringLiteral(" order by code");
}

bool codeTaken(const QSqlDatabase &db, const MasterDescription &d, const QString &code, const QString &oldCode,
               QString *error)
{
    // Excluding oldCode keeps the row being edited from counting as a duplicate of itself.
    return exists(db, QStringLiteral("Select Code From ") + d.table + QStringLiteral(" Where Code = ? And Code <> ?"),
                  {code, oldCode}, error);
}

bool inUse(const QSqlDatabase &db, const MasterDescription &d, const QString &code, QString *error)
{
    return exists(db,
                  QStringLiteral("Select 1 From ") + d.probeTable + QStringLiteral(" Where ") + d.probeColumn
                      + QStringLiteral(" = ? Limit 1"),
                  {code}, error);
}

bool writeCascades(const QSqlDatabase &db, const MasterDescription &d, const QHash<QString, QString> &values,
                   const QString &oldCode, QString *error)
{
    for (const MasterDescription::Cascade &c : d.cascades) {
        QStringList sets;
        QVariantList binds;
        // A field missing from values binds an empty string, because QHash::value returns a
        // default-constructed value.
        for (const auto &[column, field] : c.columns) {
            sets << column + QStringLiteral(" = ?");
            binds << values.value(field);
        }
        binds << oldCode;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("Update ") + c.table + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" Where ") + c.keyColumn + QStringLiteral(" = ?"));
        if (!run(q, binds, error))
            return false;
    }
    return true;
}

QString logText(const MasterDescription &d, const QString &actionCaption, const QString &code, const QString &name)
{
    return actionCaption + d.codeWord + code + d.nameWord + name;
}

bool save(const QSqlDatabase &db, const MasterDescription &d, const QHash<QString, QString> &values,
          const QString &oldCode, const std::function<void()> &writeRow, const QString &logAction, const QString &text,
          QString *error)
{
    Transaction tr(db);
    if (!tr.isActive()) {
        if (error)
            *error = tr.errorText();
        return false;
    }
    // Cascades run before the row is written, while the copies are still keyed by the old code.
    // They are skipped when oldCode is empty.
    if (!oldCode.isEmpty() && !writeCascades(db, d, values, oldCode, error))
        return false;
    try {
        // The caller's write may throw DataSetError; its message becomes the error text.
        writeRow();
    } catch (const DataSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    if (!OperationLog::write(db, LoginContext::instance(), logAction, text, error))
        return false;
    if (!tr.commit()) {
        if (error)
            *error = tr.errorText();
        return false;
    }
    return true;
}

bool writeSetting(const QSqlDatabase &db, int id, const QString &value, QString *error)
{
    // The settings table's one writer: the row is changed, never created.
    return DataBaseInfo::write(db, id, value, error);
}

} // namespace MasterRecordStore
