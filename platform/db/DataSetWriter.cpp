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
    return l == QLatin1String("rowid") || l == QLatin1String("oid") || l == QLatin1String("_rowid_");
}

[[noreturn]] void fail(const QSqlQuery &q, const QString &what)
{
    if (q.lastError().text().trimmed().isEmpty())
        throw DataSetError(what);
    throw DataSetError(Database::describeError(q.lastError()));
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(q, sql);
    return q;
}

// "col" = ?  or  "col" IS NULL, binding the value when it is not null.
void addMatch(QStringList &where, QVariantList &binds, const QString &column, const QVariant &v)
{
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
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(t.qualifiedTable(), where.join(QStringLiteral(" AND ")));
}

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
    QSqlQuery q = prepared(db, sql);
    for (const QVariant &b : std::as_const(binds))
        q.addBindValue(b);
    if (!q.exec())
        fail(q, sql);
    if (!q.next())
        return {};
    return readReturned(q, order);
}

QString DataSetWriter::quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

DataSetWriteTarget DataSetWriter::resolve(const QSqlDatabase &db, const QString &table, const QStringList &keyNames,
                                          const QStringList &fieldNames, const QStringList &fieldTables)
{
    DataSetWriteTarget t;
    QString name = table.trimmed();
    if (name.isEmpty()) {
        QString found;
        for (const QString &ft : fieldTables) {
            if (ft.isEmpty())
                continue;
            if (found.isEmpty())
                found = ft;
            else if (found.compare(ft, Qt::CaseInsensitive) != 0)
                return t; // a join: which table to write is the caller's choice
        }
        if (found.isEmpty())
            return t;
        name = found;
    }
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        t.schema = name.left(dot);
        t.table = name.mid(dot + 1);
    } else {
        t.table = name;
    }

    QSqlQuery info(db);
    const QString pragma =
        t.schema.isEmpty()
            ? QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(t.table))
            : QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdentifier(t.schema), quoteIdentifier(t.table));
    if (!info.exec(pragma))
        fail(info, pragma);
    QHash<QString, QString> columns; // lower -> as declared
    QMap<int, QString> pk;
    while (info.next()) {
        const QString col = info.value(1).toString();
        columns.insert(lower(col), col);
        if (info.value(5).toInt() > 0)
            pk.insert(info.value(5).toInt(), col);
    }
    if (columns.isEmpty())
        throw DataSetError(QStringLiteral("数据表“%1”不存在。").arg(name));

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
        if (columns.contains(l) && t.fields.indexOf(i) < 0 && !t.columns.contains(columns.value(l))) {
            t.fields << i;
            t.columns << columns.value(l);
        } else if (isRowidName(l) && !columns.contains(l) && t.rowidField < 0) {
            t.rowidField = i;
        }
    }

    auto fieldOfColumn = [&](const QString &col) {
        const int k = t.columns.indexOf(col);
        return k < 0 ? -1 : t.fields.at(k);
    };
    if (!keyNames.isEmpty()) {
        for (const QString &k : keyNames) {
            int f = -1;
            QString col;
            for (int i = 0; i < fieldNames.size(); ++i) {
                if (fieldNames.at(i).compare(k, Qt::CaseInsensitive) == 0) {
                    f = i;
                    break;
                }
            }
            if (f >= 0 && f == t.rowidField)
                col = QStringLiteral("rowid");
            else if (f >= 0 && t.fields.contains(f))
                col = t.columns.at(t.fields.indexOf(f));
            if (col.isEmpty())
                throw DataSetError(QStringLiteral("关键字段“%1”不在数据表“%2”的查询结果中。").arg(k, name));
            t.keyFields << f;
            t.keyColumns << col;
        }
        return t;
    }
    bool pkComplete = !pk.isEmpty();
    for (const QString &col : pk)
        pkComplete = pkComplete && fieldOfColumn(col) >= 0;
    if (pkComplete) {
        for (const QString &col : pk) {
            t.keyFields << fieldOfColumn(col);
            t.keyColumns << col;
        }
    } else if (t.rowidField >= 0) {
        t.keyFields << t.rowidField;
        t.keyColumns << QStringLiteral("rowid");
    }
    return t;
}

QList<QPair<int, QVariant>> DataSetWriter::insertRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                     const QVariantList &values)
{
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < t.fields.size(); ++i) {
        const QVariant v = values.value(t.fields.at(i));
        if (v.isNull())
            continue;
        cols << quoteIdentifier(t.columns.at(i));
        marks << QStringLiteral("?");
        binds << DataSet::toStorage(v);
    }
    QList<int> order;
    const QString ret = returningList(t, t.fields, order);
    const QString sql =
        cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(t.qualifiedTable(), ret)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(t.qualifiedTable(), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), ret);
    QSqlQuery q = prepared(db, sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        fail(q, sql);
    if (!q.next())
        fail(q, sql);
    auto out = readReturned(q, order);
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
    if (!t.keyFields.isEmpty()) {
        for (int f : changed) {
            if (!t.keyFields.contains(f))
                addMatch(extra, extraBinds, t.columns.at(t.fields.indexOf(f)), original.value(f));
        }
    }
    QList<int> order;
    const QString ret = returningList(t, changed, order);
    const QString where = rowMatch(t, original, binds, extra, extraBinds);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                            .arg(t.qualifiedTable(), sets.join(QStringLiteral(", ")), where, ret);
    QSqlQuery q = prepared(db, sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        fail(q, sql);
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
    QSqlQuery q = prepared(db, sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        fail(q, sql);
    if (q.numRowsAffected() < 1)
        throw DataSetError(DataSet::kConflictMessage);
}
