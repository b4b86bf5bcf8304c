/*
 * Checks the sales delivery report. The SQL that SummaryQueries builds for each summary, detail
 * list, totals pass and lines-by-number page is run over fixed notes and checked by its rows and
 * by SQLite's query plans. SaleReportSums's functions are installed on the connection before any
 * statement that needs them. TFSaleXSD_Report is driven through its date pickers, tabs, state
 * boxes, paged detail list, printing, export, terms and closing. Each case builds a fresh
 * TestFixture and, mostly, the same four notes from addNotes. The window's static page size is
 * changed only under a scope guard that restores it.
 */
#include "delivery/FrmBatchPrintAccount.h"
#include "delivery/SaleReport.h"
#include "delivery/SaleReportSums.h"
#include "delivery/SaleReportWait.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/office/GridExcelExport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/ListLayoutRun.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/SummaryTabTrial.h"
#include "tests/common/TabClicks.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using SummaryQueries::Filter;
using SummaryQueries::Statement;
using SummaryQueries::Summary;
// Lets a whole Statement be a QTest data column, as summaryPlans and keyedDetailPlans use.
Q_DECLARE_METATYPE(SummaryQueries::Statement)

namespace {
// March 2026: N1 and N2 count (N2 late on the last day, printed); N4 is void; N3 falls in April.
bool addNotes(TestFixture &f)
{
    // 张三 is listed twice as a salesman to check that the salesman is joined once, and also once
    // with a vehicle type and no scheme. N3's code and customer name carry apostrophes, written
    // doubled in SQL. Only N2 has dy -1, and its CarNumber is null.
    return f.exec("Insert Into Options (A_Type, A_Name, A_Scheme, A_Points) Values "
                  "('业务员', '张三', '营业额', 0.05), ('业务员', '张三', '营业额', 0.05), "
                  "('送货车号', '张三', null, null), ('业务员', '李四', '利润', 0.1)")
           && f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, CarNumber, Total, cbtotal, "
                     "lrtotal, dy, zf) Values "
                     "('N1', '2026-03-01 00:00:00', 'C1', '甲', '张三', '粤A1', 100, 60, 40, 0, 0), "
                     "('N2', '2026-03-31 15:20:00', 'C1', '甲', '李四', null, 50, 20, 30, -1, 0), "
                     "('N3', '2026-04-01 00:00:00', 'O''1', '乙''s', '张三', '粤A1', 10, 5, 5, 0, 0), "
                     "('N4', '2026-03-15 00:00:00', 'C2', '丙', '张三', '粤A1', 70, 30, 40, 0, -1)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money, cbj, cb, lr) "
                     "Values ('N1', 'P1', '螺丝', 2, 50, 100, 100, 30, 60, 40), "
                     "('N2', 'P2', '螺母', 1, 50, 100, 50, 20, 20, 30), "
                     "('N3', 'P1', '螺丝', 1, 10, 100, 10, 5, 5, 5), "
                     "('N4', 'P1', '螺丝', 2, 35, 100, 70, 15, 30, 40)");
}

// Only the period is set; every state box keeps its default.
Filter march()
{
    Filter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

// Binds are positional, in list order. A failed statement only warns and yields no rows, so the
// caller's comparison is what fails. Each row maps the record's field names, as the driver reports
// them, to values.
QList<QVariantMap> rows(const Statement &st)
{
    QSqlQuery q(Database::con1());
    q.prepare(st.sql);
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text() << st.sql;
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
        out << m;
    }
    return out;
}

// A row lacking the field, or holding null, gives an empty string; that is how a null vehicle
// shows as "".
QStringList column(const QList<QVariantMap> &rs, const QString &field)
{
    QStringList out;
    for (const QVariantMap &r : rs)
        out << r.value(field).toString();
    return out;
}

// The steps of SQLite's plan for a statement, one a line.
QStringList planOf(const Statement &st)
{
    // Column 3 of SQLite's plan rows is the step's text. A statement that will not prepare gives
    // an empty plan, so every expected step is reported missing.
    QSqlQuery q(Database::con1());
    QStringList plan;
    if (!q.prepare("explain query plan " + st.sql)) {
        qWarning() << q.lastError().text() << st.sql;
        return plan;
    }
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text() << st.sql;
    while (q.next())
        plan << q.value(3).toString();
    return plan;
}

QStringList gridFields(const DBGrid *grid)
{
    QStringList out;
    for (const DBGridColumn &c : grid->columns())
        out << c.fieldName;
    return out;
}
} // namespace

class TestSaleReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void summaries_data();
    void summaries();
    void stateClauseTakesOneBoxInOrder();
    void details_data();
    void details();
    void productDriveTakesTheNarrower_data();
    void productDriveTakesTheNarrower();
    void productDetailOfAShortPeriod();
    void detailPlans_data();
    void detailPlans();
    void pageReadsLinesByNumber();
    void summaryPlans_data();
    void summaryPlans();
    void keyedDetailPlans_data();
    void keyedDetailPlans();
    void detailTotalsAddExactly();
    void lowestNumbers_data();
    void lowestNumbers();
    void monthKeys_data();
    void monthKeys();
    void monthColours_data();
    void monthColours();
    void windowRunsTabsAndFollowsRows();
    void detailsReadPageByPage();
    void stateBoxPressUnticksOthers();
    void refreshStaysAttachedAfterError();
    void hiddenCostColumnsStayOut();
    void waitBoxOnlyForLongStatements();
    void summaryLayouts();
    void statements();
    void batchStatementsTakePeriodAndBoxes();
    void termsAndMonthColours();
    void closingLogsAndSavesLayouts();
};

void TestSaleReport::summaries_data()
{
    QTest::addColumn<int>("summary");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("valueField");
    QTest::addColumn<QStringList>("values");
    // The note of the last day counts although it carries a time; the void note does not.
    QTest::newRow("customer") << int(Summary::Customer) << "clientcode" << QStringList{"C1"} << "zje"
                              << QStringList{"150.0"};
    QTest::newRow("customer notes") << int(Summary::Customer) << "clientcode" << QStringList{"C1"} << "zdd"
                                    << QStringList{"2.0"};
    // P1 counts N1's 2; N4's 2 are void.
    QTest::newRow("product") << int(Summary::Product) << "itemcode" << QStringList{"P1", "P2"} << "zddsl"
                             << QStringList{"2.0", "1.0"};
    // A salesman listed twice is joined once; the commission is the scheme's sum times the fraction.
    QTest::newRow("salesman turnover") << int(Summary::Salesman) << "HandMan" << QStringList{"张三", "李四"} << "zje"
                                       << QStringList{"100.0", "50.0"};
    QTest::newRow("salesman commission") << int(Summary::Salesman) << "HandMan" << QStringList{"张三", "李四"}
                                         << "SaleMoney" << QStringList{"5.0", "3.0"};
    // The stored fractions 0.05 and 0.1 are expected as 5 and 10, so the summary gives the rate
    // multiplied by 100.
    QTest::newRow("salesman rate") << int(Summary::Salesman) << "HandMan" << QStringList{"张三", "李四"} << "A_Points"
                                   << QStringList{"5.0", "10.0"};
    // N2 has no vehicle and sorts first under an empty key.
    QTest::newRow("vehicle") << int(Summary::Vehicle) << "CarNumber" << QStringList{"", "粤A1"} << "zje"
                             << QStringList{"50.0", "100.0"};
    QTest::newRow("customer year") << int(Summary::CustomerYear) << "客户名称" << QStringList{"甲"} << "三月"
                                   << QStringList{"150.0"};
    // A month without notes gives 0 rather than null.
    QTest::newRow("customer year empty month")
        << int(Summary::CustomerYear) << "年份" << QStringList{"2026"} << "一月" << QStringList{"0.0"};
    QTest::newRow("salesman year") << int(Summary::SalesmanYear) << "业务员" << QStringList{"张三", "李四"} << "总金额"
                                   << QStringList{"100.0", "50.0"};
    QTest::newRow("daily") << int(Summary::Daily) << "日期" << QStringList{"2026-03-01", "2026-03-31"} << "毛利润"
                           << QStringList{"40.0", "30.0"};
    // N1's 2 plus N2's 1.
    QTest::newRow("monthly") << int(Summary::Monthly) << "月份" << QStringList{"2026年03月"} << "数量"
                             << QStringList{"3.0"};
}

void TestSaleReport::summaries()
{
    QFETCH(int, summary);
    QFETCH(QString, keyField);
    QFETCH(QStringList, keys);
    QFETCH(QString, valueField);
    QFETCH(QStringList, values);
    TestFixture f;
    QVERIFY(addNotes(f));
    const auto rs = rows(SummaryQueries::summary(Summary(summary), march()));
    QCOMPARE(column(rs, keyField), keys);
    QStringList got;
    for (const QVariantMap &r : rs)
        got << QString::number(r.value(valueField).toDouble(), 'f', 1);
    QCOMPARE(got, values);
}

void TestSaleReport::stateClauseTakesOneBoxInOrder()
{
    // A later box counts only while the earlier ones are unticked: printed wins over signed back,
    // signed back wins over paid. With no box ticked, only not-void is required.
    const struct
    {
        bool printed, signedBack, paid;
        const char *clause;
    } cases[] = {
        {false, false, false, " and a.zf = 0"},
        {true, true, true, " and a.dy = -1"},
        {false, true, true, " and a.sh = -1"},
        {false, false, true, " and a.sk = -1"},
    };
    for (const auto &c : cases) {
        Filter f = march();
        f.printed = c.printed;
        f.signedBack = c.signedBack;
        f.paid = c.paid;
        QCOMPARE(f.stateClause(), QString::fromLatin1(c.clause));
        // The state test must be the last part of the whole clause.
        QVERIFY(f.clause().endsWith(f.stateClause()));
    }
    TestFixture fx;
    QVERIFY(addNotes(fx));
    Filter printed = march();
    printed.printed = true;
    printed.signedBack = true;
    // Printed and signed back are both ticked, so only printed applies: N2's 50. The value is
    // compared through toString, so it shows as "50".
    QCOMPARE(column(rows(SummaryQueries::summary(Summary::Customer, printed)), "zje"), QStringList{"50"});
}

void TestSaleReport::details_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("customer") << "customer" << QVariant("C1") << QStringList{"N1", "N2"};
    // The key is bound, so its quote cannot break the statement. N3 is in April, so nothing is
    // found.
    QTest::newRow("apostrophe bound") << "customer" << QVariant("O'1") << QStringList{};
    QTest::newRow("note") << "note" << QVariant("N2") << QStringList{"N2"};
    // N4 is void and N3 is outside the period, so only N1 remains.
    QTest::newRow("product") << "product" << QVariant("P1") << QStringList{"N1"};
    // Through the period's notes: the note just after the period and the void one stay out, the one late
    // on the last day is in.
    QTest::newRow("product through the period") << "product period" << QVariant("P1") << QStringList{"N1"};
    QTest::newRow("product late on the last day") << "product period" << QVariant("P2") << QStringList{"N2"};
    // A null code matches no product line.
    QTest::newRow("product without a code")
        << "product period" << QVariant(QMetaType::fromType<QString>()) << QStringList{};
    QTest::newRow("salesman") << "salesman" << QVariant("李四") << QStringList{"N2"};
    // A summary row of notes without a vehicle shows those notes' lines.
    QTest::newRow("no vehicle") << "vehicle" << QVariant(QMetaType::fromType<QString>()) << QStringList{"N2"};
    // The year detail takes the whole year 2026, so April's N3 is found under the March filter.
    QTest::newRow("year outside the period") << "year" << QVariant("乙's") << QStringList{"N3"};
    // N2 at 15:20 still belongs to its day.
    QTest::newRow("day with a time") << "day" << QVariant(QDate(2026, 3, 31)) << QStringList{"N2"};
    // No day (nullopt) gives no lines.
    QTest::newRow("empty day") << "day" << QVariant() << QStringList{};
    QTest::newRow("month") << "month" << QVariant(QDate(2026, 3, 1)) << QStringList{"N1", "N2"};
}

void TestSaleReport::details()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, key);
    QFETCH(QStringList, notes);
    TestFixture f;
    QVERIFY(addNotes(f));
    using SummaryQueries::DetailKey;
    const Filter m = march();
    Statement st;
    if (kind == "customer")
        st = SummaryQueries::detail(DetailKey::Customer, m, key);
    else if (kind == "note")
        st = SummaryQueries::detail(DetailKey::Note, m, key);
    else if (kind == "product")
        st = SummaryQueries::detail(DetailKey::Product, m, key);
    else if (kind == "product period")
        st = SummaryQueries::detail(DetailKey::Product, m, key, SummaryQueries::Drive::Period);
    else if (kind == "salesman")
        st = SummaryQueries::detail(DetailKey::Salesman, m, key);
    else if (kind == "vehicle")
        st = SummaryQueries::detail(DetailKey::Vehicle, m, key);
    else if (kind == "year")
        st = SummaryQueries::yearDetail(Summary::CustomerYear, m, 2026, key);
    else if (kind == "day")
        st = SummaryQueries::dayDetail(m, key.isValid() ? std::optional<QDate>(key.toDate()) : std::nullopt);
    else
        st = SummaryQueries::monthDetail(m, key.toDate());
    // No bound value of two or more characters may appear in the SQL text, which shows that keys
    // are bound rather than spliced in. Single characters are let through because they can occur
    // in the SQL anyway.
    for (const QVariant &v : st.binds)
        QVERIFY2(!st.sql.contains(v.toString()) || v.toString().size() < 2, qPrintable(st.sql));
    const auto rs = rows(st);
    QCOMPARE(column(rs, "mainform"), notes);
    // Columns come from both the line table (b) and the note table (a), under aliased names.
    if (!rs.isEmpty()) {
        QVERIFY(rs.first().contains("b.Bz"));
        QVERIFY(rs.first().contains("a.Sid"));
    }
    // One pass counts every line and names the first page's lines; read by number, they are the list's
    // first lines with every column.
    QVERIFY(SaleReportSums::install(Database::con1()));
    // A page of 1. Column 0 is the count of all lines, and column 5 the comma-joined numbers of
    // the page's lines, which must equal the first row's b.Sid.
    const Statement totals = SummaryQueries::detailTotals(st, 1);
    QSqlQuery q(Database::con1());
    QVERIFY(q.prepare(totals.sql));
    for (const QVariant &v : totals.binds)
        q.addBindValue(v);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toInt(), int(rs.size()));
    QCOMPARE(q.value(5).toString(), column(rs, "b.Sid").mid(0, 1).join(','));
    const auto numbers = SaleReportSums::numbersOf(q.value(5).toString());
    QVERIFY(numbers);
    // Reading those numbers back must give the first row exactly, every column and value alike.
    const auto page = rows(SummaryQueries::linesByNumber(*numbers));
    QCOMPARE(page, rs.mid(0, 1));
}

void TestSaleReport::productDriveTakesTheNarrower_data()
{
    QTest::addColumn<qint64>("productLines");
    QTest::addColumn<qint64>("periodNotes");
    QTest::addColumn<bool>("byPeriod");
    // The rows place the boundary at half the lines: 4 notes against 10 lines drive by period, 5
    // against 10 by key. Zero lines drive by key.
    QTest::newRow("a day of a best seller") << qint64(10000) << qint64(500) << true;
    QTest::newRow("a year of one product") << qint64(1000) << qint64(200000) << false;
    QTest::newRow("just under half") << qint64(10) << qint64(4) << true;
    QTest::newRow("half") << qint64(10) << qint64(5) << false;
    QTest::newRow("no lines") << qint64(0) << qint64(0) << false;
}

void TestSaleReport::productDriveTakesTheNarrower()
{
    QFETCH(qint64, productLines);
    QFETCH(qint64, periodNotes);
    QFETCH(bool, byPeriod);
    // The notes are counted up to the cap only: a count that reached it says "not narrower".
    const qint64 counted = std::min(periodNotes, SummaryQueries::periodNoteCap(productLines));
    QCOMPARE(SummaryQueries::narrower(productLines, counted) == SummaryQueries::Drive::Period, byPeriod);
}

void TestSaleReport::productDetailOfAShortPeriod()
{
    // P1 sells all year; on the one day of the period its notes are fewer than its lines, so the day's notes
    // drive. The list holds that day's line only, also the one made late in the evening.
    TestFixture f;
    QVERIFY(addNotes(f));
    // N5 is the last second of the period's day, N6 the first second after it, and N7 the last
    // second before it. All are P1 notes of customer C1.
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, Total, zf) "
                   "Values ('N5', '2026-03-01 23:59:59', 'C1', '甲', 4, 0), "
                   "('N6', '2026-03-02 00:00:00', 'C1', '甲', 4, 0), "
                   "('N7', '2026-02-28 23:59:59', 'C1', '甲', 4, 0)"));
    // P1 then has 12 lines (3 earlier plus 9 here), while the day has only two notes, N1 and N5.
    // That is fewer than half, so the period drives. P2 has a single line, so its key drives.
    for (const char *note : {"N5", "N6", "N7", "N6", "N7", "N6", "N7", "N6", "N7"})
        QVERIFY(f.exec(QStringLiteral("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money) "
                                      "Values ('%1', 'P1', '螺丝', 1, 4)")
                           .arg(QString::fromLatin1(note))));
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 1));
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Product));
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::Product))->value("itemcode").toString(), QStringLiteral("P1"));
    QCOMPARE(w.productDrive(QStringLiteral("P1")), SummaryQueries::Drive::Period);
    QCOMPARE(w.productDrive(QStringLiteral("P2")), SummaryQueries::Drive::Key);
    QStringList notes;
    for (int r = 0; r < w.details()->recordCount(); ++r) {
        w.details()->setCurrentRow(r);
        notes << w.details()->value("mainform").toString();
    }
    // N6 and N7 each carry four lines, yet none of them is listed; only the day's bounds decide.
    QCOMPARE(notes, (QStringList{"N1", "N5"}));
}

void TestSaleReport::detailPlans_data()
{
    QTest::addColumn<bool>("byPeriod");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<QString>("drivingIndex");
    QTest::addColumn<QString>("notInPlan");
    // The product's lines through its index, or the period's notes through the date index with the
    // product index left out; the pass for the totals and the first page's numbers reads the same way
    // and sorts nothing.
    QTest::newRow("product") << false << false << "xsfh_content_itemcode"
                             << "xsfh_orderdate";
    QTest::newRow("period") << true << false << "xsfh_orderdate"
                            << "xsfh_content_itemcode";
    QTest::newRow("product, totals") << false << true << "xsfh_content_itemcode"
                                     << "xsfh_orderdate";
    QTest::newRow("period, totals") << true << true << "xsfh_orderdate"
                                    << "xsfh_content_itemcode";
}

// The trailing space keeps the check from matching a longer index name that merely starts with the
// expected one.
void TestSaleReport::detailPlans()
{
    QFETCH(bool, byPeriod);
    QFETCH(bool, totals);
    QFETCH(QString, drivingIndex);
    QFETCH(QString, notInPlan);
    TestFixture f;
    QVERIFY(SaleReportSums::install(Database::con1()));
    Statement st = SummaryQueries::detail(SummaryQueries::DetailKey::Product, march(), QStringLiteral("P1"),
                                          byPeriod ? SummaryQueries::Drive::Period : SummaryQueries::Drive::Key);
    // A page of 201 is used for the totals pass.
    if (totals)
        st = SummaryQueries::detailTotals(st, 201);
    const QString text = planOf(st).join('\n');
    QVERIFY2(text.contains("INDEX " + drivingIndex + " "), qPrintable(text));
    QVERIFY2(!text.contains(notInPlan), qPrintable(text));
    if (totals)
        QVERIFY2(!text.contains("TEMP B-TREE"), qPrintable(text));
}

void TestSaleReport::pageReadsLinesByNumber()
{
    // The first page takes its lines by number and each line's note by its code, in list order, with
    // nothing to sort and no other note or line read.
    TestFixture f;
    // The numbers are given out of order; only the plan is read, so the empty tables do not
    // matter.
    const QStringList plan = planOf(SummaryQueries::linesByNumber({7, 3, 12}));
    const QString text = plan.join('\n');
    QVERIFY2(text.contains("SEARCH b USING INTEGER PRIMARY KEY (rowid=?)"), qPrintable(text));
    QVERIFY2(text.contains("SEARCH a USING INDEX xsfh_code (code=?)"), qPrintable(text));
    QVERIFY2(!text.contains("SCAN"), qPrintable(text));
    QVERIFY2(!text.contains("TEMP B-TREE FOR ORDER BY"), qPrintable(text));
}

void TestSaleReport::summaryPlans_data()
{
    QTest::addColumn<Statement>("statement");
    // One row for each summary tab that SummaryTabs::summaries() lists, named after the tab.
    for (const SummaryTabs::Tab *tab : SummaryTabs::summaries())
        QTest::newRow(qPrintable(tab->name)) << SummaryQueries::summary(*tab->summary, march());
}

void TestSaleReport::summaryPlans()
{
    // Every summary reads the period's notes through the date index. The indexes of a customer, salesman
    // or vehicle with the date must not tempt the planner into reading one of them whole for its order.
    QFETCH(Statement, statement);
    TestFixture f;
    const QString text = planOf(statement).join('\n');
    // The plan must be a range search on the date index, with no full read of the notes.
    QVERIFY2(text.contains("SEARCH a USING INDEX xsfh_orderdate (orderdate>? AND orderdate<?)"), qPrintable(text));
    QVERIFY2(!text.contains("SCAN a"), qPrintable(text));
}

void TestSaleReport::keyedDetailPlans_data()
{
    using SummaryQueries::DetailKey;
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("notesFromIndexAlone");
    // Each string is the plan text for its key's index searched with the period.
    const QString customer = "xsfh_clientcode_orderdate (clientcode=? AND orderdate>? AND orderdate<?)";
    const QString name = "xsfh_clientname_orderdate (clientname=? AND orderdate>? AND orderdate<?)";
    const QString salesman = "xsfh_handman_orderdate (handman=? AND orderdate>? AND orderdate<?)";
    const QString vehicle = "xsfh_carnumber_orderdate (CarNumber=? AND orderdate>? AND orderdate<?)";
    // The notes of one key within the period, not the key's notes of every year nor the period's notes
    // of everyone: the list, the one pass for its footer totals and first page, and the lists beside them.
    // The pass reads the notes' state and number from the index, whichever state box is ticked.
    const Filter f = march();
    QTest::newRow("customer's notes") << SummaryQueries::noteList(f, QStringLiteral("C1")) << customer << false;
    QTest::newRow("customer's statement") << SummaryQueries::statement(f, QStringLiteral("C1")) << customer << false;
    // Box 0 ticks nothing, so not-void applies; boxes 1 to 3 tick printed, signed back and paid in
    // turn.
    for (int box = 0; box < 4; ++box) {
        Filter g = march();
        g.printed = box == 1;
        g.signedBack = box == 2;
        g.paid = box == 3;
        const char *state = box == 0 ? "not void" : box == 1 ? "printed" : box == 2 ? "signed back" : "paid";
        const QList<std::tuple<const char *, Statement, QString>> keyed = {
            {"customer", SummaryQueries::detail(DetailKey::Customer, g, QStringLiteral("C1")), customer},
            {"salesman", SummaryQueries::detail(DetailKey::Salesman, g, QStringLiteral("张三")), salesman},
            {"vehicle", SummaryQueries::detail(DetailKey::Vehicle, g, QStringLiteral("粤A1")), vehicle},
            {"customer by year", SummaryQueries::yearDetail(Summary::CustomerYear, g, 2026, QStringLiteral("甲")),
             name},
            {"salesman by year", SummaryQueries::yearDetail(Summary::SalesmanYear, g, 2026, QStringLiteral("张三")),
             salesman}};
        for (const auto &[row, lines, search] : keyed) {
            // The plain list is added once, since the state box does not change how it reads.
            // Every state gets its own totals row, which expects the covering index.
            if (box == 0)
                QTest::addRow("%s", row) << lines << search << false;
            QTest::addRow("%s, %s, totals and first page", row, state)
                << SummaryQueries::detailTotals(lines, 201) << search << true;
        }
    }
}

void TestSaleReport::keyedDetailPlans()
{
    QFETCH(Statement, statement);
    QFETCH(QString, search);
    QFETCH(bool, notesFromIndexAlone);
    TestFixture f;
    QVERIFY(SaleReportSums::install(Database::con1()));
    const QString text = planOf(statement).join('\n');
    // "COVERING" means the notes are read from the index without visiting the table.
    const QString how = notesFromIndexAlone ? "SEARCH a USING COVERING INDEX " : "SEARCH a USING INDEX ";
    QVERIFY2(text.contains(how + search), qPrintable(text));
    // The plain date index must not appear anywhere in the plan.
    QVERIFY2(!text.contains("xsfh_orderdate"), qPrintable(text));
    QVERIFY2(!text.contains("SCAN a"), qPrintable(text));
}

void TestSaleReport::detailTotalsAddExactly()
{
    // A thousand lines of 0.1 after 2 and 1 add up to 103 as the grid adds them, also while only a page is
    // read (a plain sum of doubles shows 102.999999999998).
    TestFixture f;
    QVERIFY(addNotes(f));
    // The thousand P9 lines go on N1. Counts: 2 + 1 + 1000 × 0.1 = 103. Money: 100 + 50 + 1000 ×
    // 0.07 = 220. Lines: 2 + 1000 = 1002.
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, money) "
                   "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 1000) "
                   "Select 'N1', 'P9', '垫片', 0.1, 0.07 From n"));
    const int pageRows = TFSaleXSD_Report::detailPageRows();
    // The page size is static and shared with later cases, so the guard restores it even when a
    // check fails.
    TFSaleXSD_Report::setDetailPageRows(10);
    auto restore = qScopeGuard([pageRows] { TFSaleXSD_Report::setDetailPageRows(pageRows); });
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Monthly));
    DBGrid *grid = w.detailGrid();
    auto footer = [grid](const char *field) {
        return grid->footerText(0, grid->findColumn(QString::fromLatin1(field)));
    };
    // The footers are checked first while only a page is read, then again after everything is
    // read, and must agree both times.
    for (bool complete : {false, true}) {
        if (complete)
            w.completeDetails();
        QCOMPARE(w.detailsComplete(), complete);
        QCOMPARE(footer("OrderDate"), QStringLiteral("1002"));
        QCOMPARE(footer("countt"), QStringLiteral("103"));
        QCOMPARE(footer("money"), QStringLiteral("￥220.00"));
    }
}

void TestSaleReport::lowestNumbers_data()
{
    QTest::addColumn<QString>("values"); // a VALUES list, in the order the rows come
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("lowest");
    // The function returns the `limit` lowest distinct non-null numbers, ascending and
    // comma-joined.
    QTest::newRow("fewer than the page") << "(5), (2), (9)" << 5 << "2,5,9";
    QTest::newRow("more than the page, unordered") << "(40), (7), (12), (3), (25), (8)" << 3 << "3,7,8";
    QTest::newRow("the lowest come last") << "(9), (8), (7), (6), (5), (4)" << 2 << "4,5";
    QTest::newRow("nulls skipped") << "(null), (4), (null), (1)" << 3 << "1,4";
    QTest::newRow("same number twice") << "(3), (3), (1)" << 2 << "1,3";
    // 9007199254740993 is one above 2^53, where doubles no longer tell neighbours apart, so only
    // whole-number comparison puts 9007199254740992 first.
    QTest::newRow("large numbers") << "(9007199254740993), (9007199254740992)" << 1 << "9007199254740992";
    QTest::newRow("no room") << "(3), (1)" << 0 << "";
    QTest::newRow("no rows") << "" << 4 << "";
}

void TestSaleReport::lowestNumbers()
{
    QFETCH(QString, values);
    QFETCH(int, limit);
    QFETCH(QString, lowest);
    TestFixture f;
    QVERIFY(SaleReportSums::install(Database::con1()));
    const QString source =
        values.isEmpty() ? QStringLiteral("(select 1 as column1 where 0)") : QStringLiteral("(values %1)").arg(values);
    QSqlQuery q(Database::con1());
    QVERIFY(q.prepare(QStringLiteral("select %1(column1, ?) from %2").arg(SaleReportSums::kLowest, source)));
    q.addBindValue(limit);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toString(), lowest);
    QList<qint64> expected;
    for (const QString &n : lowest.split(',', Qt::SkipEmptyParts))
        expected << n.toLongLong();
    // An empty string parses to an empty list, not to a failure.
    const auto numbers = SaleReportSums::numbersOf(lowest);
    QVERIFY(numbers);
    QCOMPARE(*numbers, expected);
    // A single non-number makes the whole parse fail.
    QVERIFY(!SaleReportSums::numbersOf(lowest + QStringLiteral(",x")));
}

void TestSaleReport::monthKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDate>("month");
    // Keys take the form year, 年, two-digit month, 月. Month 13, other marks or an empty key give
    // nothing.
    QTest::newRow("may") << "2014年05月" << QDate(2014, 5, 1);
    QTest::newRow("december") << "2026年12月" << QDate(2026, 12, 1);
    QTest::newRow("month 13") << "2026年13月" << QDate();
    QTest::newRow("no marks") << "2026-05" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestSaleReport::monthKeys()
{
    QFETCH(QString, key);
    QFETCH(QDate, month);
    const auto got = SummaryQueries::monthOfKey(key);
    QCOMPARE(got.value_or(QDate()), month);
    // Any day of the month maps back to the same key; the 21st is used here.
    if (month.isValid())
        QCOMPARE(SummaryQueries::monthKey(month.addDays(20)), key);
}

void TestSaleReport::monthColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Zero and empty are red; anything else is blue, negative amounts included.
    QTest::newRow("zero") << "￥0.00" << QColor(Qt::red);
    QTest::newRow("thousands") << "￥1,200.00" << QColor(Qt::blue);
    QTest::newRow("negative") << "-￥3.50" << QColor(Qt::blue);
    QTest::newRow("empty") << "" << QColor(Qt::red);
}

void TestSaleReport::monthColours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(TFSaleXSD_Report::monthCellColour(text), colour);
}

void TestSaleReport::windowRunsTabsAndFollowsRows()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    // March gives one customer (C1), two notes (N1, N2) and their two lines.
    w.runStatistics();
    auto *kh = w.findChild<DataSet *>("qry_fhrbb_kh");
    QVERIFY(kh);
    QCOMPARE(kh->recordCount(), 1);
    QCOMPARE(w.findChild<DataSet *>("qry_fhrbb_code")->recordCount(), 2);
    auto *mx = w.findChild<DataSet *>("qry_fhrbb_mx");
    QCOMPARE(mx->recordCount(), 2);
    // A note row change shows that note's lines only.
    w.noteList()->setCurrentRow(1);
    QCOMPARE(mx->recordCount(), 1);
    QCOMPARE(mx->value("mainform").toString(), QStringLiteral("N2"));

    // Selecting a tab runs it; the pickers changed meanwhile are read again.
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
    // The tab change reads the whole-year dates. The monthly summary then has March and April, and
    // the detail follows March's first row with N1 and N2.
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Monthly));
    auto *month = w.findChild<DataSet *>("Qry_EveryMonthLR");
    QCOMPARE(month->recordCount(), 2);
    QCOMPARE(month->value("月份").toString(), QStringLiteral("2026年03月"));
    QCOMPARE(mx->recordCount(), 2);
    month->setCurrentRow(1);
    // April holds only N3's line.
    QCOMPARE(mx->recordCount(), 1);
    QCOMPARE(w.reportFilter().to, QDate(2026, 12, 31));

    // The statement is the customer's lines in the period of the figures.
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Salesman));
    // Called from the salesman tab, it moves to the customer tab. The statement holds C1's two
    // lines from the year's figures, and the end date becomes the report variable 截止时间.
    w.PrepareStatementReport();
    QCOMPARE(w.findChild<QTabWidget *>("RzPageControl2")->currentIndex(), SummaryTabs::tabOf(Summary::Customer));
    QCOMPARE(w.statementData()->recordCount(), 2);
    QCOMPARE(ReportVariables::global().value("截止时间").toString(), QStringLiteral("2026-12-31"));
}

void TestSaleReport::detailsReadPageByPage()
{
    // Five lines in March, read two at a time: the tab shows the first lines with the footer of all five.
    TestFixture f;
    QVERIFY(addNotes(f));
    // These three lines join March's two. Counts: 2 + 1 + 1 + 2 + 3 = 9. Money: 150.6. Cost: 80.3.
    // Profit: 70.3.
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money, cbj, cb, lr) "
                   "Values ('N1', 'P3', '垫片', 1, 0.1, 100, 0.1, 0.05, 0.05, 0.05), "
                   "('N1', 'P3', '垫片', 2, 0.1, 100, 0.2, 0.05, 0.1, 0.1), "
                   "('N2', 'P3', '垫片', 3, 0.1, 100, 0.3, 0.05, 0.15, 0.15)"));
    const int page = TFSaleXSD_Report::detailPageRows();
    TFSaleXSD_Report::setDetailPageRows(2);
    auto restore = qScopeGuard([page] { TFSaleXSD_Report::setDetailPageRows(page); });
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
    // Keys and mouse clicks reach the grids only once the window is shown and exposed.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTabBar *tabs = w.findChild<QTabWidget *>("RzPageControl2")->tabBar();
    const int monthly = SummaryTabs::tabOf(Summary::Monthly);
    TabClicks::click(tabs, monthly);
    QCOMPARE(w.findChild<QTabWidget *>("RzPageControl2")->currentIndex(), monthly);
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::Monthly))->value("月份").toString(),
             QStringLiteral("2026年03月"));

    DBGrid *grid = w.detailGrid();
    auto footer = [grid](const char *field) {
        return grid->footerText(0, grid->findColumn(QString::fromLatin1(field)));
    };
    auto checkFooters = [&] {
        QCOMPARE(footer("OrderDate"), QStringLiteral("5"));
        QCOMPARE(footer("countt"), QStringLiteral("9"));
        QCOMPARE(footer("money"), QStringLiteral("￥150.60"));
        QCOMPARE(footer("cb"), QStringLiteral("￥80.30"));
        QCOMPARE(footer("lr"), QStringLiteral("￥70.30"));
    };
    QVERIFY(!w.detailsComplete());
    // With the page size set to two, three lines are read before completion, and N1's line comes
    // first.
    QCOMPARE(w.details()->recordCount(), 3);
    QCOMPARE(w.details()->value("mainform").toString(), QStringLiteral("N1"));
    checkFooters();
    // An export writes those footers as the numbers they show, lines not read yet included, as every
    // other export writes its sums.
    {
        const ExportSheet sheet = buildExportSheet(*grid, QStringLiteral("送货明细列表"));
        QCOMPARE(sheet.footerRows.size(), 1);
        const QHash<QString, double> figures = {
            {"OrderDate", 5}, {"countt", 9}, {"money", 150.6}, {"cb", 80.3}, {"lr", 70.3}};
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            int cell = 0; // the sheet's column of the field: the grid's columns before it that have a field
            for (int pos = 0; pos < grid->findColumn(it.key()); ++pos)
                cell += grid->logicalColumnAt(pos) >= 0 ? 1 : 0;
            const ExportCell &c = sheet.footerRows.first().at(cell);
            QVERIFY2(c.kind == ExportCell::Kind::Number, qPrintable(it.key() + " " + c.text));
            QCOMPARE(c.number, it.value());
        }
    }

    // Going down the list past the lines read reads the rest; the user stays on their line.
    grid->setFocus();
    // Moving past the lines read triggers the read of the rest. QTRY waits until it is done.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTRY_VERIFY(w.detailsComplete());
    QCOMPARE(w.details()->recordCount(), 5);
    QCOMPARE(w.details()->currentRow(), 2);
    checkFooters();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(w.details()->currentRow(), 3);

    // The next month, chosen with the keys: its one line.
    DBGrid *months = w.summaryGrid(SummaryTabs::tabOf(Summary::Monthly));
    months->setFocus();
    QTest::keyClick(months, Qt::Key_Down);
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::Monthly))->value("月份").toString(),
             QStringLiteral("2026年04月"));
    QVERIFY(w.detailsComplete());
    QCOMPARE(w.details()->recordCount(), 1);
    QCOMPARE(footer("OrderDate"), QStringLiteral("1"));
    QCOMPARE(footer("money"), QStringLiteral("￥10.00"));

    // Back to March, then sorting the detail by a title sorts all five lines.
    QTest::keyClick(months, Qt::Key_Up);
    // March again starts with only its first page read.
    QVERIFY(!w.detailsComplete());
    int counttColumn = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal, DataSetModel::FieldNameRole).toString() == "countt")
            counttColumn = c;
    QVERIFY(counttColumn >= 0);
    QHeaderView *header = grid->horizontalHeader();
    // The countt column is scrolled into view so the click lands on its header section.
    grid->scrollTo(grid->model()->index(0, counttColumn), QAbstractItemView::PositionAtCenter);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(counttColumn) + header->sectionSize(counttColumn) / 2,
                             header->height() / 2));
    QVERIFY(w.detailsComplete());
    QCOMPARE(w.details()->recordCount(), 5);
    checkFooters();
}

void TestSaleReport::stateBoxPressUnticksOthers()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    // CheckBox2 and CheckBox3 are ticked in code first. Only the mouse press on CheckBox1 is
    // expected to untick them.
    w.findChild<QCheckBox *>("CheckBox2")->setChecked(true);
    w.findChild<QCheckBox *>("CheckBox3")->setChecked(true);
    QTest::mouseClick(w.findChild<QCheckBox *>("CheckBox1"), Qt::LeftButton, {},
                      w.findChild<QCheckBox *>("CheckBox1")->rect().center());
    QVERIFY(w.findChild<QCheckBox *>("CheckBox1")->isChecked());
    QVERIFY(!w.findChild<QCheckBox *>("CheckBox2")->isChecked());
    QVERIFY(!w.findChild<QCheckBox *>("CheckBox3")->isChecked());
    // The release ran the current tab with the printed notes only.
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::Customer))->value("zje").toDouble(), 50.0);
}

void TestSaleReport::refreshStaysAttachedAfterError()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TFSaleXSD_Report w(nullptr);
    // With the line table renamed, the product summary fails when its tab is selected, and the
    // error comes up as a message.
    QVERIFY(f.exec("Alter Table xsfh_content Rename To xsfh_content_away"));
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Product));
    QVERIFY(!f.messages().texts().isEmpty());
    // After the error both lists must still follow row changes, which the later row change relies
    // on.
    QVERIFY(w.summaryData(SummaryTabs::tabOf(Summary::Product))->isAfterScrollAttached());
    QVERIFY(w.noteList()->isAfterScrollAttached());
    QVERIFY(f.exec("Alter Table xsfh_content_away Rename To xsfh_content"));
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.runStatistics();
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::Product))->recordCount(), 2);
    // Row 1 is P2, whose line is N2's.
    w.summaryData(SummaryTabs::tabOf(Summary::Product))->setCurrentRow(1);
    QCOMPARE(w.details()->value("mainform").toString(), QStringLiteral("N2"));
}

void TestSaleReport::hiddenCostColumnsStayOut()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    // Settings 1110 and 1117 are replaced with 'N'. Then even after every column is made visible,
    // the cost total and line cost stay out, while profit and unit cost stay in.
    QVERIFY(f.exec("Delete From DataBaseInfo Where ID In (1110, 1117)"));
    QVERIFY(f.exec("Insert Into DataBaseInfo (ID, A_Value) Values (1110, 'N'), (1117, 'N')"));
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.runStatistics();
    DBGrid *kh = w.findChild<DBGrid *>("DBGridEh1");
    DBGrid *mx = w.findChild<DBGrid *>("DBGridEh2");
    SetGridColumnsVisible(kh, true);
    SetGridColumnsVisible(mx, true);
    QVERIFY(!gridFields(kh).contains("zcb"));
    QVERIFY(gridFields(kh).contains("zlr"));
    QVERIFY(!gridFields(mx).contains("cb"));
    QVERIFY(gridFields(mx).contains("cbj"));
    // The export follows the grid's columns, so the cost title is missing there too.
    const ExportSheet sheet = buildExportSheet(*kh, "x");
    QVERIFY(!sheet.columnTitles.contains(QStringLiteral("成本额")));
    QVERIFY(sheet.columnTitles.contains(QStringLiteral("毛利润")));
}

void TestSaleReport::waitBoxOnlyForLongStatements()
{
    TestFixture f;
    const QString slow =
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000) "
                       "select count(*) from n");
    // Counting 300000 recursive rows takes long enough that a zero delay shows the box. A delay of
    // 600000 does not.
    for (const int delay : {0, 600000}) {
        SlowQueryWait wait(nullptr, Database::con1(), delay);
        QSqlQuery q(Database::con1());
        QVERIFY(q.exec(slow) && q.next());
        QCOMPARE(q.value(0).toInt(), 300000);
        QCOMPARE(wait.shown(), delay == 0);
    }
}

void TestSaleReport::summaryLayouts()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TDM1 dm;
    TFMain main;
    QVERIFY(f.loginAdmin());
    TFSaleXSD_Report::registerReportData();
    TFSaleXSD_Report w(nullptr);
    auto click = [&w](const char *name) {
        auto *b = w.findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    };
    // Reads the newest message shown so far.
    auto lastBox = [&f] { return f.messages().texts().value(f.messages().texts().size() - 1); };
    // Before any run the summary is empty, so the button only refuses.
    click("ToolButton10");
    QCOMPARE(lastBox(), QStringLiteral("表记录为空，操作无效！"));

    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.runStatistics();
    // With no layouts stored, ToolButton11 names the missing R001.
    QVERIFY(ListLayoutRows::clear(f));
    click("ToolButton11");
    QCOMPARE(lastBox(), ListLayoutRun::missingMessage("R001"));

    QVERIFY(ListLayoutRows::install(
        f, "R001", "客户汇总", ListLayoutRows::layout("客户汇总", "FSaleXSD_Report.fhrbb_kh", {"clientcode", "zdd"})));
    QStringList shown;
    // The handler takes the text of the prepared report's first page, then rejects the preview.
    f.messages().setModalHandler([&](QDialog *) {
        shown = main.RMReportAll->prepared().pages.front().texts();
        return int(QDialog::Rejected);
    });
    // Pickers moved without a new run: the figures, and so the period printed, are still March's.
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
    const int boxes = f.messages().texts().size();
    click("ToolButton10");
    // No new message means the layout was found and printed.
    QCOMPARE(f.messages().texts().size(), boxes);
    QVERIFY2(shown.contains(QStringLiteral("C1")), qPrintable(shown.join('|')));
    QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[客户销售报表]"));
    // The printed end date is the last run's March end, not the moved picker's date.
    QCOMPARE(ReportVariables::global().value("截止时间").toString(), QStringLiteral("2026-03-31"));
    QVERIFY(w.summaryData(SummaryTabs::tabOf(Summary::Customer))->isAfterScrollAttached());
    QCOMPARE(w.details()->recordCount(), 2);
    // The chart has a layout of its own.
    click("ToolButton63");
    QCOMPARE(lastBox(), ListLayoutRun::missingMessage("T001"));
}

void TestSaleReport::statements()
{
    // Setting 1082 is set to 'Y' and then 'N', each in a fresh fixture and window. It is written
    // both to the database and to main's SysParams.
    for (const QString &only : {QStringLiteral("Y"), QStringLiteral("N")}) {
        TestFixture f;
        QVERIFY(addNotes(f));
        QVERIFY(f.exec("Update DataBaseInfo Set A_Value = ? Where ID = 1082", {only}));
        TDM1 dm;
        TFMain main;
        QVERIFY(f.loginAdmin());
        main.SysParams().set(1082, only);
        TFSaleXSD_Report::registerReportData();
        TFSaleXSD_Report w(nullptr);
        // The chooser entries only when more than one statement layout is in use; the actions stay.
        QCOMPARE(w.findChild<QAction *>("N23")->isVisible(), only == "N");
        QCOMPARE(w.findChild<QAction *>("N24")->isVisible(), only == "N");
        QVERIFY(w.action("Act_xzyl")->isEnabled());
        QCOMPARE(w.action("Act_xzdy")->shortcut(), QKeySequence("Ctrl+F12"));

        w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
        w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
        w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::Vehicle));
        QStringList shown;
        f.messages().setModalHandler([&](QDialog *) {
            for (const auto &page : main.RMReport1->prepared().pages)
                shown += page.texts();
            return int(QDialog::Rejected);
        });
        // Previewing from the vehicle tab moves to the customer tab and prints C1's statement. It
        // holds N2's 螺母 and not April's 乙's.
        w.action("Act_yl")->trigger();
        QCOMPARE(w.findChild<QTabWidget *>("RzPageControl2")->currentIndex(), SummaryTabs::tabOf(Summary::Customer));
        QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[对账单]"));
        QVERIFY2(shown.join("").contains(QStringLiteral("螺母")), qPrintable(shown.join('|')));
        QVERIFY(!shown.join("").contains(QStringLiteral("乙's")));
    }
}

void TestSaleReport::batchStatementsTakePeriodAndBoxes()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TDM1 dm;
    TFMain main;
    QVERIFY(f.loginAdmin());
    TFSaleXSD_Report::registerReportData();
    TFSaleXSD_Report w(nullptr);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.findChild<QCheckBox *>("CheckBox2")->setChecked(true);
    QDate from, to;
    // The captured flags start opposite to what is expected, so a dialog that was never shown, or
    // never read, fails the check.
    bool printed = true, signedBack = false, paid = true;
    int shown = 0;
    f.messages().setModalHandler([&](QDialog *d) {
        auto *batch = qobject_cast<TFrmBatchPrintAccount *>(d);
        if (!batch)
            return int(QDialog::Rejected);
        ++shown;
        from = batch->findChild<QDateEdit *>("fromDate")->date();
        to = batch->findChild<QDateEdit *>("toDate")->date();
        printed = batch->findChild<QCheckBox *>("printedBox")->isChecked();
        signedBack = batch->findChild<QCheckBox *>("signedBackBox")->isChecked();
        paid = batch->findChild<QCheckBox *>("paidBox")->isChecked();
        return int(QDialog::Rejected);
    });
    w.action("Act_pldy")->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(from, QDate(2026, 3, 1));
    QCOMPARE(to, QDate(2026, 3, 31));
    // Only CheckBox2 was ticked, and it arrives as the signed-back box.
    QVERIFY(!printed && signedBack && !paid);
}

void TestSaleReport::termsAndMonthColours()
{
    TestFixture f;
    QVERIFY(addNotes(f));
    TFMain main;
    // SysFields takes 40 terms, position 1 first.
    QStringList terms(40);
    terms[2] = "单 据";             // position 3: customer
    terms[4] = "单位名称";          // position 5: customer name
    terms[7] = "日 期";             // position 8: delivery date
    terms[9] = "车辆";              // position 10: salesman
    main.SysFields().assign(terms); // position 1 first
    TFSaleXSD_Report w(nullptr);
    auto title = [](DBGrid *g, const char *field) { return g->columnAt(g->findColumn(field)).title; };
    QCOMPARE(w.findChild<QTabWidget *>("RzPageControl2")->tabText(SummaryTabs::tabOf(Summary::Customer)),
             QStringLiteral("单据销售汇总表"));
    QCOMPARE(w.findChild<QTabWidget *>("RzPageControl2")->tabText(SummaryTabs::tabOf(Summary::SalesmanYear)),
             QStringLiteral("车辆年度汇总表"));
    QCOMPARE(title(w.summaryGrid(SummaryTabs::tabOf(Summary::Customer)), "clientname"), QStringLiteral("单位名称"));
    QCOMPARE(title(w.summaryGrid(SummaryTabs::tabOf(Summary::CustomerYear)), "客户名称"), QStringLiteral("单位名称"));
    // The telephone title is built from the term in position 3.
    QCOMPARE(title(w.detailGrid(), "Tel"), QStringLiteral("单据电话"));
    QCOMPARE(title(w.detailGrid(), "OrderDate"), QStringLiteral("日期"));
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(), QStringLiteral("日 期："));

    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
    w.findChild<QTabWidget *>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(Summary::CustomerYear));
    DBGrid *grid = w.summaryGrid(SummaryTabs::tabOf(Summary::CustomerYear));
    QAbstractItemModel *m = grid->sourceModel();
    auto colour = [&](const char *field) {
        // The grid's column is mapped to its model column before the colour is read from the
        // source model.
        return m->index(0, grid->logicalColumnAt(grid->findColumn(field))).data(Qt::ForegroundRole).value<QColor>();
    };
    // Over the whole year, 乙's comes first. Its April holds N3's 10 and is blue; its March is zero
    // and red.
    QCOMPARE(w.summaryData(SummaryTabs::tabOf(Summary::CustomerYear))->valueAt(0, "客户名称").toString(),
             QStringLiteral("乙's"));
    QCOMPARE(colour("四月"), QColor(Qt::blue));
    QCOMPARE(colour("三月"), QColor(Qt::red));
}

void TestSaleReport::closingLogsAndSavesLayouts()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(addNotes(f));
    {
        TFSaleXSD_Report w(nullptr);
        w.show();
        QVERIFY(w.summaryData(SummaryTabs::tabOf(Summary::Customer))
                    ->isActive()); // the first show runs the customer summary
        // The customer grid's column 1 width is changed so that its saving can be checked.
        w.summaryGrid(SummaryTabs::tabOf(Summary::Customer))->setColumnWidthAt(1, 333);
        w.action("Act_esc")->trigger();
        QVERIFY(!w.isVisible());
    }
    // Closing through Act_esc writes exactly one 退出 entry for 送货报表.
    QCOMPARE(f.scalar("Select Count(*) From SysLog Where A_Act = ? And A_ActLog = ?",
                      {QStringLiteral("退出"), QStringLiteral("送货报表")})
                 .toInt(),
             1);
    TFSaleXSD_Report again(nullptr);
    // A new window opens with the width saved on close.
    QCOMPARE(again.summaryGrid(SummaryTabs::tabOf(Summary::Customer))->columnAt(1).width, 333);
}

// Run once over the delivered summary-tab table, and once more with tabs added (SummaryTabTrial).
void TestSaleReport::initTestCase() { QCOMPARE(SummaryTabTrial::install(), QString()); }

QTEST_MAIN(TestSaleReport)
#include "tst_salereport.moc"
