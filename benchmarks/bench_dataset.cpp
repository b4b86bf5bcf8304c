// Opens a 100,000-row, 30-column data set into the grid model, walks it and scrolls through it, and
// compares the opening with the time SQLite itself needs to step through the same query.
// Build: cmake --build build --target bench_dataset; run: build/benchmarks/bench_dataset [rows]
#include "benchmarks/RawSqlite.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

using RawSqlite::Clock;
using RawSqlite::msSince;

// Reads the resident set size from /proc/self/statm: the second field counts resident pages,
// scaled here by the page size in KiB (25,000 pages of 4,096 bytes give 100,000 KB). Returns 0
// when the file cannot be opened or has fewer than two fields.
long rssKb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A first argument that is not a number makes atoi give 0 rows; the walk's total then stays 0
    // and the run ends with code 3.
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int passes = 5;
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.db");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(file);
    if (!db.open())
        return 1;

    // 30 columns: key, 11 texts, 10 reals, 4 integers, 4 date-times, in the mix of the note tables.
    QStringList cols{"sid INTEGER PRIMARY KEY AUTOINCREMENT"}, names, marks;
    // The column order fixes the indexes used below: sid is 0, t0..t10 are 1 to 11, r0..r9 are 12
    // to 21, i0..i3 are 22 to 25, and d0..d3 are 26 to 29.
    for (int i = 0; i < 11; ++i)
        names << QString("t%1").arg(i), cols << names.last() + " TEXT COLLATE NOCASE";
    for (int i = 0; i < 10; ++i)
        names << QString("r%1").arg(i), cols << names.last() + " REAL";
    for (int i = 0; i < 4; ++i)
        names << QString("i%1").arg(i), cols << names.last() + " INTEGER";
    for (int i = 0; i < 4; ++i)
        names << QString("d%1").arg(i), cols << names.last() + " TEXT";
    for (int i = 0; i < names.size(); ++i)
        marks << "?";
    QSqlQuery q(db);
    q.exec("CREATE TABLE Big(" + cols.join(", ") + ")");
    q.exec("BEGIN");
    q.prepare("INSERT INTO Big(" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    // All rows are inserted in one transaction opened above. Row r gets reals r*1.25+i, so r3 is
    // always at least 3 and the walk's total is positive whenever any row exists.
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 11; ++i)
            q.addBindValue(QString("客户%1-文本%2-ABC").arg(r).arg(i));
        for (int i = 0; i < 10; ++i)
            q.addBindValue(r * 1.25 + i);
        // i0 is always -1 and the other three are r % 7, so i3 cycles through 0..6.
        for (int i = 0; i < 4; ++i)
            q.addBindValue(i == 0 ? -1 : r % 7);
        for (int i = 0; i < 4; ++i)
            q.addBindValue(
                QString("2024-%1-%2 10:20:30").arg(1 + r % 12, 2, 10, QChar('0')).arg(1 + r % 28, 2, 10, QChar('0')));
        if (!q.exec()) {
            fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    q.exec("COMMIT");
    q.finish();

    // Ordering by sid keeps the raw SQLite passes and the DataSet stepping the same rows in insert
    // order.
    const char *sql = "select * from Big order by sid";
    if (!RawSqlite::available()) {
        fprintf(stderr, "libsqlite3 not found\n");
        return 1;
    }
    double stepOnly = 1e9, stepRead = 1e9, open = 1e9, walk = 1e9, scroll = 1e9, sortText = 1e9, filter = 1e9,
           locate = 1e9;
    qint64 checksum = 0;
    long rssDelta = 0;
    // Every figure keeps the minimum over the passes, so a single slow pass does not count.
    for (int p = 0; p < passes; ++p) {
        stepOnly = std::min(stepOnly, RawSqlite::pass(file, sql, {}, false, &checksum));
        stepRead = std::min(stepRead, RawSqlite::pass(file, sql, {}, true, &checksum));

        DataSet ds(db);
        DataSetModel model(&ds);
        // Only the growth across open() is measured, and the largest growth over the passes is
        // kept as the memory the rows hold.
        const long rssBefore = rssKb();
        auto t = Clock::now();
        ds.open(sql);
        open = std::min(open, msSince(t));
        rssDelta = std::max(rssDelta, rssKb() - rssBefore);
        if (model.rowCount() != rows)
            return 2;

        t = Clock::now();
        double total = 0;
        for (ds.first(); !ds.eof(); ds.next())
            total += ds.fieldByName("r3")->asDouble();
        walk = std::min(walk, msSince(t));

        // A grid page of 30 rows at 2,000 scroll positions, every column painted.
        t = Clock::now();
        qint64 chars = 0;
        for (int pos = 0; pos < 2000; ++pos) {
            // The product is taken in 64 bits so large row counts cannot overflow int. Tops run
            // evenly from 0 towards rows-30; for 100,000 rows, pos 1000 gives 1000*99970/2000 =
            // 49985.
            const int top = int((qint64(pos) * (rows - 30)) / 2000);
            for (int r = top; r < top + 30; ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    chars += model.data(model.index(r, c)).toString().size();
        }
        scroll = std::min(scroll, msSince(t));

        t = Clock::now();
        ds.sort("t3");
        sortText = std::min(sortText, msSince(t));
        t = Clock::now();
        // Column 25 is i3, so the filter keeps the rows with r % 7 == 3: 14,286 of 100,000.
        ds.setFilter([](const DataSetRow &r) { return r.value(25).toLongLong() == 3; });
        filter = std::min(filter, msSince(t));
        t = Clock::now();
        // The stored text ends in "ABC" but the search ends in "abc", so only a case-insensitive
        // match finds it.
        ds.locate("t5", QString("客户%1-文本5-abc").arg(rows - 10), DataSet::CaseInsensitive);
        locate = std::min(locate, msSince(t));
        if (total <= 0 || chars <= 0)
            return 3;
    }
    printf("rows %d, columns %d, best of %d passes\n", rows, int(names.size()) + 1, passes);
    printf("  sqlite3 step only                  %8.1f ms\n", stepOnly);
    printf("  sqlite3 step + read every column   %8.1f ms\n", stepRead);
    printf("  DataSet open (grid model attached) %8.1f ms   ratio to step+read %.2f, to step only %.2f\n", open,
           open / stepRead, open / stepOnly);
    printf("  walk first..eof reading a field    %8.1f ms\n", walk);
    printf("  2000 grid pages of 30x30 cells     %8.1f ms\n", scroll);
    printf("  sort on a text column              %8.1f ms\n", sortText);
    printf("  filter on an integer column        %8.1f ms\n", filter);
    printf("  locate near the end (filtered)     %8.1f ms\n", locate);
    // The growth in KB is turned into bytes and divided by the row count to give the bytes held
    // per row.
    printf("  memory held by the rows            %8.1f MB (%.0f bytes per row)\n", rssDelta / 1024.0,
           rssDelta * 1024.0 / rows);
    return 0;
}
