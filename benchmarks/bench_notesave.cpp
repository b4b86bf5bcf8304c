// Saving a new 20-line note on a database of 1,000,000 notes and 5,000,000 lines: the whole save (checks,
// number drawn, product keeping of every line, lines, header and log line in one transaction), median of
// 400 saves, beside the lower bound: the same 21 inserts in one transaction with nothing else. The save
// runs with the keeping options off, as delivered (a known customer takes the note's texts) and all on;
// the customer and the products are those of the generated database, so every line updates its product.
// Build: cmake --build build --target bench_notesave; run: build/benchmarks/bench_notesave
// The shared large database is copied first, so the cached file stays as generated.
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/MachineLoad.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NoteSave.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
NoteSave::Note note20(int seed)
{
    NoteSave::Note n;
    n.autoCode = true;
    n.header = {{QStringLiteral("code"), NoteSave::kAutoNumberText},
                {QStringLiteral("clientcode"), QStringLiteral("KH%1").arg(seed % 2000, 5, 10, QLatin1Char('0'))},
                {QStringLiteral("clientname"), QStringLiteral("客户%1有限公司").arg(seed % 2000)},
                {QStringLiteral("tel"), QStringLiteral("0755-1234567")},
                {QStringLiteral("orderdate"), QDate(2026, 12, 14)},
                {QStringLiteral("makedate"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))},
                {QStringLiteral("Total"), 200.0}};
    for (int i = 0; i < 20; ++i)
        n.lines << QVariantMap{
            {QStringLiteral("itemcode"), QStringLiteral("CP%1").arg((seed * 20 + i) % 5000, 5, 10, QLatin1Char('0'))},
            {QStringLiteral("itemname"), QStringLiteral("产品%1").arg(i)},
            {QStringLiteral("countt"), 1.0},
            {QStringLiteral("price"), 10.0},
            {QStringLiteral("money"), 10.0},
            {QStringLiteral("cbj"), 6.0}};
    return n;
}

// The processor time of this thread: what the save itself costs, apart from waiting for the disk and for the
// other programs of a busy machine.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const QString source = LargeSalesDb::ensure(&error);
    if (source.isEmpty()) {
        std::fprintf(stderr, "cannot build the large database: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("SalesDB.db"));
    if (!QFile::copy(source, file)) {
        std::fprintf(stderr, "cannot copy the large database\n");
        return 1;
    }
    AppPaths::setProgramDir(folder.path() + QLatin1Char('/'));
    AppPaths::setSystemDir(folder.path() + QLatin1Char('/'));
    AppPaths::setTempDir(folder.path() + QLatin1Char('/'));
    Clock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0))));
    ScriptedMessageService::installNew();
    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = QStringLiteral("admin");
    ctx.CurUserName = QStringLiteral("系统管理员");
    if (!Database::open(Database::kCon1, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSqlDatabase db = Database::con1();
    const int saves = 400;
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    struct Variant
    {
        const char *name;
        NoteSave::Options options;
        std::vector<double> times, cpu;
    } variants[] = {{"options off", {false, false, false}, {}},
                    {"as delivered", {false, true, false}, {}},
                    {"all options on", {true, true, true}, {}}};
    for (int i = 0; i < saves; ++i) {
        for (Variant &v : variants) {
            const NoteSave::Note n = note20(i);
            const auto t = Timer::now();
            const double c = cpuMs();
            const NoteSave::Stop stop = NoteSave::check(db, n);
            const NoteSave::Result r = NoteSave::write(db, ctx, n, v.options, QStringLiteral("送货开单"), now);
            v.cpu.push_back(cpuMs() - c);
            v.times.push_back(msSince(t));
            if (stop || !r.ok) {
                std::fprintf(stderr, "save failed: %s %s\n", qPrintable(stop.message), qPrintable(r.error));
                return 1;
            }
        }
    }

    std::vector<double> bound, boundCpu;
    QSqlQuery head(db), line(db), tx(db);
    head.prepare(
        QStringLiteral("Insert Into xsfh (code, clientcode, clientname, Total) Values (?, 'C0001', '客户1', 200)"));
    line.prepare(QStringLiteral("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, money, cbj) "
                                "Values (?, ?, ?, 1, 10, 10, 6)"));
    for (int i = 0; i < saves; ++i) {
        const QString code = QStringLiteral("BOUND-%1").arg(i);
        const auto t = Timer::now();
        const double c = cpuMs();
        tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
        head.addBindValue(code);
        head.exec();
        for (int l = 0; l < 20; ++l) {
            line.addBindValue(code);
            line.addBindValue(QStringLiteral("P%1").arg(l + 1, 4, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("产品%1").arg(l));
            line.exec();
        }
        tx.exec(QStringLiteral("COMMIT"));
        boundCpu.push_back(cpuMs() - c);
        bound.push_back(msSince(t));
    }
    std::printf("Saving a new 20-line note on %d notes / %d lines (%d saves), %s:\n", LargeSalesDb::kNotes,
                LargeSalesDb::kNotes * LargeSalesDb::kLinesPerNote, saves, qPrintable(MachineLoad::text()));
    for (const Variant &v : variants)
        std::printf("  our save, %-16s median     %8.2f ms (target < 20, %s), processor %6.2f ms\n", v.name,
                    median(v.times), MachineLoad::kQuiet, median(v.cpu));
    std::printf("  lower bound: 21 inserts, one commit     %8.2f ms, processor %6.2f ms\n", median(bound),
                median(boundCpu));
    return 0;
}
