/*
 * Checks that the sale report's detail totals are the same whether computed in one pass or cut
 * into day ranges read at once through ParallelReads. It also checks that TFSaleXSD_Report shows
 * the same footers and first page either way. SummaryQueries builds Detail descriptions and
 * Statements; SaleReportSums::install prepares each connection, totalsOf turns a result row into
 * Totals, and add merges parts with the page size. The window tests change the static page size
 * and forced part count, and scope guards restore them. Two tests open a transaction on con1 to
 * show that uncommitted rows still count.
 */
#include "delivery/SaleReport.h"
#include "delivery/SaleReportSums.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/ParallelReads.h"
#include "platform/widgets/DBGrid.h"
#include "tests/common/TestFixture.h"

#include <QDateEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

using SummaryQueries::Detail;
using SummaryQueries::Filter;
using SummaryQueries::Statement;
using SummaryQueries::Summary;

// The detail list's totals pass cut by day into parts read at once adds up to the one pass: the same
// count, the same exact sums (parts of 0.1 and 0.2 still make 0.3) and the same first page, with notes on
// the very edges of the parts' days.
class TestDetailParts : public QObject
{
    Q_OBJECT
private slots:
    void partsAddUpToTheWhole_data();
    void partsAddUpToTheWhole();
    void windowShowsTheSameEitherWay();
    void openTransactionReadsOnItsOwnConnection();
    void yearTabReadAheadShowsTheSame_data();
    void yearTabReadAheadShowsTheSame();
};

namespace {
// March 2026, every day: a note at midnight and one a second before the next day, each with a line of
// 0.1 and one of 0.2 (money, cost and profit alike); every third note is void; two customers, salesmen
// and vehicles take turns. 62 notes, 124 lines.
bool addMarch(TestFixture &f)
{
    // i runs 0..61, so note i falls on day i/2, even i at midnight and odd i at 23:59:59; i%3==2
    // makes 20 notes void. Customer C0 takes the even i: 31 notes, 10 of them void (i=2,8,...,56),
    // leaving 21 notes and 42 lines. The whole month keeps 42 notes and 84 lines.
    return f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, CarNumber, zf) "
                  "With Recursive n(i) As (Select 0 Union All Select i + 1 From n Where i < 61) "
                  "Select 'M' || i, date('2026-03-01', '+' || (i / 2) || ' days') || "
                  "Case When i % 2 = 0 Then ' 00:00:00' Else ' 23:59:59' End, "
                  "'C' || (i % 2), '客户' || (i % 2), '业务员' || (i % 2), '粤A' || (i % 2), "
                  "Case When i % 3 = 2 Then -1 Else 0 End From n")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money, cb, lr) "
                     "Select code, 'P1', '螺丝', 0.1, 0.1, 0.1, 0.1 From xsfh Union All "
                     "Select code, 'P2', '螺母', 0.2, 0.2, 0.2, 0.2 From xsfh");
}

// A filter over all of March 2026, with nothing else set.
Filter march()
{
    Filter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

// Folds each part's row into one Totals using the page size; if any row cannot be read as totals,
// nothing is returned.
std::optional<SaleReportSums::Totals> totals(const QList<QVariantList> &rows, int pageRows)
{
    SaleReportSums::Totals all;
    for (const QVariantList &row : rows) {
        const auto part = SaleReportSums::totalsOf(row);
        if (!part)
            return std::nullopt;
        all.add(*part, pageRows);
    }
    return all;
}
} // namespace

// Detail must be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(SummaryQueries::Detail)

void TestDetailParts::partsAddUpToTheWhole_data()
{
    QTest::addColumn<Detail>("detail");
    QTest::addColumn<int>("lines"); // of the whole pass
    const Filter f = march();
    using SummaryQueries::DetailKey;
    QTest::newRow("customer") << SummaryQueries::detail(DetailKey::Customer, f, QStringLiteral("C0")) << 42;
    QTest::newRow("salesman") << SummaryQueries::detail(DetailKey::Salesman, f, QStringLiteral("业务员1")) << 42;
    QTest::newRow("vehicle") << SummaryQueries::detail(DetailKey::Vehicle, f, QStringLiteral("粤A0")) << 42;
    QTest::newRow("salesman year") << SummaryQueries::yearDetail(Summary::SalesmanYear, f, 2026,
                                                                 QStringLiteral("业务员0"))
                                   << 42;
    QTest::newRow("month") << SummaryQueries::monthDetail(f, QDate(2026, 3, 1)) << 84;
    Filter printed = f;
    printed.printed = true;
    // With only printed notes asked for, no line qualifies, and the cut passes must agree on that
    // empty total too.
    QTest::newRow("nothing printed") << SummaryQueries::monthDetail(printed, QDate(2026, 3, 1)) << 0;
}

void TestDetailParts::partsAddUpToTheWhole()
{
    QFETCH(Detail, detail);
    QFETCH(int, lines);
    TestFixture f;
    QVERIFY(addMarch(f));
    // The detail must carry a day range, because that range is what the cut splits.
    QVERIFY(detail.days);
    const int pageRows = 5;
    QVERIFY(SaleReportSums::install(Database::con1()));
    QSqlQuery q(Database::con1());
    const Statement whole = SummaryQueries::detailTotals(detail, pageRows);
    // The whole pass yields one row, whose first six columns make the totals.
    QVERIFY(Database::execute(q, whole.sql, whole.binds) && q.next());
    QVariantList wholeRow;
    for (int i = 0; i < 6; ++i)
        wholeRow << q.value(i);
    const auto expected = totals({wholeRow}, pageRows);
    QVERIFY(expected);
    QCOMPARE(expected->lines, lines);
    // Each kept note adds 0.1 and 0.2, so 42 lines give 21 × 0.3 = 6.3; exact equality shows the
    // sum carries no rounding drift.
    QCOMPARE(expected->sum(1), lines / 2 * 3 / 10.0);

    // 31 gives one part per day, and 45 asks for more parts than March has days.
    for (int parts : {2, 3, 4, 7, 31, 45}) {
        const QList<Statement> cut = SummaryQueries::detailTotalsByDays(detail, pageRows, parts);
        // The cut never makes more parts than there are days from the range's start to its
        // exclusive end, so 45 yields 31.
        QCOMPARE(cut.size(), std::min<qint64>(parts, detail.days->from.daysTo(detail.days->toExclusive)));
        QList<ParallelReads::Read> reads;
        for (const Statement &part : cut)
            reads << ParallelReads::Read{part.sql, part.binds};
        QString error;
        // Each part runs on its own connection to the database file, prepared by install first,
        // and returns its first row.
        const auto rows =
            ParallelReads::firstRows(Database::fileName(Database::kCon1), reads, &SaleReportSums::install, &error);
        QVERIFY2(rows, qPrintable(error));
        const auto got = totals(*rows, pageRows);
        QVERIFY(got);
        QCOMPARE(got->lines, expected->lines);
        // The parts must agree with the whole on line count, every sum and the first numbers kept
        // for the page.
        QCOMPARE(got->sums, expected->sums);
        QCOMPARE(got->firstNumbers, expected->firstNumbers);
    }
    // The notes alone count the detail's notes up to the cap.
    QSqlQuery count(Database::con1());
    // Counting stops at the cap of 3. The single-name details (21 notes) and the month (42) give
    // 3; the printed filter gives 0.
    const Statement notes = SummaryQueries::detailNoteCount(detail, 3);
    QVERIFY(Database::execute(count, notes.sql, notes.binds) && count.next());
    QCOMPARE(count.value(0).toInt(), std::min(3, lines / 2));
}

// Forced to cut or not, the window shows the same count, footer sums and first page.
void TestDetailParts::windowShowsTheSameEitherWay()
{
    TestFixture f;
    QVERIFY(addMarch(f));
    // Enough notes in the month to be worth cutting.
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, zf) "
                   "With Recursive n(i) As (Select 0 Union All Select i + 1 From n Where i < 499) "
                   "Select 'X' || i, date('2026-03-01', '+' || (i % 31) || ' days') || ' 12:00:00', "
                   "'C9', '客户9', '业务员9', 0 From n"));
    // One line each, with count 1 and money, cost and profit of 0.07, 0.01 and 0.06.
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money, cb, lr) "
                   "Select code, 'P3', '垫片', 1, 0.07, 0.01, 0.06 From xsfh Where code Like 'X%'"));
    const int pageRows = TFSaleXSD_Report::detailPageRows();
    // The page size and forced part count are static and outlive the window, so the guard puts
    // them back even if a check fails.
    TFSaleXSD_Report::setDetailPageRows(10);
    auto restore = qScopeGuard([pageRows] {
        TFSaleXSD_Report::setDetailPageRows(pageRows);
        TFSaleXSD_Report::setDetailParts(0);
    });
    QStringList shown[2];
    // 1 forces the single pass; 4 forces a cut into four day ranges.
    for (int forced : {1, 4}) {
        TFSaleXSD_Report::setDetailParts(forced);
        TFSaleXSD_Report w(nullptr);
        w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
        w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
        w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Monthly));
        // There are more lines than a page holds, so the details are only partly loaded.
        QVERIFY(!w.detailsComplete());
        DBGrid *grid = w.detailGrid();
        QStringList &out = shown[forced == 1 ? 0 : 1];
        for (const char *field : {"OrderDate", "countt", "money", "cb", "lr"})
            out << grid->footerText(0, grid->findColumn(QString::fromLatin1(field)));
        for (int r = 0; r < w.details()->recordCount(); ++r) {
            w.details()->setCurrentRow(r);
            out << w.details()->value("b.Sid").toString();
        }
    }
    QCOMPARE(shown[1], shown[0]);
    // 584 lines = 84 March lines + 500. Count is 12.6 + 500 = 512.6; money 12.6 + 35 = 47.60, cost
    // 12.6 + 5 = 17.60, and profit 12.6 + 30 = 42.60.
    QCOMPARE(shown[0].mid(0, 5), (QStringList{"584", "512.6", "￥47.60", "￥17.60", "￥42.60"}));
    // Five footers, then ten page rows and one more row.
    QCOMPARE(shown[0].size(), 5 + 11); // a page and the line that tells there are more
}

// What the program's connection holds in an open transaction counts too: the pass then runs there.
void TestDetailParts::openTransactionReadsOnItsOwnConnection()
{
    TestFixture f;
    QVERIFY(addMarch(f));
    // All 500 extra notes fall on 10 March.
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, zf) "
                   "With Recursive n(i) As (Select 0 Union All Select i + 1 From n Where i < 499) "
                   "Select 'X' || i, '2026-03-10 12:00:00', 'C9', '客户9', '业务员9', 0 From n"));
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money) "
                   "Select code, 'P3', '垫片', 1, 1 From xsfh Where code Like 'X%'"));
    TFSaleXSD_Report::setDetailParts(4);
    auto restore = qScopeGuard([] { TFSaleXSD_Report::setDetailParts(0); });
    QVERIFY(Database::con1().transaction());
    // Declared after the transaction begins and before the window, so the window is destroyed
    // before the rollback undoes the insert.
    auto rollback = qScopeGuard([] { Database::con1().rollback(); });
    // An uncommitted line of 1000 on X1, made inside the open transaction.
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money) "
                   "Values ('X1', 'P3', '垫片', 1, 1000)"));
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Monthly));
    DBGrid *grid = w.detailGrid();
    // 585 lines = 84 + 500 + 1, and money = 12.6 + 500 + 1000 = 1512.60, so the uncommitted line
    // is counted.
    QCOMPARE(grid->footerText(0, grid->findColumn("OrderDate")), QStringLiteral("585"));
    QCOMPARE(grid->footerText(0, grid->findColumn("money")), QStringLiteral("￥1,512.60"));
}

void TestDetailParts::yearTabReadAheadShowsTheSame_data()
{
    QTest::addColumn<int>("summary");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("salesman by year") << int(Summary::SalesmanYear) << QStringLiteral("业务员9");
    QTest::newRow("customer by year") << int(Summary::CustomerYear) << QStringLiteral("客户9");
}

// A year tab's lines read while its summary runs are those of the row it then shows first: the earliest
// year of the period, and in it the first name with a note in the state chosen, past names whose notes
// all lie in a later year and names with void notes only. The window shows what it shows when the open
// transaction on its connection keeps everything there.
void TestDetailParts::yearTabReadAheadShowsTheSame()
{
    QFETCH(int, summary);
    QFETCH(QString, firstName);
    TestFixture f;
    QVERIFY(addMarch(f)); // 2026: names ending in 0 and 1
    // 520 notes through 2025 at 08:30, on day i%365; the first 20 are void and belong to name 5,
    // the other 500 to name 9.
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, zf) "
                   "With Recursive n(i) As (Select 0 Union All Select i + 1 From n Where i < 519) "
                   "Select 'Y' || i, date('2025-01-01', '+' || (i % 365) || ' days') || ' 08:30:00', "
                   "Case When i < 20 Then 'C5' Else 'C9' End, Case When i < 20 Then '客户5' Else '客户9' End, "
                   "Case When i < 20 Then '业务员5' Else '业务员9' End, Case When i < 20 Then -1 Else 0 End "
                   "From n"));
    // Each Y note gets two lines, together giving count 2.6, money 1234.6678, cost 987.8543 and
    // profit 246.8135.
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money, cb, lr) "
                   "Select code, 'P4', 'DN160×7.7×4000', 2.5, 1234.5678, 987.6543, 246.9135 From xsfh "
                   "Where code Like 'Y%' Union All "
                   "Select code, 'P5', '热熔对接管件', 0.1, 0.1, 0.2, -0.1 From xsfh Where code Like 'Y%'"));
    const int tab = SummaryTabs::tabOf(Summary(summary));
    QVERIFY(tab >= 0);
    const int pageRows = TFSaleXSD_Report::detailPageRows();
    TFSaleXSD_Report::setDetailPageRows(10);
    TFSaleXSD_Report::setDetailParts(4);
    auto restore = qScopeGuard([pageRows] {
        TFSaleXSD_Report::setDetailPageRows(pageRows);
        TFSaleXSD_Report::setDetailParts(0);
    });
    QStringList shown[2];
    // The first pass runs with a transaction open on con1, the second without; both must show the
    // same.
    for (const bool inTransaction : {true, false}) {
        if (inTransaction)
            QVERIFY(Database::con1().transaction());
        // Rolls back at the end of each pass, after that pass's window is destroyed.
        auto rollback = qScopeGuard([inTransaction] {
            if (inTransaction)
                Database::con1().rollback();
        });
        TFSaleXSD_Report w(nullptr);
        w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2025, 1, 1));
        w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
        w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(tab);
        QVERIFY(!w.detailsComplete());
        DBGrid *grid = w.detailGrid();
        QStringList &out = shown[inTransaction ? 0 : 1];
        for (const char *field : {"OrderDate", "countt", "money", "cb", "lr"})
            out << grid->footerText(0, grid->findColumn(QString::fromLatin1(field)));
        for (int r = 0; r < w.details()->recordCount(); ++r) {
            w.details()->setCurrentRow(r);
            out << w.details()->value("b.Sid").toString() + u' '
                       + w.details()
                             ->value(summary == int(Summary::SalesmanYear) ? "handman" : "clientname")
                             .toString();
        }
    }
    QCOMPARE(shown[1], shown[0]);
    // Only 2025 under name 9 is shown: 500 notes × 2 = 1000 lines, count 500 × 2.6 = 1300, money
    // 500 × 1234.6678 = 617,333.90, cost 493,927.15 and profit 123,406.75.
    QCOMPARE(shown[0].mid(0, 5), (QStringList{"1000", "1300", "￥617,333.90", "￥493,927.15", "￥123,406.75"}));
    QCOMPARE(shown[0].size(), 5 + 11);
    // The first listed line belongs to name 9, not to the void-only name 5 or to the 2026 names.
    QVERIFY(shown[0].at(5).endsWith(firstName));
}

QTEST_MAIN(TestDetailParts)
#include "tst_detailparts.moc"
