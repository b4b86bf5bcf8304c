#pragma once
#include <QList>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

// Reads the rows of an executed forward-only SQLite query straight from its statement: the values are the
// ones the Qt driver would give (a whole number as qint64, a real number as double, text as QString with
// empty text kept apart from NULL, NULL as a null QString, a blob as QByteArray), without the driver's
// row cache and its text conversion through UTF-16 inside SQLite, which cost more than the reading itself
// for a table of 100,000 records.
namespace DataSetRowReader {

// Calls `row` with each row's `columns` values in order. A query that cannot be read from its statement
// (another driver, another precision policy, or no row waiting after exec) is read through
// QSqlQuery::next(), which gives the same values. An error while reading sets `error`.
void read(QSqlQuery &query, int columns, const std::function<void(QList<QVariant> &&)> &row, QSqlError *error);

// One cell as SQLite holds it, valid during the call it is handed to: a whole number, a real number, text
// (UTF-8, `size` bytes; empty text apart from NULL), a blob or NULL.
struct Cell
{
    enum class Kind { Null, Whole, Real, Text, Blob } kind = Kind::Null;
    qint64 whole = 0;
    double real = 0;
    const char *data = nullptr;
    int size = 0;
};

// The same rows without a value made for each: `row` is called with each row's `columns` cells, row
// after row. False, as read() is, when the query cannot be read this way.
bool readCells(QSqlQuery &query, int columns, const std::function<void(const Cell *cells)> &row, QSqlError *error);

} // namespace DataSetRowReader
