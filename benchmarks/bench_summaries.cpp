// The summaries of the reports window on a database of 1,000,000 notes and 5,000,000 lines: each summary
// of one year through the window's own statements and data sets against SQLite stepping the same
// statement, then each tab at the window as the clerk waits for it against the tab's summary statement.
// Build: cmake --build build --target bench_summaries; run: build/benchmarks/bench_summaries
// The database is generated once under build/benchmarks/cache and reused.
#include "benchmarks/LargeProgram.h"
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/SaleReport.h"
#include "delivery/SummaryQueries.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LargeProgram program;
    if (!program.ok())
        return 1;
    const QString file = program.file();
    const int passes = 3;
    SummaryQueries::Filter year;
    year.from = QDate(2025, 1, 1);
    year.to = QDate(2025, 12, 31);
    const char *names[] = {"customer",         "product",          "salesman",     "vehicle",
                           "customer by year", "salesman by year", "daily profit", "monthly profit"};

    std::printf("Summaries of 2025 on %d notes / %d lines (best of %d):\n", LargeSalesDb::kNotes,
                LargeSalesDb::kNotes * LargeSalesDb::kLinesPerNote, passes);
    std::printf("  %-18s %8s %10s %10s %7s\n", "summary", "rows", "sqlite ms", "ours ms", "ratio");
    double worstRatio = 0;
    for (int s = 0; s < SummaryQueries::kSummaryCount; ++s) {
        const SummaryQueries::Statement st = SummaryQueries::summary(SummaryQueries::Summary(s), year);
        double raw = 1e12, ours = 1e12;
        qint64 checksum = 0, rows = 0;
        DataSet ds(Database::con1());
        for (int p = 0; p < passes; ++p) {
            raw = std::min(raw, RawSqlite::pass(file, st.sql, st.binds, true, &checksum, &rows));
            const auto t = Timer::now();
            ds.close();
            ds.open(st.sql, st.binds);
            ours = std::min(ours, msSince(t));
        }
        if (ds.recordCount() != rows) {
            std::fprintf(stderr, "%s: %d rows against SQLite's %lld\n", names[s], ds.recordCount(), rows);
            return 2;
        }
        worstRatio = std::max(worstRatio, ours / raw);
        std::printf("  %-18s %8lld %10.1f %10.1f %7.2f\n", names[s], rows, raw, ours, ours / raw);
    }
    std::printf("  worst ratio %.2f (target <= 1.5)\n", worstRatio);

    // The window as the clerk waits for it: a tab switch until the tab is painted with its summary, note
    // list and detail grid filled (first page and footer totals), beside SQLite stepping that tab's summary
    // statement in the same run.
    TFSaleXSD_Report window(nullptr);
    window.findChild<QDateEdit *>("DateTimePicker1")->setDate(year.from);
    window.findChild<QDateEdit *>("DateTimePicker2")->setDate(year.to);
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    auto switchTo = [&](int s) {
        // From another tab, so that the switch runs the tab as a click on it does.
        window.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(s == 0 ? 1 : 0);
        QApplication::processEvents();
        const auto t = Timer::now();
        window.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(s);
        window.repaint();
        QApplication::processEvents();
        return msSince(t);
    };
    std::printf("A tab as the clerk waits for it (chosen until painted: summary, note list, first page of the "
                "detail list and its footer) against its summary statement alone in SQLite (best of %d):\n",
                passes);
    std::printf("  %-18s %9s %14s %14s %7s\n", "tab", "lines", "tab shown ms", "statement ms", "ratio");
    double worstTab = 0;
    for (int s = 0; s < SummaryQueries::kSummaryCount; ++s) {
        // The tab and its statement alone take turns, so that a busy moment of the machine falls on both.
        const SummaryQueries::Statement st = SummaryQueries::summary(SummaryQueries::Summary(s), year);
        double shown = 1e12, raw = 1e12;
        qint64 checksum = 0;
        for (int p = 0; p < passes; ++p) {
            raw = std::min(raw, RawSqlite::pass(file, st.sql, st.binds, true, &checksum));
            shown = std::min(shown, switchTo(s));
        }
        const QString lines = window.detailGrid()->footerText(0, window.detailGrid()->findColumn("OrderDate"));
        worstTab = std::max(worstTab, shown / raw);
        std::printf("  %-18s %9s %14.1f %14.1f %7.2f\n", names[s], qPrintable(lines), shown, raw, shown / raw);
    }
    std::printf("  worst tab ratio %.2f (target <= 1.2)\n", worstTab);
    return 0;
}
