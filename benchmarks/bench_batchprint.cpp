// Batch printing 1,000 notes of the delivered three-part layout to PDF on a database of 1,000,000 notes:
// reading the print data, preparing the pages and writing the PDF, in pages per second (target: 200 or
// more). Beside it, SQLite stepping the same 1,000 notes' rows, the lower bound of the data step.
// Build: cmake --build build --target bench_batchprint; run: build/benchmarks/bench_batchprint
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/PrintFixups.h"
#include "shell/ReportServices.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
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
    if (file.isEmpty() || !RawSqlite::available()) {
        std::fprintf(stderr, "cannot open the large database: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    AppPaths::setProgramDir(folder.path() + QLatin1Char('/'));
    AppPaths::setSystemDir(folder.path() + QLatin1Char('/'));
    AppPaths::setTempDir(folder.path() + QLatin1Char('/'));
    ScriptedMessageService::installNew();
    LoginContext::instance().CurCompanyName = QStringLiteral("甲贸易公司");
    ReportServices::install();
    const QString reportDb = folder.path() + QStringLiteral("/Report.db");
    // The delivered Report.db the build made from the layout files.
    QFile::copy(QStringLiteral(BENCH_CACHE_DIR "/../../gen/db/Report.db"), reportDb);
    QFile::setPermissions(reportDb, QFile::ReadOwner | QFile::WriteOwner);
    if (!Database::open(Database::kCon1, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto layout = LayoutStore(reportDb).defaultLayout(LayoutStore::kClassNote, &error);
    if (!layout) {
        std::fprintf(stderr, "no delivered layout: %s\n", qPrintable(error));
        return 1;
    }
    // 1,000 notes from the middle of the database.
    QStringList codes;
    QSqlQuery q(Database::con1());
    q.exec(QStringLiteral("Select code From xsfh Where sid > 500000 Order By sid Limit 1000"));
    while (q.next())
        codes << q.value(0).toString();

    const int passes = 3;
    double best = 1e300, bestData = 1e300, bestRaw = 1e300;
    int pages = 0;
    for (int p = 0; p < passes; ++p) {
        const auto t0 = Timer::now();
        auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
        const double data = msSince(t0);
        ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
        ReportEngine engine;
        engine.loadFromBytes(layout->content, &error);
        PrintFixups::Options fix;
        fix.companyName = LoginContext::instance().CurCompanyName;
        PrintFixups::apply(engine, fix);
        if (!engine.prepare(&error) || !ReportExport::toPdf(engine.prepared(), folder.path() + "/batch.pdf", &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const double ms = msSince(t0);
        pages = engine.prepared().pageCount();
        best = std::min(best, ms);
        bestData = std::min(bestData, data);
        qint64 sum = 0;
        double raw = 0;
        for (const QString &c : codes)
            raw += RawSqlite::pass(file, QStringLiteral("Select * From xsfh As a Inner Join xsfh_content As b On a.code = b.mainform Where a.code = ? Order By b.sid"),
                                   {c}, true, &sum);
        bestRaw = std::min(bestRaw, raw);
    }
    std::printf("batch print of %d notes, three-part layout, to PDF: %d pages in %.0f ms = %.0f pages/s (target >= 200)\n",
                int(codes.size()), pages, best, pages * 1000.0 / best);
    std::printf("  print data read: %.0f ms; raw SQLite stepping the same rows: %.0f ms\n", bestData, bestRaw);
    return 0;
}
