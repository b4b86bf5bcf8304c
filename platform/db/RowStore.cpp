/*
 * Holds the rows of one SELECT in compact cells and serves them by row and field. run() prepares,
 * binds and executes a statement. It takes the field names from the first statement after close()
 * and refuses a later one with a different field count. openOn() fills m_cells from that query.
 * mergeRows() reads every row of a further statement before it writes any of them into held or new
 * rows. Every failure throws DataSetError with the driver's text.
 */
#include "platform/db/RowStore.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetRowReader.h"
#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

RowStore::RowStore(const QString &connectionName, QObject *parent) : QObject(parent), m_connectionName(connectionName)
{}

QSqlQuery RowStore::run(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    if (!db.isValid() || !db.isOpen())
        throw DataSetError(QStringLiteral("数据库连接未打开。"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DataSetError(Database::describeError(q.lastError()));
    for (const QVariant &v : params)
        q.addBindValue(v);
    if (!q.exec())
        throw DataSetError(Database::describeError(q.lastError()));
    const QSqlRecord rec = q.record();
    // m_names is empty only before the first open or after close(), so that statement fixes the
    // fields. A later statement (mergeRows) must have the same count of fields, but the names
    // themselves are not compared.
    if (m_names.isEmpty()) {
        for (int c = 0; c < rec.count(); ++c)
            m_names << rec.fieldName(c);
    } else if (rec.count() != m_names.size()) {
        throw DataSetError(QStringLiteral("追加的记录与数据集的字段不符。"));
    }
    return q;
}

// A read error is thrown only after the reader returns, so rows already passed to `row` stay with
// the caller; mergeRows collects them in a local list for that reason.
void RowStore::readRows(QSqlQuery &q, const std::function<void(QList<QVariant> &&)> &row)
{
    const int columns = int(m_names.size());
    QSqlError error;
    DataSetRowReader::read(q, columns, row, &error);
    if (error.isValid())
        throw DataSetError(Database::describeError(error));
}

void RowStore::open(const QString &sql, const QVariantList &params)
{
    openOn(QSqlDatabase::database(m_connectionName, true), sql, params);
}

void RowStore::openOn(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    // Closing first empties m_names, so run() takes the new statement's fields instead of
    // comparing them with the old ones.
    close();
    m_sql = sql;
    m_params = params;
    QSqlQuery q = run(db, sql, params);
    m_cells.reset(int(m_names.size()));
    QSqlError error;
    m_cells.appendRows(q, &error);
    // A failed read drops the partly filled cells and the names, and the store stays inactive;
    // m_sql and m_params still hold the failed statement.
    if (error.isValid()) {
        close();
        throw DataSetError(Database::describeError(error));
    }
    m_cells.squeeze();
    m_active = true;
}

void RowStore::close()
{
    m_active = false;
    m_names.clear();
    m_cells.reset(0);
}

int RowStore::fieldIndex(const QString &name) const
{
    // A linear scan; when two fields share a name, as a join may give, the first one wins.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowStore::valueAt(int row, int field) const { return m_cells.value(row, field); }

QString RowStore::textAt(int row, int field) const
{
    return m_cells.isText(row, field) ? m_cells.text(row, field).toString() : m_cells.value(row, field).toString();
}

QStringView RowStore::viewAt(int row, int field) const { return m_cells.text(row, field); }

int RowStore::textRun(int field) const { return m_cells.textRun(field); }

int RowStore::findText(int field, QStringView text) const
{
    if (field < 0 || field >= m_names.size())
        return -1;
    for (int r = 0; r < m_cells.rowCount(); ++r) {
        // A text cell is compared where it lies, without a copy. Any other cell is compared
        // through its text form, so a stored number 12 matches the text "12".
        if (m_cells.isText(r, field) ? m_cells.text(r, field) == text : textAt(r, field) == text)
            return r;
    }
    return -1;
}

QList<int> RowStore::mergeRows(const QString &sql, const QVariantList &params,
                               const std::function<int(const QVariantList &values)> &heldRow)
{
    if (!m_active)
        throw DataSetError(QStringLiteral("数据集未打开。"));
    const int held = m_cells.rowCount();
    QSqlQuery q = run(QSqlDatabase::database(m_connectionName, true), sql, params);
    // Every row is read and placed before one changes: a statement that fails half-way, or a place that
    // cannot be told, leaves the rows as they were.
    std::vector<QList<QVariant>> read;
    readRows(q, [&read](QList<QVariant> &&values) { read.push_back(std::move(values)); });
    QList<int> places;
    places.reserve(qsizetype(read.size()));
    for (const QList<QVariant> &values : read)
        places << heldRow(values);
    QList<int> changed;
    for (size_t i = 0; i < read.size(); ++i) {
        // Only rows held before the merge can be replaced. A negative place, or one of `held` or
        // more, appends a row, so two rows both placed at -1 become two new rows.
        int row = places.at(qsizetype(i));
        if (row < 0 || row >= held)
            row = m_cells.appendRow();
        // A replaced text stays in the buffer unused: a save changes a few rows of a list read once (a
        // value read again as it was keeps its cell).
        for (int c = 0; c < int(m_names.size()); ++c)
            m_cells.setValue(row, c, read[i].at(c));
        changed << row;
    }
    // Two rows placed at the same held row both write it, the later one winning, and that row is
    // listed once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}
