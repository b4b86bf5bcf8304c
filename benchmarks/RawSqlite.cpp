#include "benchmarks/RawSqlite.h"

#include <dlfcn.h>
#include <sqlite3.h>

namespace RawSqlite {
namespace {
struct Api
{
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_prepare16_v2) prepare16_v2 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_column_count) column_count = nullptr;
    decltype(&sqlite3_column_type) column_type = nullptr;
    decltype(&sqlite3_column_int64) column_int64 = nullptr;
    decltype(&sqlite3_column_double) column_double = nullptr;
    decltype(&sqlite3_column_text16) column_text16 = nullptr;
    decltype(&sqlite3_column_bytes16) column_bytes16 = nullptr;
    decltype(&sqlite3_bind_text16) bind_text16 = nullptr;
    decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&sqlite3_bind_double) bind_double = nullptr;
    decltype(&sqlite3_bind_null) bind_null = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    bool ok = false;

    Api()
    {
        void *h = dlopen("libsqlite3.so.0", RTLD_NOW);
        if (!h)
            return;
#define SYM(n) n = reinterpret_cast<decltype(n)>(dlsym(h, "sqlite3_" #n))
        SYM(open_v2);
        SYM(prepare16_v2);
        SYM(step);
        SYM(finalize);
        SYM(close);
        SYM(column_count);
        SYM(column_type);
        SYM(column_int64);
        SYM(column_double);
        SYM(column_text16);
        SYM(column_bytes16);
        SYM(bind_text16);
        SYM(bind_int64);
        SYM(bind_double);
        SYM(bind_null);
        SYM(reset);
        SYM(exec);
#undef SYM
        ok = open_v2 && prepare16_v2 && step && column_text16 && bind_text16;
    }
};

Api &api()
{
    static Api a;
    return a;
}
} // namespace

bool available() { return api().ok; }

namespace {
void bindAll(Api &s, sqlite3_stmt *st, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        if (v.isNull())
            s.bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Double)
            s.bind_double(st, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            s.bind_int64(st, i + 1, v.toLongLong());
        else {
            const QString text = v.toString();
            s.bind_text16(st, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        }
    }
}
} // namespace

double insertAll(const QString &file, const QString &sql, const QList<QVariantList> &rows)
{
    Api &s = api();
    sqlite3 *db = nullptr;
    s.open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const auto t = Clock::now();
    s.exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    s.prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    for (const QVariantList &row : rows) {
        bindAll(s, st, row);
        s.step(st);
        s.reset(st);
    }
    s.finalize(st);
    s.exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = msSince(t);
    s.close(db);
    return ms;
}

namespace {
// Steps `st` to its end; with readValues reads every column as the driver would.
void stepAll(Api &s, sqlite3_stmt *st, bool readValues, qint64 &sum, qint64 &count)
{
    const int n = s.column_count(st);
    while (s.step(st) == SQLITE_ROW) {
        ++count;
        if (!readValues)
            continue;
        for (int i = 0; i < n; ++i) {
            switch (s.column_type(st, i)) {
            case SQLITE_INTEGER:
                sum += s.column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                sum += qint64(s.column_double(st, i));
                break;
            case SQLITE_TEXT:
                s.column_text16(st, i);
                sum += s.column_bytes16(st, i);
                break;
            default:
                break;
            }
        }
    }
}
} // namespace

double passEach(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun, bool readValues,
                qint64 *checksum, qint64 *rows)
{
    Api &s = api();
    sqlite3 *db = nullptr;
    s.open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    s.prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    qint64 sum = 0, count = 0;
    for (const QVariantList &binds : bindsPerRun) {
        bindAll(s, st, binds);
        stepAll(s, st, readValues, sum, count);
        s.reset(st);
    }
    s.finalize(st);
    const double ms = msSince(t);
    s.close(db);
    if (checksum)
        *checksum = readValues ? sum : count;
    if (rows)
        *rows = count;
    return ms;
}

double pass(const QString &file, const QString &sql, const QVariantList &binds, bool readValues, qint64 *checksum,
            qint64 *rows)
{
    return passEach(file, sql, {binds}, readValues, checksum, rows);
}

} // namespace RawSqlite
