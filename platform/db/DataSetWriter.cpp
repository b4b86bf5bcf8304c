#include "platform/db/DataSetWriter.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString lower(const QString &s) { return s.toLower(); }

bool isRowidName(const QString &n)
{
    const QString l = n.toLower();
    // SQLite accepts these three names for the rowid of a table that declares no column by that
    // name.
    return l == QLatin1String("rowid") || l == QLatin1String("oid") || l == QLatin1String("_rowid_");
}

[[noreturn]] void fail(const QSqlQuery &q, const QString &what)
{
    // When the driver gives no error text, the message is the SQL itself.
    if (q.lastError().text().trimmed().isEmpty())
        throw DataSetError(what);
    throw DataSetError(Database::describeError(q.lastError()));
}

// Prepares `sql`, binds `binds` in their order and runs it; any error throws.
QSqlQuery executed(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(q, sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        fail(q, sql);
    return q;
}

// "col" = ?  or  "col" IS NULL, binding the value when it is not null.
void addMatch(QStringList &where, QVariantList &binds, const QString &column, const QVariant &v)
{
    // A NULL never equals anything under =, so a null original is matched with IS NULL and binds
    // nothing.
    if (v.isNull()) {
        where << DataSetWriter::quoteIdentifier(column) + QStringLiteral(" IS NULL");
    } else {
        where << DataSetWriter::quoteIdentifier(column) + QStringLiteral(" = ?");
        binds << DataSet::toStorage(v);
    }
}

// The WHERE clause that finds the row read as `original`: its key, or - without a key - one row holding
// all its original values.
QString rowMatch(const DataSetWriteTarget &t, const QVariantList &original, QVariantList &binds, QStringList extra = {},
                 const QVariantList &extraBinds = {})
{
    // The extra conditions come after the key conditions, and their binds after the key binds, so
    // marks and binds stay in the same order.
    if (!t.keyFields.isEmpty()) {
        QStringList where;
        for (int i = 0; i < t.keyFields.size(); ++i)
            addMatch(where, binds, t.keyColumns.at(i), original.value(t.keyFields.at(i)));
        where << extra;
        binds << extraBinds;
        return where.join(QStringLiteral(" AND "));
    }
    QStringList where;
    for (int i = 0; i < t.fields.size(); ++i)
        addMatch(where, binds, t.columns.at(i), original.value(t.fields.at(i)));
    // Without a key, several rows may hold the same values; LIMIT 1 picks one of them by rowid, so
    // at most one row is touched.
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(t.qualifiedTable(), where.join(QStringLiteral(" AND ")));
}

// Each value read back is recorded in `order` by its field index, so readReturned pairs result
// column i with field order[i]; a selected rowid comes last.
QString returningList(const DataSetWriteTarget &t, const QList<int> &fields, QList<int> &order)
{
    QStringList cols;
    for (int f : fields) {
        const int i = t.fields.indexOf(f);
        cols << DataSetWriter::quoteIdentifier(t.columns.at(i));
        order << f;
    }
    if (t.rowidField >= 0) {
        cols << QStringLiteral("rowid");
        order << t.rowidField;
    }
    return cols.join(QStringLiteral(", "));
}

QList<QPair<int, QVariant>> readReturned(QSqlQuery &q, const QList<int> &order)
{
    QList<QPair<int, QVariant>> out;
    for (int i = 0; i < order.size(); ++i)
        out.append({order.at(i), q.value(i)});
    return out;
}

// --- resolving a write target, step by step ---------------------------------------------------------------

// The table given, or - none given - the single table every field comes from; empty for a join (which
// table to write is the caller's choice) or when no field names its table.
QString tableToWrite(const QString &table, const QStringList &fieldTables)
{
    // Example: with no table given and field tables "orders", "" and "Orders", the result is
    // "orders"; with "orders" and "customers" it is empty.
    const QString given = table.trimmed();
    if (!given.isEmpty())
        return given;
    QString found;
    for (const QString &ft : fieldTables) {
        if (ft.isEmpty())
            continue;
        if (found.isEmpty())
            found = ft;
        else if (found.compare(ft, Qt::CaseInsensitive) != 0)
            return {};
    }
    return found;
}

// "schema.table" or "table".
void setTableName(DataSetWriteTarget &t, const QString &name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    // Requiring dot > 0 means a name that starts with a dot is kept whole as the table name.
    // Example: "main.items" gives schema main and table items.
    if (dot > 0) {
        t.schema = name.left(dot);
        t.table = name.mid(dot + 1);
    } else {
        t.table = name;
    }
}

struct TableColumns
{
    QHash<QString, QString> byLower; // lower-cased name -> as declared
    QMap<int, QString> primaryKey;   // position in the key -> column
};

// The table's columns as declared; a table that is not there throws.
TableColumns readColumns(const QSqlDatabase &db, const DataSetWriteTarget &t, const QString &name)
{
    QSqlQuery info(db);
    const QString pragma =
        t.schema.isEmpty()
            ? QStringLiteral("PRAGMA table_info(%1)").arg(DataSetWriter::quoteIdentifier(t.table))
            : QStringLiteral("PRAGMA %1.table_info(%2)")
                  .arg(DataSetWriter::quoteIdentifier(t.schema), DataSetWriter::quoteIdentifier(t.table));
    if (!info.exec(pragma))
        fail(info, pragma);
    TableColumns out;
    while (info.next()) {
        const QString col = info.value(1).toString();
        out.byLower.insert(lower(col), col);
        // In table_info, column 1 is the name and column 5 the column's 1-based position in the
        // primary key, or 0 when it is not part of it.
        if (info.value(5).toInt() > 0)
            out.primaryKey.insert(info.value(5).toInt(), col);
    }
    // table_info returns no rows for a table that does not exist, which is how a missing table is
    // detected.
    if (out.byLower.isEmpty())
        throw DataSetError(QStringLiteral("数据表“%1”不存在。").arg(name));
    return out;
}

// The fields that are columns of the table, each column once, and a selected rowid.
void takeColumnFields(DataSetWriteTarget &t, const TableColumns &columns, const QStringList &fieldNames,
                      const QStringList &fieldTables)
{
    bool haveSources = false;
    for (const QString &ft : fieldTables)
        haveSources = haveSources || !ft.isEmpty();
    for (int i = 0; i < fieldNames.size(); ++i) {
        const QString &ft = fieldTables.value(i);
        // A field is a column of the table when it comes from that table (expressions and other tables
        // of a join have another or no source table).
        if (haveSources && ft.compare(t.table, Qt::CaseInsensitive) != 0)
            continue;
        const QString l = lower(fieldNames.at(i));
        // A second field with the same name or column is skipped, so each column is written from
        // one field only.
        if (columns.byLower.contains(l) && t.fields.indexOf(i) < 0 && !t.columns.contains(columns.byLower.value(l))) {
            t.fields << i;
            t.columns << columns.byLower.value(l);
        } else if (isRowidName(l) && !columns.byLower.contains(l) && t.rowidField < 0) {
            t.rowidField = i;
        }
    }
}

// The key the caller named: each name must be a written column or the selected rowid.
void takeNamedKey(DataSetWriteTarget &t, const QStringList &keyNames, const QStringList &fieldNames,
                  const QString &name)
{
    for (const QString &k : keyNames) {
        int f = -1;
        QString col;
        for (int i = 0; i < fieldNames.size(); ++i) {
            if (fieldNames.at(i).compare(k, Qt::CaseInsensitive) == 0) {
                f = i;
                break;
            }
        }
        // Names match fields case-insensitively, and the first matching field is used.
        if (f >= 0 && f == t.rowidField)
            col = QStringLiteral("rowid");
        else if (f >= 0 && t.fields.contains(f))
            col = t.columns.at(t.fields.indexOf(f));
        // A name that matches no field, or that matches a field which is not written, throws.
        if (col.isEmpty())
            throw DataSetError(QStringLiteral("关键字段“%1”不在数据表“%2”的查询结果中。").arg(k, name));
        t.keyFields << f;
        t.keyColumns << col;
    }
}

// No key named: the table's primary key when all of it was selected, else a selected rowid, else none
// (rows are then matched on all their original values).
void takeTableKey(DataSetWriteTarget &t, const TableColumns &columns)
{
    auto fieldOfColumn = [&](const QString &col) {
        const int k = t.columns.indexOf(col);
        return k < 0 ? -1 : t.fields.at(k);
    };
    bool pkComplete = !columns.primaryKey.isEmpty();
    // QMap iterates by key, so the primary-key columns come in their declared order. Example: for
    // key (a, b) with both selected, the key fields are a then b; with only a selected, a selected
    // rowid is used instead.
    for (const QString &col : columns.primaryKey)
        pkComplete = pkComplete && fieldOfColumn(col) >= 0;
    if (pkComplete) {
        for (const QString &col : columns.primaryKey) {
            t.keyFields << fieldOfColumn(col);
            t.keyColumns << col;
        }
    } else if (t.rowidField >= 0) {
        t.keyFields << t.rowidField;
        t.keyColumns << QStringLiteral("rowid");
    }
}

} // namespace

QString DataSetWriteTarget::qualifiedTable() const
{
    const QString t = DataSetWriter::quoteIdentifier(table);
    return schema.isEmpty() ? t : DataSetWriter::quoteIdentifier(schema) + QLatin1Char('.') + t;
}

QList<QPair<int, QVariant>> DataSetWriter::readRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                   const QVariantList &original)
{
    QVariantList binds;
    const QString where = rowMatch(t, original, binds);
    QList<int> order;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(returningList(t, t.fields, order), t.qualifiedTable(), where);
    QSqlQuery q = executed(db, sql, binds);
    if (!q.next())
        return {};
    return readReturned(q, order);
}

QString DataSetWriter::quoteIdentifier(const QString &name)
{
    QString n = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

DataSetWriteTarget DataSetWriter::resolve(const QSqlDatabase &db, const QString &table, const QStringList &keyNames,
                                          const QStringList &fieldNames, const QStringList &fieldTables)
{
    DataSetWriteTarget t;
    const QString name = tableToWrite(table, fieldTables);
    // With no single table to write, the target is returned empty, with no fields and no key.
    if (name.isEmpty())
        return t;
    setTableName(t, name);
    const TableColumns columns = readColumns(db, t, name);
    takeColumnFields(t, columns, fieldNames, fieldTables);
    if (!keyNames.isEmpty())
        takeNamedKey(t, keyNames, fieldNames, name);
    else
        takeTableKey(t, columns);
    return t;
}

QList<QPair<int, QVariant>> DataSetWriter::insertRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                     const QVariantList &values)
{
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < t.fields.size(); ++i) {
        const QVariant v = values.value(t.fields.at(i));
        // Null values are left out of the INSERT so the columns' defaults apply; when none are
        // left, DEFAULT VALUES is used.
        if (v.isNull())
            continue;
        cols << quoteIdentifier(t.columns.at(i));
        marks << QStringLiteral("?");
        binds << DataSet::toStorage(v);
    }
    QList<int> order;
    // RETURNING reads back every written column and the rowid, so defaults and generated values
    // reach the caller.
    const QString ret = returningList(t, t.fields, order);
    const QString sql =
        cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(t.qualifiedTable(), ret)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(t.qualifiedTable(), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), ret);
    QSqlQuery q = executed(db, sql, binds);
    // The INSERT with RETURNING is expected to give one row; no row is treated as a failure.
    if (!q.next())
        fail(q, sql);
    auto out = readReturned(q, order);
    // finish() releases the statement once the returned values are read.
    q.finish();
    return out;
}

QList<QPair<int, QVariant>> DataSetWriter::updateRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                     const QVariantList &original, const QVariantList &values)
{
    QList<int> changed;
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < t.fields.size(); ++i) {
        const int f = t.fields.at(i);
        // Only fields whose value differs from the original are set and read back.
        if (DataSet::sameValue(original.value(f), values.value(f)))
            continue;
        changed << f;
        sets << quoteIdentifier(t.columns.at(i)) + QStringLiteral(" = ?");
        binds << DataSet::toStorage(values.value(f));
    }
    if (changed.isEmpty())
        return {};
    // The changed columns must still hold what was read: another workstation's change is never
    // overwritten silently.
    QStringList extra;
    QVariantList extraBinds;
    // Without a key, the row match already compares all original values, so no extra conditions
    // are added.
    if (!t.keyFields.isEmpty()) {
        for (int f : changed) {
            if (!t.keyFields.contains(f))
                addMatch(extra, extraBinds, t.columns.at(t.fields.indexOf(f)), original.value(f));
        }
    }
    QList<int> order;
    const QString ret = returningList(t, changed, order);
    // binds already holds the SET values, and rowMatch appends the WHERE binds after them,
    // matching the order of the marks.
    const QString where = rowMatch(t, original, binds, extra, extraBinds);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                            .arg(t.qualifiedTable(), sets.join(QStringLiteral(", ")), where, ret);
    QSqlQuery q = executed(db, sql, binds);
    // No row returned means nothing matched the key and the original values, because the row was
    // changed or deleted elsewhere.
    if (!q.next())
        throw DataSetError(DataSet::kConflictMessage);
    auto out = readReturned(q, order);
    q.finish();
    return out;
}

void DataSetWriter::deleteRow(const QSqlDatabase &db, const DataSetWriteTarget &t, const QVariantList &original)
{
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.qualifiedTable(), rowMatch(t, original, binds));
    QSqlQuery q = executed(db, sql, binds);
    // Zero rows deleted likewise means the row no longer holds what was read.
    if (q.numRowsAffected() < 1)
        throw DataSetError(DataSet::kConflictMessage);
}
