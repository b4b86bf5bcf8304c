#pragma once
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The rows of one SELECT held read-only and compact: a list of a hundred thousand customers or products
// that several drop-downs and look-ups of a window read. Each value is kept as the driver gives it (a
// whole number, a real number, text with empty text apart from NULL, anything else as it came), in eight
// bytes a cell and one byte for its kind; the texts of every cell lie in one buffer. A value read out is
// made then, so the rows cost about their text and not an object per cell.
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

    int recordCount() const { return m_rows; }
    int fieldCount() const { return int(m_names.size()); }
    // The field of `name` ignoring case, -1 when none.
    int fieldIndex(const QString &name) const;

    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString &field) const { return valueAt(row, fieldIndex(field)); }
    // The value as text (a number as its digits), empty for NULL or a row or field out of range.
    QString textAt(int row, int field) const;
    // A text value where it lies, valid until the rows change; empty for any other kind of value.
    QStringView viewAt(int row, int field) const;
    // The first row whose value of `field` is the text `text` (exact, case-sensitive), -1 when none.
    int findText(int field, QStringView text) const;

    // Runs `sql` (the same fields in the same order) and takes its rows: one `heldRow` places at a row
    // held replaces it, the others are added after the last. Returns the rows changed or added, ascending.
    QList<int> mergeRows(const QString &sql, const QVariantList &params,
                         const std::function<int(const QVariantList &values)> &heldRow);

private:
    enum class Kind : quint8 { Null, Whole, Real, Text, Other };
    QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &params);
    void readRows(QSqlQuery &q, const std::function<void(QList<QVariant> &&)> &row);
    void put(qsizetype cell, const QVariant &v);

    QString m_connectionName;
    bool m_active = false;
    QString m_sql;
    QVariantList m_params;
    QStringList m_names;
    int m_rows = 0;
    std::vector<quint64> m_cells; // row by row: a number's bits, or a text's start and length
    std::vector<Kind> m_kinds;
    QString m_text;                                // the texts of every cell read at the opening, one after another
    QString m_later;                               // the texts of the rows read again or added since
    static constexpr quint64 kLater = 0x80000000u; // a start in m_later
    QList<QVariant> m_others;                      // values of no kind above (a blob), a cell holds the place
};
