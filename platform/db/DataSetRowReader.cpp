#include "platform/db/DataSetRowReader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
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

bool read(QSqlQuery &query, int columns, const std::function<void(QList<QVariant> &&)> &row, QSqlError *error)
{
    const QSqlResult *result = query.result();
    if (!result || !query.isForwardOnly() || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return false;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return false;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.data());
    // The driver steps to the first row when it executes; only then are the rows read here.
    if (!stmt || sqlite3_data_count(stmt) != columns || sqlite3_column_count(stmt) != columns)
        return false;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        QList<QVariant> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.append(valueAt(stmt, i));
        row(std::move(values));
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE && error) {
        sqlite3 *db = sqlite3_db_handle(stmt);
        *error = QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                           QSqlError::ConnectionError, QString::number(sqlite3_errcode(db)));
    }
    sqlite3_reset(stmt);
    return true;
}

} // namespace DataSetRowReader
