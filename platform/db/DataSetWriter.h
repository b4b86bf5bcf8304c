#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

// Writes single rows of a DataSet to their table with bound values. Used by DataSet; windows do not need
// it directly.
//
// The target is resolved once per opened statement: which fields are columns of the table, and which of
// them identify a row (the primary key, a selected rowid, or - without either - all original values).
struct DataSetWriteTarget
{
    QString schema;       // "" = main
    QString table;        // name in the database
    QList<int> fields;    // data-field indices that are columns of the table
    QStringList columns;  // the column name of each of them
    QList<int> keyFields; // data-field indices identifying the row (empty: match on all columns)
    QStringList keyColumns;
    int rowidField = -1; // a selected rowid column, refreshed after inserts

    QString qualifiedTable() const;
    bool isValid() const { return !table.isEmpty(); }
};

class DataSetWriter
{
public:
    // fieldNames/fieldTables: name and source table of every data field of the opened statement.
    // `table` empty: the single table all fields come from (none found: an invalid target).
    static DataSetWriteTarget resolve(const QSqlDatabase &db, const QString &table, const QStringList &keyNames,
                                      const QStringList &fieldNames, const QStringList &fieldTables);

    // Inserts `values` (indexed by data field; null values are left to the column defaults) and returns
    // the stored values of the target's fields and rowid field, as pairs (field index, value).
    static QList<QPair<int, QVariant>> insertRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                 const QVariantList &values);
    // Writes the columns whose value differs from `original`, checking that the row still holds the
    // original values of the key and of those columns; a row changed or deleted meanwhile throws the
    // conflict error. Returns the stored values of the written columns (empty when nothing changed).
    static QList<QPair<int, QVariant>> updateRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                                 const QVariantList &original, const QVariantList &values);
    // The stored values of the target's fields of the row identified by `original`, as pairs (field
    // index, value); empty when the row is gone.
    static QList<QPair<int, QVariant>> readRow(const QSqlDatabase &db, const DataSetWriteTarget &t,
                                               const QVariantList &original);
    // Deletes the row identified by `original`; a row already gone throws the conflict error.
    static void deleteRow(const QSqlDatabase &db, const DataSetWriteTarget &t, const QVariantList &original);

    static QString quoteIdentifier(const QString &name);
};
