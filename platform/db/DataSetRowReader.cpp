/*
 * Reads the result rows of an executed SQLite query, either as QVariants or as raw cells.
 * statementOf decides whether the sqlite3 statement behind a QSqlQuery can be stepped directly. If
 * it can, stepRows walks the statement starting from the row the driver already fetched. Otherwise
 * read() falls back to QSqlQuery::next() and readCells() returns false. Both paths hand the rows
 * to the caller's callback one by one, in order.
 */
#include "platform/db/DataSetRowReader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace DataSetRowReader {
namespace {

QVariant valueAt(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        // A QVariant of type QString with no value, so NULL reads as a null QString, as the driver
        // gives it.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const int size = sqlite3_column_bytes(stmt, i);
        const void *data = sqlite3_column_blob(stmt, i);
        return QVariant(QByteArray(static_cast<const char *>(data), size));
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        if (size == 0)
            return QVariant(QString(QLatin1StringView(""))); // empty, not NULL
        return QVariant(QString::fromUtf8(text, size));
    }
    }
}

} // namespace

namespace {
// The statement of an executed forward-only SQLite query standing on its first row, nullptr when the
// query cannot be read from its statement.
sqlite3_stmt *statementOf(QSqlQuery &query, int columns)
{
    const QSqlResult *result = query.result();
    // Forward-only matters because the rows are then stepped here rather than through the driver's
    // row cache.
    if (!result || !query.isForwardOnly() || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    // Under other precision policies the driver converts numbers in ways valueAt does not
    // reproduce, so those queries take the fallback.
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return nullptr;
    const QVariant handle = result->handle();
    // The Qt SQLite driver exposes its statement in the handle under this type name; any other
    // handle is not cast.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.data());
    // The driver steps to the first row when it executes; only then are the rows read here.
    if (!stmt || sqlite3_data_count(stmt) != columns || sqlite3_column_count(stmt) != columns)
        return nullptr;
    return stmt;
}

// Steps through the rest of the rows, `row` reading each, and leaves the statement reset.
void stepRows(sqlite3_stmt *stmt, const std::function<void()> &row, QSqlError *error)
{
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        // The callback runs before the first step because the statement already stands on the
        // first row.
        row();
        rc = sqlite3_step(stmt);
    }
    // Any result other than SQLITE_DONE ends the loop as an error, built from the connection's
    // last error message and code.
    if (rc != SQLITE_DONE && error) {
        sqlite3 *db = sqlite3_db_handle(stmt);
        *error = QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                           QSqlError::ConnectionError, QString::number(sqlite3_errcode(db)));
    }
    sqlite3_reset(stmt);
}
} // namespace

void read(QSqlQuery &query, int columns, const std::function<void(QList<QVariant> &&)> &row, QSqlError *error)
{
    sqlite3_stmt *stmt = statementOf(query, columns);
    if (!stmt) {
        while (query.next()) {
            QList<QVariant> values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                values << query.value(c);
            row(std::move(values));
        }
        // lastError() is copied even after a clean run, so the caller then gets an empty error.
        if (error)
            *error = query.lastError();
        return;
    }
    stepRows(
        stmt,
        [&] {
            QList<QVariant> values;
            values.reserve(columns);
            for (int i = 0; i < columns; ++i)
                values.append(valueAt(stmt, i));
            row(std::move(values));
        },
        error);
}

bool readCells(QSqlQuery &query, int columns, const std::function<void(const Cell *cells)> &row, QSqlError *error)
{
    sqlite3_stmt *stmt = statementOf(query, columns);
    if (!stmt)
        return false;
    // One cell buffer, holding 32 cells inline before it moves to the heap, is reused for every
    // row. Text and blob pointers point into SQLite's memory and stay valid only until the next
    // step.
    QVarLengthArray<Cell, 32> cells(columns);
    stepRows(
        stmt,
        [&] {
            for (int i = 0; i < columns; ++i) {
                Cell &c = cells[i];
                // Only the fields that match the cell's kind are written, so the other fields can
                // still hold values from an earlier row; readers must go by kind.
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    c.kind = Cell::Kind::Whole;
                    c.whole = sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_FLOAT:
                    c.kind = Cell::Kind::Real;
                    c.real = sqlite3_column_double(stmt, i);
                    break;
                case SQLITE_NULL:
                    c.kind = Cell::Kind::Null;
                    break;
                case SQLITE_BLOB:
                    c.kind = Cell::Kind::Blob;
                    c.data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                    c.size = sqlite3_column_bytes(stmt, i);
                    break;
                default:
                    c.kind = Cell::Kind::Text;
                    c.data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                    c.size = sqlite3_column_bytes(stmt, i);
                }
            }
            row(cells.constData());
        },
        error);
    return true;
}

} // namespace DataSetRowReader
