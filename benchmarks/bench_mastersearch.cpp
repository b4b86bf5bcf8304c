// The quick search of the customers and products windows on 100,000 customers and 100,000 products:
// the window's own search (statement, rows read into the list, grid refreshed) against SQLite stepping
// the same statement with the same values.
// Build: cmake --build build --target bench_mastersearch; run: build/benchmarks/bench_mastersearch
#include "benchmarks/RawSqlite.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/MasterRecordStore.h"
#include "platform/db/DataSet.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
// Sorts a copy and takes the element at index size/2, the upper middle for an even count; measure
// always passes five times, so index 2 is the third of the five sorted times.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Generates the rows inside SQLite, a recursive common table expression counting i from 1 to
// 100,000, so no row crosses into the program. Codes are padded to six digits, so their text order
// matches i. A worked product: i = 5 gives code CP000005, spec M5*5 (5 % 97 and 5 % 13) and 黑色 (5
// % 3 = 2). Because of the &&, the products are inserted only if the customers' insert succeeded,
// and false means either statement failed.
bool fill(TestFixture &f)
{
    return f.exec("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 100000) "
                  "Insert Into Client (code, name, spell, tel, contactman, address) "
                  "Select printf('KH%06d', i), '客户公司' || i, 'KHGS' || i, printf('0755-%08d', i), '联系人' || (i % "
                  "500), "
                  "'深圳市某区某路' || i || '号' From n")
           && f.exec("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 100000) "
                     "Insert Into ItemCode (code, name, spec, color, unit, parent, tysj, cbj, Spell) "
                     "Select printf('CP%06d', i), '产品名称' || i, 'M' || (i % 97) || '*' || (i % 13), "
                     "Case i % 3 When 0 Then '红色' When 1 Then '白色' Else '黑色' End, '个', '类别' || (i % 20), "
                     "i % 100, i % 50, 'CPMC' || i From n");
}

void measure(TestFixture &f, TFrmMaster &w, const char *label, const QStringList &texts)
{
    // texts.value(i) gives an empty string past the end of the list, so every box is set and none
    // keeps the text of an earlier measure.
    for (int i = 0; i < w.description().searchBoxes.size(); ++i)
        w.searchBox(i)->setText(texts.value(i));
    QVariantList binds;
    // The raw statement and its binds are built from texts and the window's description, not read
    // back from the boxes.
    const QString sql = MasterRecordStore::searchSql(w.description(), texts, &binds);
    const QString file = f.programFile(QStringLiteral("SalesDB.db"));
    std::vector<double> ours, raw;
    qint64 rows = 0, checksum = 0;
    // Each pass runs the window's search and then SQLite alone on the same file; rows ends as the
    // raw count of the last pass.
    for (int pass = 0; pass < 5; ++pass) {
        const auto t = Timer::now();
        w.search();
        ours.push_back(msSince(t));
        raw.push_back(RawSqlite::pass(file, sql, binds, true, &checksum, &rows));
    }
    // The printed row count is the window's list after its last search; the ratio divides the two
    // medians.
    std::printf("%-36s rows %7lld   ours %8.1f ms   SQLite alone %8.1f ms   ratio %.2f\n", label,
                static_cast<long long>(w.list()->recordCount()), median(ours), median(raw), median(ours) / median(raw));
    // A differing count is only reported; it does not change the exit code.
    if (rows != w.list()->recordCount())
        std::printf("  (row counts differ: SQLite %lld)\n", static_cast<long long>(rows));
}
} // namespace

int main(int argc, char **argv)
{
    // Offscreen is set only when the environment names no platform, so an explicitly chosen one is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!RawSqlite::available()) {
        std::fprintf(stderr, "libsqlite3 not found\n");
        return 1;
    }
    TestFixture f;
    // The database is filled after the admin login, through the same fixture whose file measure
    // reads.
    if (!f.loginAdmin() || !fill(f)) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    {
        // Each window lives in its own block, so the customers window is destroyed before the
        // products window is made.
        TFrmClient customers;
        customers.show();
        // Texts go to search boxes by position: an empty string leaves a box unused, here the
        // first, with the name in the second.
        measure(f, customers, "customers: name contains 公司1234", {QString(), QStringLiteral("公司1234")});
        measure(f, customers, "customers: code contains 0999", {QStringLiteral("0999")});
        measure(f, customers, "customers: tel and contact",
                {QString(), QString(), QStringLiteral("0755"), QStringLiteral("联系人12")});
        // An empty list leaves every box empty.
        measure(f, customers, "customers: every row", {});
    }
    {
        TFrmProduct products;
        products.show();
        measure(f, products, "products: name contains 名称777", {QString(), QStringLiteral("名称777")});
        // The spec goes in the third box and the colour in the fourth.
        measure(f, products, "products: colour 红色, spec M5",
                {QString(), QString(), QStringLiteral("M5"), QStringLiteral("红色")});
        measure(f, products, "products: every row", {});
    }
    return 0;
}
