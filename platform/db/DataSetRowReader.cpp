#include "platform/db/DataSetRowReader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DataSetRowReader {
namespace {

struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The texts met in one column. A text that comes again down the column (a unit, a payment method, a
// category) is shared instead of made again; a column whose texts hardly repeat stops being looked at.
class ColumnTexts
{
public:
    QString text(const char *data, int size)
    {
        if (m_off)
            return QString::fromUtf8(data, size);
        const std::string_view key(data, size_t(size));
        ++m_lookups;
        if (const auto it = m_seen.find(key); it != m_seen.end()) {
            ++m_hits;
            return it->second;
        }
        QString s = QString::fromUtf8(data, size);
        if (m_seen.size() < kKept)
            m_seen.emplace(std::string(key), s);
        if (m_lookups == kTrial && m_hits * 2 < m_lookups) {
            m_off = true;
            m_seen.clear();
        }
        return s;
    }

private:
    static constexpr size_t kKept = 256;
    static constexpr int kTrial = 512;
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> m_seen;
    int m_lookups = 0, m_hits = 0;
    bool m_off = false;
};

QVariant valueAt(sqlite3_stmt *stmt, int i, ColumnTexts &texts)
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
        return QVariant(texts.text(text, size));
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
    std::vector<ColumnTexts> texts(static_cast<size_t>(columns));
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        QList<QVariant> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.append(valueAt(stmt, i, texts[size_t(i)]));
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
