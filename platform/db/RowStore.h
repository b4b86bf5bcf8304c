#pragma once
#include "platform/db/CompactCells.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The rows of one SELECT held read-only and compact: a list of a hundred thousand customers or products
// that several drop-downs and look-ups of a window read. Each value is kept as the driver gives it, in
// compact cells (CompactCells), so the rows cost about their text and not an object per cell.
//
// Errors of the statement throw DataSetError, as reading into a data set does.
class RowStore : public QObject
{
    Q_OBJECT
public:
    explicit RowStore(const QString &connectionName, QObject *parent = nullptr);

    // Reads the rows of `sql` with `params` bound, in place of any held.
    void open(const QString &sql, const QVariantList &params = {});
    // The same on `db`, a connection that may belong to another thread (the store is not read meanwhile).
    void openOn(const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});
    void close();
    bool isActive() const { return m_active; }
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }

    int recordCount() const { return m_cells.rowCount(); }
    int fieldCount() const { return int(m_names.size()); }
    // The field of `name` ignoring case, -1 when none.
    int fieldIndex(const QString &name) const;

    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString &field) const { return valueAt(row, fieldIndex(field)); }
    // The value as text (a number as its digits), empty for NULL or a row or field out of range.
    QString textAt(int row, int field) const;
    // A text value where it lies, valid until the rows change; empty for any other kind of value.
    QStringView viewAt(int row, int field) const;
    // How many rows from the first on hold a text that is not empty in `field`, up to the first that does not.
    int textRun(int field) const;
    // The first row whose value of `field` is the text `text` (exact, case-sensitive), -1 when none.
    int findText(int field, QStringView text) const;

    // Runs `sql` (the same fields in the same order) and takes its rows: one `heldRow` places at a row
    // held replaces it, the others are added after the last. Returns the rows changed or added, ascending.
    QList<int> mergeRows(const QString &sql, const QVariantList &params,
                         const std::function<int(const QVariantList &values)> &heldRow);

private:
    QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &params);
    void readRows(QSqlQuery &q, const std::function<void(QList<QVariant> &&)> &row);

    QString m_connectionName;
    bool m_active = false;
    QString m_sql;
    QVariantList m_params;
    QStringList m_names;
    CompactCells m_cells;
};
