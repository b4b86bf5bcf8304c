// The summaries of the reports window on a database of 1,000,000 notes and 5,000,000 lines: each summary
// of one year through the window's own statements and data sets against SQLite stepping the same
// statement, then the window itself running each tab (summary plus the detail list of its first row).
// Build: cmake --build build --target bench_summaries; run: build/benchmarks/bench_summaries
// The database is generated once under build/benchmarks/cache and reused.
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/SaleReport.h"
#include "delivery/SummaryQueries.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    const QString file = LargeSalesDb::ensure(&error);
    if (file.isEmpty()) {
        std::fprintf(stderr, "cannot build the large database: %s\n", qPrintable(error));
        return 1;
    }
    if (!RawSqlite::available()) {
        std::fprintf(stderr, "libsqlite3 not found\n");
        return 1;
    }
    QTemporaryDir folder;
    AppPaths::setProgramDir(folder.path() + QLatin1Char('/'));
    AppPaths::setSystemDir(folder.path() + QLatin1Char('/'));
    AppPaths::setTempDir(folder.path() + QLatin1Char('/'));
    Clock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0))));
    ScriptedMessageService::installNew();
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = QStringLiteral("admin");
    ctx.CurUserName = QStringLiteral("系统管理员");
    ctx.IsSuperUser = true;
    if (!Database::open(Database::kCon1, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int passes = 3;
    SummaryQueries::Filter year;
    year.from = QDate(2025, 1, 1);
    year.to = QDate(2025, 12, 31);
    const char *names[] = {"customer", "product", "salesman", "vehicle", "customer by year", "salesman by year",
                           "daily profit", "monthly profit"};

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

    // The window: each tab with its detail list, as a user selects it.
    TFSaleXSD_Report window(nullptr);
    window.DateTimePicker1->setDate(year.from);
    window.DateTimePicker2->setDate(year.to);
    std::printf("The window running each tab (summary and first row's details, best of %d):\n", passes);
    for (int s = 0; s < SummaryQueries::kSummaryCount; ++s) {
        window.RzPageControl2->setCurrentIndex(s);
        double best = 1e12;
        for (int p = 0; p < passes; ++p) {
            const auto t = Timer::now();
            window.runStatistics();
            best = std::min(best, msSince(t));
        }
        std::printf("  %-18s %10.1f ms\n", names[s], best);
    }
    return 0;
}
