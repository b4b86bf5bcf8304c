#include "delivery/SaleReport.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/Money.h"
#include "tests/common/SummaryTabTrial.h"
#include "tests/common/TestFixture.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QFile>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>
#include <map>

// The summaries of the reports window over a small firm's notes (tests/delivery/fixtures/summaries.sql),
// compared with figures worked out by hand from the fixture's rows, to the fen.
//
// Hand rules: a period counts whole days (a note of 2025-12-31 15:30 is in 2025); with no state box
// void notes are left out, a ticked box selects its state and keeps void notes; customer and vehicle
// summaries add the note totals (a note without lines counts), the product, daily and monthly ones
// add lines; the salesman summary left-joins lines (a note without lines is one empty row) and the
// salesman's pick-list row once; commission = turnover x rate (营业额) or gross profit x rate (利润).
// Money is rounded once, half a fen away from zero: 2.675 -> 2.68, 335.335 -> 335.34.
//
// Lines of 2025 (sid: note item qty money cb lr), void B04 left out:
//   5: B01 P01 1000 500.00 300.00 200.00     12: B06 P03 1000 335.00 200.00 135.00
//   6: B01 P03    5   2.675  2.00   0.675    13: B06 P03    1   0.335   0.20   0.135
//   7: B02 P02  300  54.00  36.00  18.00     14: B07 P02  500 100.00  60.00  40.00
//   8: B02 P04   20 228.00 180.00  48.00     15: B07 P01   10   5.00   2.95   2.05
//   9: B03 P01  400 200.00 120.00  80.00     16: B08 P05    1   0.10   0.05   0.05
//  10: B03 P05   10  88.09  55.00  33.09     17: B08 P05    1   0.20   0.10   0.10
//  18: B09 P01  200 100.00  60.00  40.00     (B05 has no lines; 11 is void B04's)
// Note totals (Total cbtotal lrtotal): B01 502.675 302.00 200.675, B02 282 216 66, B03 288.09 175 113.09,
// B04 600 450 150 (void), B05 0 0 0, B06 335.335 200.20 135.135, B07 105 62.95 42.05, B08 0.30 0.15 0.15,
// B09 100 60 40; 2024: A01 170 120 50 (Mar), A02 40 24 16 (Nov), A03 26.40 16.50 9.90 (Dec 31 15:30).
// All of 2025 (no box): 8 notes, turnover 1613.40, cost 1016.30, gross profit 597.10, quantity 3448;
// every summary's rows below add up to these.

namespace {
using Rows = QList<QStringList>;

const QDate kJan2025(2025, 1, 1);
const QDate kDec2025(2025, 12, 31);
const QDate kJan2024(2024, 1, 1);

bool loadFixture(TestFixture &f)
{
    QFile file(QStringLiteral(TEST_SOURCE_DIR "/tests/delivery/fixtures/summaries.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    for (const QString &statement : lines.join(u'\n').split(u';')) {
        QString error;
        if (!statement.trimmed().isEmpty() && !f.exec(statement, {}, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
    }
    return true;
}

bool isMoneyField(const QString &field)
{
    static const QStringList money = {"zje",   "zcb",  "zlr",  "SaleMoney", "总金额", "销售额", "成本额", "毛利润",
                                      "money", "cb",   "lr",   "一月",      "二月",   "三月",   "四月",   "五月",
                                      "六月",  "七月", "八月", "九月",      "十月",   "十一月", "十二月"};
    return money.contains(field, Qt::CaseInsensitive);
}

// The day of a date value, whether the data set hands it over as a date, a date-time or a text.
QString dayText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate().toString(Qt::ISODate);
    return v.toString().left(10);
}

// A value as the expectations write it: money rounded to the fen ("0.00"), dates as days, other numbers
// without trailing zeros, null as "".
QString shown(const QString &field, const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (isMoneyField(field)) {
        const auto m = Money::fromDouble(v.toDouble());
        return m ? m->toPlainText() : QStringLiteral("?");
    }
    if (field.compare(QLatin1String("orderdate"), Qt::CaseInsensitive) == 0 || field == QLatin1String("日期"))
        return dayText(v);
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QStringList shownRow(const DataSet &ds, int row, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << shown(f, ds.valueAt(row, f));
    return out;
}

Rows shownRows(const DataSet &ds, const QStringList &fields)
{
    Rows out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << shownRow(ds, r, fields);
    return out;
}

// Detail lines as "note/product/money".
QStringList detailLines(const DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << shownRow(ds, r, {"mainform", "itemcode", "money"}).join(u'/');
    return out;
}

const QStringList kMonths = {"一月", "二月", "三月", "四月", "五月",   "六月",
                             "七月", "八月", "九月", "十月", "十一月", "十二月"};

// A year-summary row: name, year, notes, total, then the twelve months from "month=amount" pairs.
QStringList yearRow(const QString &name, int year, int notes, const QString &total,
                    const std::map<int, QString> &months)
{
    QStringList row = {name, QString::number(year), QString::number(notes), total};
    for (int m = 1; m <= 12; ++m)
        row << (months.count(m) ? months.at(m) : QStringLiteral("0.00"));
    return row;
}

struct Line
{
    QString note;
    double countt, price, zk, money, cbj, cb, lr;
};

qint64 units(double v) { return Money::fromDoubleOrZero(v).units(); }
} // namespace

class TestSummaryFigures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureIsConsistent();
    void summaries_data();
    void summaries();
    void detailFollowsRow_data();
    void detailFollowsRow();
    void footers_data();
    void footers();
    void emptyPeriod();
};

// The hand figures rest on the fixture's own arithmetic: every line's money, cost and profit follow from
// its quantity, price, discount and cost price, and every note's totals are the sums of its lines.
void TestSummaryFigures::fixtureIsConsistent()
{
    TestFixture f;
    QVERIFY(loadFixture(f));
    QCOMPARE(f.scalar("Select Count(*) From xsfh").toInt(), 13);
    QCOMPARE(f.scalar("Select Count(*) From xsfh_content").toInt(), 19);
    QSqlQuery q(f.db());
    QVERIFY(q.exec("Select mainform, countt, price, zk, money, cbj, cb, lr From xsfh_content Order By sid"));
    std::map<QString, qint64> money, cost, profit;
    while (q.next()) {
        const Line l{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                     q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()};
        QCOMPARE(units(l.money), units(l.countt * l.price * l.zk / 100));
        QCOMPARE(units(l.cb), units(l.cbj * l.countt));
        QCOMPARE(units(l.lr), units(l.money - l.cb));
        money[l.note] += units(l.money);
        cost[l.note] += units(l.cb);
        profit[l.note] += units(l.lr);
    }
    QVERIFY(q.exec("Select code, Total, cbtotal, lrtotal From xsfh"));
    while (q.next()) {
        const QString code = q.value(0).toString();
        QCOMPARE(units(q.value(1).toDouble()), money[code]);
        QCOMPARE(units(q.value(2).toDouble()), cost[code]);
        QCOMPARE(units(q.value(3).toDouble()), profit[code]);
    }
}

namespace {
// The fixture's notes, a logged-in administrator and the reports window, built in that order.
struct Window
{
    TestFixture f;
    const bool ready = f.loginAdmin() && loadFixture(f);
    TFSaleXSD_Report w{nullptr};
    const qsizetype boxesAtStart = f.messages().boxes().size();

    // No message box since the window opened (a failing statement would have shown one).
    bool quiet() { return f.messages().boxes().size() == boxesAtStart; }

    template <typename T> T *child(const QString &name)
    {
        T *c = w.findChild<T *>(name);
        if (!c)
            qWarning("no child %s", qPrintable(name));
        return c;
    }
    DataSet &dataSet(const QString &name) { return *child<DataSet>(name); }

    // Sets the period and the state box (0 none, 1 已打印, 2 已签回, 3 已收款), shows the tab of the summary
    // (a SummaryQueries::Summary, which the cases below call their tab) and runs it.
    void run(int summary, QDate from, QDate to, int box = 0)
    {
        child<QDateTimeEdit>("DateTimePicker1")->setDate(from);
        child<QDateTimeEdit>("DateTimePicker2")->setDate(to);
        for (int b = 1; b <= 3; ++b)
            child<QAbstractButton>(QStringLiteral("CheckBox%1").arg(b))->setChecked(b == box);
        child<QTabWidget>("RzPageControl2")->setCurrentIndex(SummaryTabs::tabOf(SummaryQueries::Summary(summary)));
        w.runStatistics();
    }

    // Makes the row whose fields show `key` current; false when there is none.
    bool select(const QString &dataSetName, const QStringList &fields, const QStringList &key)
    {
        DataSet &ds = dataSet(dataSetName);
        for (int r = 0; r < ds.recordCount(); ++r)
            if (shownRow(ds, r, fields) == key) {
                if (ds.currentRow() == r)
                    ds.runAfterScroll();
                else
                    ds.setCurrentRow(r);
                return true;
            }
        return false;
    }
};

const char *const kSummary[] = {"qry_fhrbb_kh",     "qry_fhrbb_cp",      "qry_fhrbb_ywy",        "Qry_fhrbb_shch",
                                "Qry_fhrbb_YearKH", "Qry_fhrbb_YearYWY", "Qry_fhrbb_EverydayLR", "Qry_EveryMonthLR"};

QStringList summaryFields(int tab)
{
    switch (tab) {
    case 0:
        return {"clientcode", "clientname", "zdd", "zje", "zcb", "zlr"};
    case 1:
        return {"itemcode", "itemname", "spec", "color", "unit", "zdd", "zddsl", "zje", "zcb", "zlr"};
    case 2:
        return {"handman", "A_Scheme", "A_Points", "zdd", "zje", "zcb", "zlr", "SaleMoney"};
    case 3:
        return {"CarNumber", "zdd", "zje", "zcb", "zlr"};
    case 4:
        return QStringList{"客户名称", "年份", "总单数", "总金额"} + kMonths;
    case 5:
        return QStringList{"业务员", "年份", "总单数", "总金额"} + kMonths;
    case 6:
        return {"日期", "数量", "销售额", "成本额", "毛利润"};
    default:
        return {"月份", "数量", "销售额", "成本额", "毛利润"};
    }
}
} // namespace

void TestSummaryFigures::summaries_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("box");
    QTest::addColumn<Rows>("rows");

    // Customers by note totals. C01: B01 + B02 + B08 = 502.675 + 282 + 0.30 = 784.975; cost 302 + 216 + 0.15;
    // profit 200.675 + 66 + 0.15 = 266.825. C02: B03 + B05 (no lines, 0) + B09. C03: B07 only (B04 void).
    // C04: B06 335.335 / 200.20 / 135.135.
    QTest::newRow("customers") << 0 << kJan2025 << kDec2025 << 0
                               << Rows{{"C01", "甲商行", "3", "784.98", "518.15", "266.83"},
                                       {"C02", "乙公司", "3", "388.09", "235.00", "153.09"},
                                       {"C03", "丙超市", "1", "105.00", "62.95", "42.05"},
                                       {"C04", "丁记'老店", "1", "335.34", "200.20", "135.14"}};
    // Printed: B01 B02 | B03 B09 | void B04 (600 / 450 / 150) + B07.
    QTest::newRow("customers printed") << 0 << kJan2025 << kDec2025 << 1
                                       << Rows{{"C01", "甲商行", "2", "784.68", "518.00", "266.68"},
                                               {"C02", "乙公司", "2", "388.09", "235.00", "153.09"},
                                               {"C03", "丙超市", "2", "705.00", "512.95", "192.05"}};
    // Signed back: B02 | B03 | B07.
    QTest::newRow("customers signed") << 0 << kJan2025 << kDec2025 << 2
                                      << Rows{{"C01", "甲商行", "1", "282.00", "216.00", "66.00"},
                                              {"C02", "乙公司", "1", "288.09", "175.00", "113.09"},
                                              {"C03", "丙超市", "1", "105.00", "62.95", "42.05"}};
    // Paid: B03 | B07 (A01 is paid but of 2024).
    QTest::newRow("customers paid") << 0 << kJan2025 << kDec2025 << 3
                                    << Rows{{"C02", "乙公司", "1", "288.09", "175.00", "113.09"},
                                            {"C03", "丙超市", "1", "105.00", "62.95", "42.05"}};
    // Products by lines. P01: lines 5 9 15 18 = 1000+400+10+200; 500+200+5+100; 300+120+2.95+60;
    // 200+80+2.05+40. P02: 7 14. P03: 6 12 13 = 2.675 + 335 + 0.335. P04: 8 (void 11 out). P05: 10 16 17.
    QTest::newRow("products") << 1 << kJan2025 << kDec2025 << 0
                              << Rows{{"P01", "螺丝", "M6", "银", "个", "4", "1610", "805.00", "482.95", "322.05"},
                                      {"P02", "螺母", "M6", "黑", "个", "2", "800", "154.00", "96.00", "58.00"},
                                      {"P03", "垫片", "Φ10", "白", "片", "3", "1006", "338.01", "202.20", "135.81"},
                                      {"P04", "钢管", "DN20", "", "米", "1", "20", "228.00", "180.00", "48.00"},
                                      {"P05", "胶水", "500ml", "", "瓶", "3", "12", "88.39", "55.15", "33.24"}};
    // Salesmen by lines. 张三: lines 5 6 9 10 12 13 18, turnover 1226.10 x 0.05 = 61.305. 李四: lines 7 8 14 15
    // and B05's empty row (5 rows), profit 18 + 48 + 40 + 2.05 = 108.05 x 0.1 = 10.805; his carrier row is
    // not joined a second time. 王五: lines 16 17, no pick-list row, no commission.
    QTest::newRow("salesmen") << 2 << kJan2025 << kDec2025 << 0
                              << Rows{{"张三", "营业额", "5", "7", "1226.10", "737.20", "488.90", "61.31"},
                                      {"李四", "利润", "10", "5", "387.00", "278.95", "108.05", "10.81"},
                                      {"王五", "", "", "2", "0.30", "0.15", "0.15", ""}};
    // Printed salesmen: 张三 B01 B03 B09 (lines 5 6 9 10 18) = 890.765 x 0.05 = 44.53825; 李四 B02 B07; 王五 the
    // void B04 (line 11).
    QTest::newRow("salesmen printed") << 2 << kJan2025 << kDec2025 << 1
                                      << Rows{{"张三", "营业额", "5", "5", "890.77", "537.00", "353.77", "44.54"},
                                              {"李四", "利润", "10", "4", "387.00", "278.95", "108.05", "10.81"},
                                              {"王五", "", "", "1", "600.00", "450.00", "150.00", ""}};
    // Vehicles by note totals. None: B03 + B08. 京A1: B01 + B07 + B09 = 502.675 + 105 + 100; profit
    // 200.675 + 42.05 + 40 = 282.725. 京B2: B02 + B05 + B06 = 282 + 0 + 335.335; profit 66 + 135.135.
    QTest::newRow("vehicles") << 3 << kJan2025 << kDec2025 << 0
                              << Rows{{"", "2", "288.39", "175.15", "113.24"},
                                      {"京A1", "3", "707.68", "424.95", "282.73"},
                                      {"京B2", "3", "617.34", "416.20", "201.14"}};
    // Customers by year over 2024 and 2025, note totals by month. 甲商行 2024: A01 Mar 170 + A03 Dec 31
    // 15:30 26.40. 乙公司 2025: B05 in May is 0.
    QTest::newRow("customer years") << 4 << kJan2024 << kDec2025 << 0
                                    << Rows{yearRow("甲商行", 2024, 2, "196.40", {{3, "170.00"}, {12, "26.40"}}),
                                            yearRow("乙公司", 2024, 1, "40.00", {{11, "40.00"}}),
                                            yearRow("甲商行", 2025, 3, "784.98",
                                                    {{1, "502.68"}, {3, "282.00"}, {11, "0.30"}}),
                                            yearRow("乙公司", 2025, 3, "388.09", {{3, "288.09"}, {12, "100.00"}}),
                                            yearRow("丙超市", 2025, 1, "105.00", {{12, "105.00"}}),
                                            yearRow("丁记'老店", 2025, 1, "335.34", {{11, "335.34"}})};
    // Salesmen by year: 张三 B01 B03 B06 B09, 李四 B02 B05 B07, 王五 B08 (B04 void).
    QTest::newRow("salesman years") << 5 << kJan2025 << kDec2025 << 0
                                    << Rows{yearRow("张三", 2025, 4, "1226.10",
                                                    {{1, "502.68"}, {3, "288.09"}, {11, "335.34"}, {12, "100.00"}}),
                                            yearRow("李四", 2025, 3, "387.00", {{3, "282.00"}, {12, "105.00"}}),
                                            yearRow("王五", 2025, 1, "0.30", {{11, "0.30"}})};
    // Days by lines: 03-15 = B02 + B03 (lines 7-10); 12-31 = B09 at midnight + B07 at 15:30 (lines 14 15 18).
    QTest::newRow("days") << 6 << kJan2025 << kDec2025 << 0
                          << Rows{{"2025-01-01", "1005", "502.68", "302.00", "200.68"},
                                  {"2025-03-15", "730", "570.09", "391.00", "179.09"},
                                  {"2025-11-08", "1001", "335.34", "200.20", "135.14"},
                                  {"2025-11-11", "2", "0.30", "0.15", "0.15"},
                                  {"2025-12-31", "710", "205.00", "122.95", "82.05"}};
    // Months: November = B06 + B08 = 335.335 + 0.30 = 335.635; profit 135.135 + 0.15 = 135.285.
    QTest::newRow("months") << 7 << kJan2025 << kDec2025 << 0
                            << Rows{{"2025年01月", "1005", "502.68", "302.00", "200.68"},
                                    {"2025年03月", "730", "570.09", "391.00", "179.09"},
                                    {"2025年11月", "1003", "335.64", "200.35", "135.29"},
                                    {"2025年12月", "710", "205.00", "122.95", "82.05"}};
}

// Each summary over its period and state matches the hand figures row by row. Rows are compared in
// key order; the order of the customer, product, daily and monthly summaries must be that one.
void TestSummaryFigures::summaries()
{
    QFETCH(int, tab);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, box);
    QFETCH(Rows, rows);

    Window win;
    QVERIFY(win.ready);
    win.run(tab, from, to, box);
    QVERIFY(win.quiet());
    Rows actual = shownRows(win.dataSet(kSummary[tab]), summaryFields(tab));
    if (tab == 4 || tab == 5)
        for (qsizetype r = 1; r < actual.size(); ++r)
            QVERIFY2(actual[r - 1][1] <= actual[r][1], "years in ascending order");
    const bool ordered = tab == 0 || tab == 1 || tab == 6 || tab == 7;
    if (!ordered) {
        std::sort(actual.begin(), actual.end());
        std::sort(rows.begin(), rows.end());
    }
    QCOMPARE(actual, rows);
}

void TestSummaryFigures::detailFollowsRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("box");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QString>("note");      // a note of the note list to select after the customer
    QTest::addColumn<QStringList>("notes"); // the note list (customers only): code/date/lines/money/cost/profit
    QTest::addColumn<QStringList>("lines"); // the detail: note/product/money in entry order

    QTest::newRow("customer") << 0 << kJan2025 << kDec2025 << 0 << QStringList{"C01"} << QString()
                              << QStringList{"B01/2025-01-01/2/502.68/302.00/200.68",
                                             "B02/2025-03-15/2/282.00/216.00/66.00", "B08/2025-11-11/2/0.30/0.15/0.15"}
                              << QStringList{"B01/P01/500.00", "B01/P03/2.68", "B02/P02/54.00",
                                             "B02/P04/228.00", "B08/P05/0.10", "B08/P05/0.20"};
    // B05 has no lines: counted among the customer's notes, absent from the note list.
    QTest::newRow("customer with an empty note")
        << 0 << kJan2025 << kDec2025 << 0 << QStringList{"C02"} << QString()
        << QStringList{"B03/2025-03-15/2/288.09/175.00/113.09", "B09/2025-12-31/1/100.00/60.00/40.00"}
        << QStringList{"B03/P01/200.00", "B03/P05/88.09", "B09/P01/100.00"};
    QTest::newRow("customer's last day note")
        << 0 << kJan2025 << kDec2025 << 0 << QStringList{"C03"} << QString()
        << QStringList{"B07/2025-12-31/2/105.00/62.95/42.05"} << QStringList{"B07/P02/100.00", "B07/P01/5.00"};
    QTest::newRow("one note") << 0 << kJan2025 << kDec2025 << 0 << QStringList{"C01"} << QStringLiteral("B02")
                              << QStringList{"B01/2025-01-01/2/502.68/302.00/200.68",
                                             "B02/2025-03-15/2/282.00/216.00/66.00", "B08/2025-11-11/2/0.30/0.15/0.15"}
                              << QStringList{"B02/P02/54.00", "B02/P04/228.00"};
    QTest::newRow("product") << 1 << kJan2025 << kDec2025 << 0 << QStringList{"P03"} << QString() << QStringList()
                             << QStringList{"B01/P03/2.68", "B06/P03/335.00", "B06/P03/0.34"};
    QTest::newRow("salesman") << 2 << kJan2025 << kDec2025 << 0 << QStringList{"李四"} << QString() << QStringList()
                              << QStringList{"B02/P02/54.00", "B02/P04/228.00", "B07/P02/100.00", "B07/P01/5.00"};
    QTest::newRow("vehicle") << 3 << kJan2025 << kDec2025 << 0 << QStringList{"京B2"} << QString() << QStringList()
                             << QStringList{"B02/P02/54.00", "B02/P04/228.00", "B06/P03/335.00", "B06/P03/0.34"};
    // The row of notes without a vehicle lists those notes.
    QTest::newRow("no vehicle") << 3 << kJan2025 << kDec2025 << 0 << QStringList{""} << QString() << QStringList()
                                << QStringList{"B03/P01/200.00", "B03/P05/88.09", "B08/P05/0.10", "B08/P05/0.20"};
    QTest::newRow("customer year") << 4 << kJan2024 << kDec2025 << 0 << QStringList{"甲商行", "2024"} << QString()
                                   << QStringList() << QStringList{"A01/P01/50.00", "A01/P04/120.00", "A03/P05/26.40"};
    // The year summaries' detail is the whole year of that salesman, beyond the period (March) summed.
    QTest::newRow("salesman year beyond the period")
        << 5 << QDate(2025, 3, 1) << QDate(2025, 3, 31) << 0 << QStringList{"张三", "2025"} << QString()
        << QStringList() << QStringList{"B01/P01/500.00", "B01/P03/2.68", "B03/P01/200.00", "B03/P05/88.09",
                                        "B06/P03/335.00", "B06/P03/0.34", "B09/P01/100.00"};
    QTest::newRow("salesman year without the void note")
        << 5 << kJan2025 << kDec2025 << 0 << QStringList{"王五", "2025"} << QString() << QStringList()
        << QStringList{"B08/P05/0.10", "B08/P05/0.20"};
    QTest::newRow("day with a time of day")
        << 6 << kJan2025 << kDec2025 << 0 << QStringList{"2025-12-31"} << QString() << QStringList()
        << QStringList{"B07/P02/100.00", "B07/P01/5.00", "B09/P01/100.00"};
    // A ticked box keeps void notes, in the note list and in the year summaries' detail alike.
    QTest::newRow("customer printed") << 0 << kJan2025 << kDec2025 << 1 << QStringList{"C03"} << QString()
                                      << QStringList{"B04/2025-05-20/1/600.00/450.00/150.00",
                                                     "B07/2025-12-31/2/105.00/62.95/42.05"}
                                      << QStringList{"B04/P04/600.00", "B07/P02/100.00", "B07/P01/5.00"};
    QTest::newRow("salesman year printed") << 5 << kJan2025 << kDec2025 << 1 << QStringList{"王五", "2025"} << QString()
                                           << QStringList() << QStringList{"B04/P04/600.00"};
    QTest::newRow("customer year, name with an apostrophe")
        << 4 << kJan2025 << kDec2025 << 0 << QStringList{"丁记'老店", "2025"} << QString() << QStringList()
        << QStringList{"B06/P03/335.00", "B06/P03/0.34"};
    QTest::newRow("month") << 7 << kJan2025 << kDec2025 << 0 << QStringList{"2025年11月"} << QString() << QStringList()
                           << QStringList{"B06/P03/335.00", "B06/P03/0.34", "B08/P05/0.10", "B08/P05/0.20"};
}

// Choosing a summary row (and in the customer summary a note) refreshes the note list and the detail.
void TestSummaryFigures::detailFollowsRow()
{
    QFETCH(int, tab);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, box);
    QFETCH(QStringList, key);
    QFETCH(QString, note);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, lines);

    Window win;
    QVERIFY(win.ready);
    win.run(tab, from, to, box);
    QVERIFY(win.select(kSummary[tab], summaryFields(tab).mid(0, key.size()), key));
    if (tab == 0) {
        QStringList shownNotes;
        const DataSet &list = win.dataSet("qry_fhrbb_code");
        for (int r = 0; r < list.recordCount(); ++r)
            shownNotes << shownRow(list, r, {"code", "orderdate", "zfh", "zje", "zcb", "zlr"}).join(u'/');
        QCOMPARE(shownNotes, notes);
    }
    if (!note.isEmpty())
        QVERIFY(win.select("qry_fhrbb_code", {"code"}, {note}));
    QCOMPARE(detailLines(win.dataSet("qry_fhrbb_mx")), lines);
    QVERIFY(win.quiet());
}

void TestSummaryFigures::footers_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");

    // All of 2025: 8 notes, 13 lines (14 salesman rows with B05's empty one), quantity 3448.
    const QStringList money = {"1613.40", "1016.30", "597.10"};
    QTest::newRow("customers") << 0 << "DBGridEh1" << QStringList{"clientname", "zdd", "zje", "zcb", "zlr"}
                               << QStringList{"4", "8"} + money;
    QTest::newRow("products") << 1 << "DBGridEh3" << QStringList{"itemname", "zddsl", "zje", "zcb", "zlr"}
                              << QStringList{"5", "3448"} + money;
    // Commission 61.305 + 10.805 = 72.11, rounded once (not 61.31 + 10.81).
    QTest::newRow("salesmen") << 2 << "DBGridEh4" << QStringList{"zdd", "zje", "zcb", "zlr", "SaleMoney"}
                              << QStringList{"14"} + money + QStringList{"72.11"};
    QTest::newRow("vehicles") << 3 << "DBGridEh6" << QStringList{"zdd", "zje", "zcb", "zlr"}
                              << QStringList{"8"} + money;
    // January 502.675, March 282 + 288.09, May B05's 0, November 335.335 + 0.30, December 100 + 105.
    QTest::newRow("salesman years") << 5 << "DBGridEh8"
                                    << QStringList{"总单数", "总金额", "一月", "三月", "五月", "十一月", "十二月"}
                                    << QStringList{"8", "1613.40", "502.68", "570.09", "0.00", "335.64", "205.00"};
    QTest::newRow("days") << 6 << "DBGridEh9" << QStringList{"数量", "销售额", "成本额", "毛利润"}
                          << QStringList{"3448"} + money;
    QTest::newRow("months") << 7 << "DBGridEh10" << QStringList{"数量", "销售额", "成本额", "毛利润"}
                            << QStringList{"3448"} + money;
    // The first customer, C01, is current: its notes B01 B02 B08 and their six lines.
    QTest::newRow("note list") << 0 << "DBGridEh5" << QStringList{"code", "zfh", "zje", "zcb", "zlr"}
                               << QStringList{"3", "6", "784.98", "518.15", "266.83"};
    QTest::newRow("detail") << 0 << "DBGridEh2" << QStringList{"OrderDate", "countt", "money", "cb", "lr"}
                            << QStringList{"6", "1327", "784.98", "518.15", "266.83"};
}

// The footer row of each grid adds the rows' exact values and rounds the sum once.
void TestSummaryFigures::footers()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);

    Window win;
    QVERIFY(win.ready);
    win.run(tab, kJan2025, kDec2025);
    DBGrid *g = win.child<DBGrid>(grid);
    QVERIFY(g);
    QStringList shownTexts;
    for (const QString &field : fields) {
        const int pos = g->findColumn(field);
        shownTexts << (pos < 0 ? QStringLiteral("no column") : g->footerText(0, pos).remove(u'￥').remove(u','));
    }
    QCOMPARE(shownTexts, texts);
}

// A period without notes: every summary and the detail open empty, without an error, and the detail
// still has its columns.
void TestSummaryFigures::emptyPeriod()
{
    Window win;
    QVERIFY(win.ready);
    for (int tab = 0; tab < 8; ++tab) {
        win.run(tab, QDate(2023, 1, 1), QDate(2023, 12, 31));
        QCOMPARE(win.dataSet(kSummary[tab]).recordCount(), 0);
        const DataSet &detail = win.dataSet("qry_fhrbb_mx");
        QCOMPARE(detail.recordCount(), 0);
        QVERIFY2(detail.isActive() && detail.findField("mainform") && detail.findField("money"), kSummary[tab]);
    }
    QCOMPARE(win.dataSet("qry_fhrbb_code").recordCount(), 0);
    QVERIFY(win.quiet());
}

// Run once over the delivered summary-tab table, and once more with tabs added (SummaryTabTrial).
void TestSummaryFigures::initTestCase() { QCOMPARE(SummaryTabTrial::install(), QString()); }

QTEST_MAIN(TestSummaryFigures)
#include "tst_summaryfigures.moc"
