// The Excel import of 10,000 products (checks, duplicate look-ups, initials, inserts, the progress
// callback) against SQLite alone inserting the same rows with bound values in one transaction.
// Target: no more than 3 times SQLite's time.
// Build: cmake --build build --target bench_import; run: build/benchmarks/bench_import
#include "benchmarks/RawSqlite.h"
#include "masterdata/ExcelImport.h"
#include "shell/Pinyin.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
constexpr int kRows = 10000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sheet as the import dialog hands it over: code, name, spec, colour, category, unit, prices, remark.
QList<QStringList> sheet()
{
    QList<QStringList> rows;
    rows.reserve(kRows);
    const QStringList colours = {"红色", "白色", "黑色"};
    for (int i = 1; i <= kRows; ++i)
        rows << QStringList{QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("不锈钢产品%1").arg(i),
                            QStringLiteral("M%1*%2").arg(i % 97).arg(i % 13), colours.at(i % 3),
                            QStringLiteral("类别%1").arg(i % 20), QStringLiteral("个"), QString::number((i % 100) + 0.5),
                            QString::number(i % 50), QStringLiteral("导入备注")};
    return rows;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!RawSqlite::available()) {
        std::printf("libsqlite3 not available\n");
        return 1;
    }
    const QList<QStringList> rows = sheet();
    ExcelImport::Plan plan;
    plan.kind = ExcelImport::Kind::Products;
    plan.sheetColumn = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8};
    // SQLite's rows: the values the import stores, initials included.
    QList<QVariantList> raw;
    raw.reserve(kRows);
    for (const QStringList &r : rows)
        raw << QVariantList{r[0], r[1], r[2], r[3], r[4], r[5], r[6].toDouble(), r[7].toDouble(), r[8],
                            Pinyin::initials(r[1]), -1};
    const QString insert = QStringLiteral("Insert Into ItemCode (Code,Name,Spec,Color,Parent,Unit,tysj,cbj,bz,Spell,Flags) "
                                          "Values (?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<double> ours, sqlite;
    for (int pass = 0; pass < 3; ++pass) {
        TestFixture f;
        if (!f.isValid() || !f.loginAdmin())
            return 1;
        int seen = 0;
        auto t = Timer::now();
        const ExcelImport::Result r = ExcelImport::run(f.db(), plan, rows, QDate(2026, 12, 14), [&seen](int n) {
            seen = n;
            if (n % 100 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        ours.push_back(msSince(t));
        if (r.inserted != kRows || !r.failures.isEmpty() || seen != kRows) {
            std::printf("import failed: %d rows, %s\n", r.inserted, qPrintable(r.error));
            return 1;
        }
        f.exec(QStringLiteral("Delete From ItemCode"));
        f.db().close();
        sqlite.push_back(RawSqlite::insertAll(f.programFile(QStringLiteral("SalesDB.db")), insert, raw));
    }
    const double a = median(ours), b = median(sqlite);
    std::printf("import of %d products: ours %.1f ms, SQLite alone %.1f ms, ratio %.2f (target <= 3)\n", kRows, a, b,
                a / b);
    return a <= 3 * b ? 0 : 2;
}
