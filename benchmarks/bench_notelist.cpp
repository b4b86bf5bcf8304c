// The note window on a database of 1,000,000 notes and 5,000,000 lines (or the number of notes given as the
// argument: 100k, 5M ...): opening the list for one month
// with the window's own query against SQLite stepping the same statement, moving between notes (line
// reload), and drawing a note number that never restarts.
// Build: cmake --build build --target bench_notelist; run: build/benchmarks/bench_notelist
// The database is generated once under build/benchmarks/cache (about a minute) and reused.
#include "benchmarks/LargeProgram.h"
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/MachineLoad.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NoteListQuery.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "shell/BillNumbering.h"

#include <QApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
// The processor time the calling thread has used, in ms: what a move costs the window, beside how long
// the clerk waits for it on a machine that others share.
double threadCpuMs()
{
    // clock_gettime fills seconds and nanoseconds. For example, 2 s and 500,000,000 ns give 2000 +
    // 500 = 2500 ms.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // notesArgument returning 0 means the argument was not understood, which leads to the usage
    // text and exit code 4.
    const int size = argc > 1 ? LargeSalesDb::notesArgument(QString::fromLocal8Bit(argv[1])) : LargeSalesDb::kNotes;
    if (size == 0) {
        std::fprintf(stderr, "usage: %s [notes], notes as 100k, 1M or 5M (at most 10M)\n", argv[0]);
        return 4;
    }
    LargeProgram program(LargeProgram::Data::Shared, size);
    if (!program.ok())
        return 1;
    const QString file = program.file();
    const int passes = 5;

    // --- the list of one month -------------------------------------------------------------------------
    NoteListQuery::Conditions month;
    // Fixed at 14 December 2026: order dates within that month and make dates within that year, so
    // every run lists the same notes.
    month.orderDates = PeriodRange::range(PeriodRange::Period::ThisMonth, QDate(2026, 12, 14));
    month.makeDates = PeriodRange::range(PeriodRange::Period::ThisYear, QDate(2026, 12, 14));
    const NoteListQuery::Statement st = NoteListQuery::build(month);
    // The best of the passes, not the median. rows from these passes is the count the window's
    // list must match further down.
    double raw = 1e9;
    qint64 checksum = 0, rows = 0;
    for (int p = 0; p < passes; ++p)
        raw = std::min(raw, RawSqlite::pass(file, st.sql, st.binds, true, &checksum, &rows));
    // The bound: the same rows through whichever date index serves them best.
    double best = 1e9;
    // In SQLite a unary + before a column keeps an index from serving it. Each forced variant
    // names one date index after the table and strips the + so that index can be used. best is the
    // fastest of both indexes over all passes, the bound printed for the statement.
    for (const char *index : {"xsfh_orderdate", "xsfh_makedate"}) {
        QString forced = st.sql;
        forced.replace(QStringLiteral("from xsfh as a"), QStringLiteral("from xsfh as a indexed by %1").arg(index));
        forced.replace(QStringLiteral("+a."), QStringLiteral("a."));
        for (int p = 0; p < passes; ++p)
            best = std::min(best, RawSqlite::pass(file, forced, st.binds, true, &checksum));
    }

    // The constructor is timed alone; its figure is printed as the window's creation, first list
    // included.
    auto created = Timer::now();
    TFSaleXSD window(nullptr);
    const double create = msSince(created);
    double list = 1e9;
    // act_cxExecute runs five times and the fastest is kept.
    for (int p = 0; p < passes; ++p) {
        const auto t = Timer::now();
        window.act_cxExecute();
        list = std::min(list, msSince(t));
    }
    // The window must list exactly as many notes as SQLite returned; otherwise the program exits
    // with code 2.
    if (window.Qry_Xsfh()->recordCount() != rows) {
        std::fprintf(stderr, "the window listed %d notes, SQLite %lld\n", window.Qry_Xsfh()->recordCount(), rows);
        return 2;
    }

    // --- moving between notes --------------------------------------------------------------------------
    DataSet *notes = window.Qry_Xsfh();
    // At most 1000 moves, and fewer when the month lists fewer notes.
    const int moves = std::min(1000, notes->recordCount());
    double total = 0, worst = 0, worstCpu = 0, cpuOfWorst = 0;
    std::vector<double> times;
    for (int i = 0; i < moves; ++i) {
        // Steps of 7919 modulo the count scatter the rows, taken in 64 bits. With 30,000 notes, i
        // = 5 gives 39,595 mod 30,000 = 9,595.
        const int row = int((qint64(i) * 7919) % notes->recordCount());
        // The processor clock is read outside the wall-clock interval, so the wall-clock figure
        // covers only setCurrentRow.
        const double c = threadCpuMs();
        const auto t = Timer::now();
        notes->setCurrentRow(row);
        const double ms = msSince(t);
        const double cpu = threadCpuMs() - c;
        total += ms;
        // Tested before worst is raised, so cpuOfWorst belongs to the move that set the latest
        // strictly greater wall-clock worst. worstCpu is an independent maximum.
        if (ms > worst)
            cpuOfWorst = cpu;
        worst = std::max(worst, ms);
        worstCpu = std::max(worstCpu, cpu);
        times.push_back(ms);
        // Every move must reload exactly kLinesPerNote lines, or the program exits with code 3.
        if (window.qry_xsfh_content()->recordCount() != LargeSalesDb::kLinesPerNote)
            return 3;
    }
    // The raw read uses the code of the row current after the last move.
    double rawLines = 1e9;
    qint64 lineRows = 0;
    for (int p = 0; p < passes; ++p)
        rawLines =
            std::min(rawLines, RawSqlite::pass(file,
                                               QStringLiteral("select * from xsfh_content where mainform = ? "
                                                              "order by sid"),
                                               {notes->value(QStringLiteral("code"))}, true, &checksum, &lineRows));

    // --- drawing a number in each restart mode ---------------------------------------------------------
    QSqlQuery q(Database::con1());
    // The present mode of setting 1012 is read so it can be written back; with no row it becomes
    // an empty string.
    q.exec(QStringLiteral("Select A_Value From DataBaseInfo Where ID = 1012"));
    const QString mode = q.next() ? q.value(0).toString() : QString();
    q.finish();
    struct Draw
    {
        const char *name;
        QString mode;
        double ms = 1e9;
        QString code;
    };
    // Each entry writes its mode, "1", "2" or "3", into setting 1012 before its draws.
    Draw draws[] = {{"never restarts", QStringLiteral("1")},
                    {"monthly restart", QStringLiteral("2")},
                    {"daily restart", QStringLiteral("3")}};
    for (Draw &d : draws) {
        QSqlQuery set(Database::con1());
        set.prepare(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = 1012"));
        set.addBindValue(d.mode);
        set.exec();
        // Twenty draws per mode keep the fastest time. The shown code is that of the last draw, or
        // its error text.
        for (int p = 0; p < 20; ++p) {
            const auto t = Timer::now();
            const auto r = BillNumbering::draw(Database::con1(), QStringLiteral("1012"), QStringLiteral("A"),
                                               QStringLiteral("xsfh"), QDate(2026, 12, 14));
            d.ms = std::min(d.ms, msSince(t));
            d.code = r.ok ? r.code : r.error;
        }
    }
    // Written back after all modes, so the database keeps the mode it had before.
    QSqlQuery restore(Database::con1());
    restore.prepare(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = 1012"));
    restore.addBindValue(mode);
    restore.exec();
    // The two raw figures printed with the draws: one step of the code index to the greatest code,
    // and a full read of every code.
    double lowest = 1e9, everyCode = 1e9;
    for (int p = 0; p < passes; ++p) {
        lowest =
            std::min(lowest, RawSqlite::pass(file, QStringLiteral("select code from xsfh order by code desc limit 1"),
                                             {}, true, &checksum));
        everyCode =
            std::min(everyCode, RawSqlite::pass(file, QStringLiteral("select code from xsfh"), {}, true, &checksum));
    }

    std::printf("Note list on %d notes / %d lines, one month = %lld notes (best of %d), %s:\n", size,
                size * LargeSalesDb::kLinesPerNote, rows, passes, qPrintable(MachineLoad::text()));
    std::printf("  sqlite3 step + read, best plan      %8.1f ms\n", best);
    std::printf("  sqlite3 step + read, same statement  %8.1f ms   ratio %.2f (target <= 1.3, %s)\n", raw, raw / best,
                MachineLoad::kUnderLoad);
    std::printf("  window query (list + lines)         %8.1f ms   ratio %.2f (target <= 2, %s)\n", list, list / raw,
                MachineLoad::kUnderLoad);
    std::printf("  window created (first list)         %8.1f ms\n", create);
    std::printf("Moving between notes (%d moves):\n", moves);
    // Sorted so that index size/2 is the median and size*99/100 the 99th percentile, for example
    // 500 and 990 with 1000 moves.
    std::sort(times.begin(), times.end());
    std::printf("  line reload average                 %8.2f ms (target < 10, %s)\n", total / moves,
                MachineLoad::kQuiet);
    std::printf("  median %.2f ms, 99th percentile %.2f ms, worst %.2f ms (target <= 50, %s); processor time of "
                "the window's thread in the worst move %.2f ms, in the costliest move %.2f ms\n",
                times[times.size() / 2], times[times.size() * 99 / 100], worst, MachineLoad::kQuiet, cpuOfWorst,
                worstCpu);
    std::printf("  sqlite3 step + read of one note     %8.2f ms\n", rawLines);
    std::printf("Note number draw (target < 5 ms in every mode, %s):\n", MachineLoad::kQuiet);
    for (const Draw &d : draws)
        std::printf("  %-16s %-22s %8.2f ms\n", d.name, qPrintable(d.code), d.ms);
    std::printf("  sqlite3 one index step (with schema load) %6.2f ms\n", lowest);
    std::printf("  sqlite3 reading every code          %8.1f ms (what a draw cost before)\n", everyCode);
    return 0;
}
