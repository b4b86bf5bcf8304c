#pragma once
#include <QString>
#include <QStringDecoder>
#include <QVariantList>
#include <chrono>
#include <functional>

// SQLite itself, reached through the library Qt's driver already loaded (no link change), so a benchmark
// can print the time SQLite alone needs beside ours.
namespace RawSqlite {

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The processor time the whole process has used (all its threads), in ms.
double processCpuMs();

// False when libsqlite3 cannot be loaded.
bool available();

// Opens `file` read-only, prepares `sql` with `binds` (texts, integers, doubles) and steps through every
// row; with readValues also reads every column as the driver would (numbers, UTF-16 text). Returns the
// milliseconds from prepare to the last step (opening the file not counted); `rows` gets the row count.
double pass(const QString &file, const QString &sql, const QVariantList &binds, bool readValues, qint64 *checksum,
            qint64 *rows = nullptr);

// The same as pass() with every value read, each text taken where SQLite holds it (UTF-8) and decoded into
// one reused UTF-16 buffer: the least a reader that keeps text as UTF-16 must do, without the copy
// sqlite3_column_text16 allocates for each text.
double passDecoding(const QString &file, const QString &sql, const QVariantList &binds, qint64 *checksum,
                    qint64 *rows = nullptr);

// Rows kept by the least a reader that holds them must do: every text decoded to UTF-16 after the last one
// in one block, a four-byte cell for every value (where its text starts, or a whole number that fits), and
// eight bytes in a third block for any other number. Each block is a fresh mapping asking for large pages,
// touched only where it is written (nothing grows or is copied); all three are given back when this goes.
class KeptRows
{
public:
    KeptRows();
    ~KeptRows();
    KeptRows(const KeptRows &) = delete;
    KeptRows &operator=(const KeptRows &) = delete;
    // The bytes written so far.
    qint64 bytes() const;

    // One value more, after the last.
    void addWhole(qint64 whole);
    void addReal(double real);
    void addText(const char *utf8, int bytes);
    void addNull() { addCell(0); }

private:
    struct Block
    {
        char *start = nullptr;
        size_t used = 0;
    };
    // `bytes` more at the end of `b`; past the room reserved a write would fault, so it stops there, saying why.
    static char *take(Block &b, size_t bytes);
    void addCell(quint32 value);
    void addWide(const void *value);

    Block m_text, m_cells, m_wide;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless}; // each text on its own
};

// The same as passDecoding(), every row kept in `into` after the rows it holds.
double passKept(const QString &file, const QString &sql, const QVariantList &binds, KeptRows &into,
                qint64 *rows = nullptr);

// Opens `file` read-only once, prepares `sql` once and steps it for each entry of `bindsPerRun` (bound,
// stepped to the end, reset), as one connection serving many small reads does. Returns the milliseconds
// from prepare to the last step of the last run; `rows` gets the row count of all runs.
double passEach(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun, bool readValues,
                qint64 *checksum, qint64 *rows = nullptr);

// As passEach(), every row's values kept as the program reads them (a whole number as qint64, a real
// number as double, text as QString, NULL as a null value) and handed to `row`.
void readEach(const QString &file, const QString &sql, const QList<QVariantList> &bindsPerRun,
              const std::function<void(const QVariantList &values)> &row);

// Opens `file` read-write and inserts every row of `rows` with `sql` (one bound value per "?": texts,
// integers, doubles, null) in one transaction. Returns the milliseconds from BEGIN to COMMIT.
double insertAll(const QString &file, const QString &sql, const QList<QVariantList> &rows);

} // namespace RawSqlite
