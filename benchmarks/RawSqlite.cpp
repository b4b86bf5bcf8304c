/*
 * Times SQL on SQLite directly, without Qt's driver, by loading libsqlite3 at run time. api()
 * fills one table of function pointers on first use, and available() reports whether the required
 * entries were found. insertAll, run and readEach each open their own connection on the file and
 * prepare one statement. For each list of parameters they bind, step to the end and reset, then
 * finalize and close. The timed calls start their clock after the open and stop it before the
 * close. KeptRows stores read rows in three blocks of address space reserved up front.
 */
#include "benchmarks/RawSqlite.h"

#include <QStringDecoder>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/mman.h>
#include <time.h>
#include <vector>

namespace RawSqlite {
// A connection used by one thread at a time, as the program's are (Qt's driver opens its connections
// without SQLite's mutexes): every call on it would otherwise take and give back the connection's lock.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;
namespace {
// Every pointer has the exact type of its sqlite3.h declaration, so calls through it are
// type-checked as if linked.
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
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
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
        // Only this library name is tried; when it is absent, every pointer stays null and ok
        // stays false.
        void *h = dlopen("libsqlite3.so.0", RTLD_NOW);
        if (!h)
            return;
// For example, SYM(step) looks up "sqlite3_step" and stores the result in step.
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
        SYM(column_text);
        SYM(column_bytes);
        SYM(column_bytes16);
        SYM(bind_text16);
        SYM(bind_int64);
        SYM(bind_double);
        SYM(bind_null);
        SYM(reset);
        SYM(exec);
#undef SYM
        ok = open_v2 && prepare16_v2 && step && column_text16 && column_text && column_bytes && bind_text16;
    }
};

Api &api()
{
    // A function-local static, so the library is loaded once, on the first call from any function
    // here.
    static Api a;
    return a;
}
} // namespace

bool available() { return api().ok; }

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // CPU time of the whole process, all threads, in milliseconds.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

namespace {
// Parameters are numbered from 1. A null QVariant binds NULL; a double binds as real; an int or
// long long binds as integer; anything else binds as its toString() text. The text is passed as
// UTF-16 with a byte length of two per unit, and SQLITE_TRANSIENT makes SQLite copy it before the
// temporary string goes away.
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
    // Opened read-write without the create flag, so the file must already exist.
    s.open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | kOneThread, nullptr);
    const auto t = Clock::now();
    // One immediate transaction covers all rows, so the time measures the inserts and a single
    // commit.
    s.exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    s.prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    // One prepared statement serves every row; each row rebinds all of its parameters after the
    // reset.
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
// Skip only counts rows. Utf16BySqlite has SQLite convert each text to UTF-16. Utf16Decoded
// decodes the UTF-8 text with QStringDecoder. Utf16Kept stores every value in a KeptRows.
enum class Values { Skip, Utf16BySqlite, Utf16Decoded, Utf16Kept };

// Steps `st` to its end, reading every column as `values` says (into `kept` for Utf16Kept).
void stepAll(Api &s, sqlite3_stmt *st, Values values, qint64 &sum, qint64 &count, KeptRows *kept)
{
    const int n = s.column_count(st);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The buffer grows to the longest text met and is reused for every later one.
    std::vector<QChar> buffer(256);
    while (s.step(st) == SQLITE_ROW) {
        ++count;
        if (values == Values::Skip)
            continue;
        if (values == Values::Utf16Kept) {
            for (int i = 0; i < n; ++i) {
                switch (s.column_type(st, i)) {
                case SQLITE_INTEGER:
                    kept->addWhole(s.column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    kept->addReal(s.column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    kept->addText(reinterpret_cast<const char *>(s.column_text(st, i)), s.column_bytes(st, i));
                    break;
                default:
                    kept->addNull();
                }
            }
            continue;
        }
        for (int i = 0; i < n; ++i) {
            switch (s.column_type(st, i)) {
            case SQLITE_INTEGER:
                sum += s.column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                sum += qint64(s.column_double(st, i));
                break;
            case SQLITE_TEXT:
                if (values == Values::Utf16BySqlite) {
                    // The text16 call makes SQLite produce UTF-16, and the checksum gains its byte
                    // count. For example, "abc" adds 6.
                    s.column_text16(st, i);
                    sum += s.column_bytes16(st, i);
                } else {
                    const auto *text = reinterpret_cast<const char *>(s.column_text(st, i));
                    const int bytes = s.column_bytes(st, i);
                    // A text never has more UTF-16 units than UTF-8 bytes.
                    if (size_t(bytes) > buffer.size())
                        buffer.resize(size_t(bytes));
                    // Adds the number of UTF-16 units decoded; "abc" adds 3.
                    sum += utf8.appendToBuffer(buffer.data(), QByteArrayView(text, bytes)) - buffer.data();
                }
                break;
            default:
                break;
            }
        }
    }
}

// checksum and rows may be null. kept must be given whenever values is Utf16Kept.
double run(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun, Values values,
           qint64 *checksum, qint64 *rows, KeptRows *kept = nullptr)
{
    Api &s = api();
    sqlite3 *db = nullptr;
    s.open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | kOneThread, nullptr);
    const auto t = Clock::now();
    sqlite3_stmt *st = nullptr;
    s.prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    qint64 sum = 0, count = 0;
    for (const QVariantList &binds : bindsPerRun) {
        bindAll(s, st, binds);
        stepAll(s, st, values, sum, count, kept);
        s.reset(st);
    }
    s.finalize(st);
    const double ms = msSince(t);
    s.close(db);
    if (checksum)
        *checksum = values != Values::Skip ? sum : count;
    if (rows)
        *rows = count;
    return ms;
}
} // namespace

double passEach(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun, bool readValues,
                qint64 *checksum, qint64 *rows)
{
    return run(file, sql, bindsPerRun, readValues ? Values::Utf16BySqlite : Values::Skip, checksum, rows);
}

double passDecoding(const QString &file, const QString &sql, const QVariantList &binds, qint64 *checksum, qint64 *rows)
{
    return run(file, sql, {binds}, Values::Utf16Decoded, checksum, rows);
}

namespace {
// Address room for each block of kept rows: reserved, not given, until written.
constexpr size_t kKeptRoom = size_t(1) << 30;
} // namespace

KeptRows::KeptRows()
{
    for (Block *b : {&m_text, &m_cells, &m_wide}) {
        // MAP_NORESERVE reserves address space without committing memory, and pages become real
        // only when first written.
        void *room =
            mmap(nullptr, kKeptRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (room == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only a hint for huge pages, used where the system headers define it.
        madvise(room, kKeptRoom, MADV_HUGEPAGE);
#endif
        b->start = static_cast<char *>(room);
    }
}

KeptRows::~KeptRows()
{
    for (Block *b : {&m_text, &m_cells, &m_wide})
        munmap(b->start, kKeptRoom);
}

qint64 KeptRows::bytes() const { return qint64(m_text.used + m_cells.used + m_wide.used); }

// A whole number in [0, 2^31) goes straight into a 4-byte cell, so 5 is stored as 5. Anything
// else, such as -1, is stored as 8 bytes in the wide block, and its cell holds that block's
// offset.
void KeptRows::addWhole(qint64 whole)
{
    if (whole >= 0 && whole < (qint64(1) << 31))
        addCell(quint32(whole));
    else
        addWide(&whole);
}

void KeptRows::addReal(double real) { addWide(&real); }

// The cell records where the text starts in the text block. Six ASCII bytes reserve 12 bytes and
// fill all 12. Six bytes of two three-byte characters write only 2 units, 4 bytes, so the other 8
// are given back.
void KeptRows::addText(const char *utf8, int bytes)
{
    addCell(quint32(m_text.used));
    // A text never has more UTF-16 units than UTF-8 bytes: room for that, and only what was written kept.
    auto *to = reinterpret_cast<QChar *>(take(m_text, size_t(bytes) * sizeof(QChar)));
    const size_t written = size_t(m_utf8.appendToBuffer(to, QByteArrayView(utf8, bytes)) - to) * sizeof(QChar);
    m_text.used -= size_t(bytes) * sizeof(QChar) - written;
}

// A bump allocation: it throws length_error instead of writing past the reserved room.
char *KeptRows::take(Block &b, size_t bytes)
{
    if (b.used + bytes > kKeptRoom)
        throw std::length_error("the rows kept pass the room reserved for them (RawSqlite::kKeptRoom)");
    char *at = b.start + b.used;
    b.used += bytes;
    return at;
}

void KeptRows::addCell(quint32 value) { std::memcpy(take(m_cells, sizeof value), &value, sizeof value); }

// The cell gets the offset in the wide block, followed by the 8 bytes of the integer or double.
void KeptRows::addWide(const void *value)
{
    addCell(quint32(m_wide.used));
    std::memcpy(take(m_wide, 8), value, 8);
}

double passKept(const QString &file, const QString &sql, const QVariantList &binds, KeptRows &into, qint64 *rows)
{
    return run(file, sql, {binds}, Values::Utf16Kept, nullptr, rows, &into);
}

// No time is taken here. Each row becomes a fresh QVariantList of integers, doubles, strings or
// nulls, which is handed to the callback before the next step.
void readEach(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun,
              const std::function<void(const QVariantList &values)> &row)
{
    Api &s = api();
    sqlite3 *db = nullptr;
    s.open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | kOneThread, nullptr);
    sqlite3_stmt *st = nullptr;
    s.prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    const int n = s.column_count(st);
    for (const QVariantList &binds : bindsPerRun) {
        bindAll(s, st, binds);
        while (s.step(st) == SQLITE_ROW) {
            QVariantList values;
            values.reserve(n);
            for (int i = 0; i < n; ++i) {
                switch (s.column_type(st, i)) {
                case SQLITE_INTEGER:
                    values.append(QVariant(qint64(s.column_int64(st, i))));
                    break;
                case SQLITE_FLOAT:
                    values.append(QVariant(s.column_double(st, i)));
                    break;
                case SQLITE_TEXT:
                    values.append(QVariant(QString::fromUtf8(reinterpret_cast<const char *>(s.column_text(st, i)),
                                                             s.column_bytes(st, i))));
                    break;
                default:
                    values.append(QVariant());
                }
            }
            row(values);
        }
        s.reset(st);
    }
    s.finalize(st);
    s.close(db);
}

// One run with one set of parameters, through passEach.
double pass(const QString &file, const QString &sql, const QVariantList &binds, bool readValues, qint64 *checksum,
            qint64 *rows)
{
    return passEach(file, sql, {binds}, readValues, checksum, rows);
}

} // namespace RawSqlite
