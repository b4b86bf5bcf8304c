/*
 * Checks the delivered list and summary layouts stored in tReportInfo against the .rmf files kept
 * in the source, then prints each layout from in-memory data sets. Two fixtures fill a
 * ReportDataRegistry under the keys the layouts cite. One has two short rows per set; the other
 * has a trader's long names and large amounts. Each print test loads the layout bytes from the
 * database, sets the run variables in ReportVariables::global and prepares the report. It then
 * checks the prepared pages, the text pdftotext extracts from an exported PDF, and the word boxes
 * PdfWords reads. The registry and variables are set up before prepare, and warnings must be empty
 * after it.
 */
#include "platform/db/Database.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "tests/common/PdfWords.h"
#include "tests/common/TestFixture.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QTextLayout>
#include <QtTest>

using namespace ReportUnits;

// The delivered list and summary layouts of tReportInfo: each is in the delivered database as the file
// kept in the source, loads, and prints the rows of its data set to PDF with title, captions and totals,
// no text over another and no note number broken over two lines.
class TestListLayouts : public QObject
{
    Q_OBJECT
private slots:
    void delivered();
    // Qt Test runs prints once per row that prints_data adds, fetching code and expected by column
    // name; tradersFigures pairs with tradersFigures_data the same way.
    void prints_data();
    void prints();
    void longListRunsOverPages();
    void tradersFigures_data();
    void tradersFigures();
};

namespace {
// Must equal the codes of tReportInfo in A_ID order, since delivered compares the whole list with
// QCOMPARE; a missing, extra or reordered row fails it.
const QStringList kCodes = {"P001", "C001", "B001", "D001", "E001", "S001", "R001", "R002", "R003", "R004", "R005",
                            "R006", "R007", "R008", "R009", "T001", "T002", "T003", "T004", "T005", "T006"};
// Prefix of the sales data set keys, e.g. kR + "fhrbb_kh"; registration must use the full name for
// the layout's data sets to resolve without warnings.
const QString kR = QStringLiteral("FSaleXSD_Report.");

// Builds an in-memory row set with the given field names and adds each value list as one row, in
// the given order.
std::shared_ptr<ReportMemoryRows> rows(const QStringList &fields, const QList<QVariantList> &values)
{
    auto r = std::make_shared<ReportMemoryRows>(fields);
    for (const QVariantList &v : values)
        r->addRow(v);
    return r;
}

// Twelve monthly values: January is first, March is march, and every other month is 0.0. For
// example, months(1000, 234.5) gives 1000, 0, 234.5 and nine zeros. Appended after the four
// leading values, it fills the sixteen columns of a yearly set.
QVariantList months(double first, double march)
{
    QVariantList v{first, 0.0, march};
    while (v.size() < 12)
        v << 0.0;
    return v;
}

// Two rows for every data set the layouts cite, under the keys the windows register.
void registerFixture(ReportDataRegistry &reg)
{
    // prints expects this company name in every PDF, and longListRunsOverPages expects it on the
    // first page only.
    reg.registerSource("DM1.Rmd_CpInfo", rows({"CPName", "CPTel"}, {{"甲贸易公司", "0755-8888"}}));
    reg.registerSource("FProduct.Product",
                       rows({"code", "name", "spec", "color", "unit", "parent", "tysj", "cbj", "BarCode", "bz"},
                            {{"P01", "六角螺丝", "M4×20", "银", "盒", "五金", 12.5, 8.0, "6901234567890", "常用"},
                             {"P02", "平垫圈", "M4", "", "包", "五金", 3.0, 1.2, "", ""}}));
    reg.registerSource(
        "FClient.Client",
        rows({"code", "name", "contactman", "tel", "mobilphone", "fax", "simple", "postcode", "address"},
             {{"K001", "甲商店", "张三", "0755-1234", "13800000001", "", "月结", "顺丰", "深圳南山路1号"},
              {"K002", "乙公司", "李四", "020-5678", "", "020-5679", "现金", "", "广州天河路2号"}}));
    reg.registerSource("FClient.Quotation",
                       rows({"fCName", "fPCode", "fPName", "fSpec", "fColor", "fUnit", "fPrice", "fQDate", "fMemo"},
                            {{"甲商店", "P01", "六角螺丝", "M4×20", "银", "盒", 11.8, "2026-03-05", "含税"},
                             {"甲商店", "P02", "平垫圈", "M4", "", "包", 2.5, "2026-03-06", ""}}));
    reg.registerSource("FrmBaseSMS.BaseSMS",
                       rows({"fType", "fName", "fUserName", "fDate"},
                            {{"节日", "新春快乐，万事如意！", "张会计", "2026-01-20 09:00:00"},
                             {"催款", "您的货款已到期，请及时付款。", "张会计", "2026-02-01 10:00:00"}}));
    reg.registerSource("FrmSMSSendEvent.SMSLog",
                       rows({"fUserID", "fUser", "fMobNO", "fSTime", "fMSB"},
                            {{"001", "张会计", "13800000001", "2026-03-05 08:30:00", "货已发出"},
                             {"001", "张会计", "13800000002", "2026-03-06 09:15:00", "请查收"}}));
    reg.registerSource("FrmSysEvent.SysLog",
                       rows({"A_ID", "A_ActDateTime", "A_Name", "A_HostName", "A_HostIP", "A_Act", "A_ActLog"},
                            {{1, "2026-03-05 08:30:00", "张会计", "PC-01", "192.168.1.10", "进入", "客户资料管理"},
                             {2, "2026-03-05 08:35:00", "张会计", "PC-01", "192.168.1.10", "退出", "客户资料管理"}}));
    // The R001 totals in prints_data come from these two clients: amounts 1234.5 + 100 = 1,334.50
    // and profit 434.5 + 40 = 474.50.
    reg.registerSource(kR + "fhrbb_kh",
                       rows({"clientcode", "clientname", "zdd", "zje", "zcb", "zlr"},
                            {{"K001", "甲商店", 2, 1234.5, 800.0, 434.5}, {"K002", "乙公司", 1, 100.0, 60.0, 40.0}}));
    // R002 totals: quantity 120 + 35.5 = 155.5, amount 1500 + 106.5 = 1,606.50, profit 540 + 63.9
    // = 603.90.
    reg.registerSource(kR + "fhrbb_cp",
                       rows({"itemcode", "itemname", "spec", "color", "unit", "zdd", "zddsl", "zje", "zcb", "zlr"},
                            {{"P01", "六角螺丝", "M4×20", "银", "盒", 3, 120.0, 1500.0, 960.0, 540.0},
                             {"P02", "平垫圈", "M4", "", "包", 2, 35.5, 106.5, 42.6, 63.9}}));
    // R003 expects the points printed as 5% and 10%, the SaleMoney total 50 + 5 = 55.00 and the
    // amount total 1000 + 200 = 1,200.00.
    reg.registerSource(kR + "fhrbb_ywy",
                       rows({"handman", "zdd", "zje", "zcb", "zlr", "A_Scheme", "A_Points", "SaleMoney"},
                            {{"王五", 3, 1000.0, 600.0, 400.0, "营业额", 5.0, 50.0},
                             {"赵六", 1, 200.0, 150.0, 50.0, "利润", 10.0, 5.0}}));
    // Two deliveries for one client; R004 expects the client heading, both codes whole and the
    // amount total 1000 + 234.5 = 1,234.50.
    reg.registerSource(
        kR + "fhrbb_code",
        rows({"clientname", "code", "orderdate", "payment", "username", "zfh", "zje", "zcb", "zlr"},
             {{"甲商店", "XSD-2026-03-05-001", "2026-03-05 00:00:00", "月结", "张会计", 2, 1000.0, 640.0, 360.0},
              {"甲商店", "XSD-2026-03-07-001", "2026-03-07 00:00:00", "月结", "张会计", 1, 234.5, 160.0, 74.5}}));
    reg.registerSource(kR + "fhrbb_shch",
                       rows({"CarNumber", "zdd", "zje", "zcb", "zlr"},
                            {{"粤B12345", 2, 1234.5, 800.0, 434.5}, {"粤B67890", 1, 100.0, 60.0, 40.0}}));
    // Fifteen captions shared by both yearly sets; each set puts its own name column first, so
    // every row needs sixteen values.
    QStringList year{"年份", "总单数", "总金额", "一月", "二月", "三月",   "四月",  "五月",
                     "六月", "七月",   "八月",   "九月", "十月", "十一月", "十二月"};
    // R006 totals: amounts 1234.5 + 100 = 1,334.50, January 1000 + 0 = 1,000.00, March 234.5 + 100
    // = 334.50.
    reg.registerSource(kR + "fhrbb_yearkh", rows(QStringList{"客户名称"} + year,
                                                 {QVariantList{"甲商店", 2026, 2, 1234.5} + months(1000, 234.5),
                                                  QVariantList{"乙公司", 2026, 1, 100.0} + months(0, 100)}));
    // R007 totals: amounts 1000 + 200 = 1,200.00, January 600 + 200 = 800.00, March 400 + 0 =
    // 400.00.
    reg.registerSource(kR + "YearYWY",
                       rows(QStringList{"业务员"} + year, {QVariantList{"王五", 2026, 3, 1000.0} + months(600, 400),
                                                           QVariantList{"赵六", 2026, 1, 200.0} + months(200, 0)}));
    const QStringList profit{"数量", "销售额", "成本额", "毛利润"};
    // R008 totals: quantity 155.5, sales 1000 + 234.5 = 1,234.50, profit 360 + 74.5 = 434.50.
    reg.registerSource(kR + "EverydayLR",
                       rows(QStringList{"日期"} + profit,
                            {{"2026-03-05", 120.0, 1000.0, 640.0, 360.0}, {"2026-03-07", 35.5, 234.5, 160.0, 74.5}}));
    // R009 totals: quantity 120 + 35.5 + 10 = 165.5, sales 1,334.50, profit 474.50.
    reg.registerSource(kR + "EveryMonthLR",
                       rows(QStringList{"月份"} + profit,
                            {{"2026年03月", 155.5, 1234.5, 800.0, 434.5}, {"2026年04月", 10.0, 100.0, 60.0, 40.0}}));
}

// A metals and packaging trader's figures: 8-10 digit amounts, prices with three and four decimals,
// quantities like 150000.5, names of 15-20 characters, long sizes and remarks, a send to seven numbers.
const QString kName20 = QStringLiteral("深圳市宝安区福永镇金属材料贸易有限公司");
const QString kName17 = QStringLiteral("冷轧不锈钢板材304拉丝面加厚型");
const QString kName15 = QStringLiteral("东莞市长安镇包装材料制品厂");
const QString kRemark = QStringLiteral("月底前送到仓库，请提前电话联系");
const QString kReceivers =
    QStringLiteral("13800000001,13800000002,13800000003,13800000004,13800000005,13800000006,13800000007");

// Same keys and field lists as registerFixture, so each layout resolves the same sets. The values
// are sized to stress widths: ten-digit amounts, a negative profit of -8999.5, prices down to
// 0.0125 and seven receivers in one cell.
void registerTraderFixture(ReportDataRegistry &reg)
{
    reg.registerSource("DM1.Rmd_CpInfo", rows({"CPName", "CPTel"}, {{"甲贸易公司", "0755-8888"}}));
    reg.registerSource("FProduct.Product",
                       rows({"code", "name", "spec", "color", "unit", "parent", "tysj", "cbj", "BarCode", "bz"},
                            {{"P-2026-00001", kName17, "1.2×1250×2500", "银白", "千克", "不锈钢", 0.068, 1234567.89,
                              "6901234567890", kRemark},
                             {"P-2026-00002", kName20, "BVR-2.5平方", "", "卷", "电线", 12.35, 0.0125, "", ""}}));
    reg.registerSource("FClient.Client",
                       rows({"code", "name", "contactman", "tel", "mobilphone", "fax", "simple", "postcode", "address"},
                            {{"K0001", kName20, "张三丰", "0755-86001234", "13800000001", "0755-86001235", "月结",
                              "顺丰速运", "深圳市宝安区福永镇凤凰第三工业区十八栋"},
                             {"K0002", kName15, "李四", "0769-85551234", "", "", "现金", "", ""}}));
    reg.registerSource(
        "FClient.Quotation",
        rows({"fCName", "fPCode", "fPName", "fSpec", "fColor", "fUnit", "fPrice", "fQDate", "fMemo"},
             {{kName20, "P-2026-00001", kName17, "1.2×1250×2500", "银白", "千克", 0.068, "2026-03-05", kRemark},
              {kName15, "P-2026-00002", kName20, "BVR-2.5平方", "", "卷", 1234567.89, "2026-03-06", ""}}));
    reg.registerSource("FrmBaseSMS.BaseSMS",
                       rows({"fType", "fName", "fUserName", "fDate"},
                            {{"催款", kRemark + kRemark + kRemark, "张会计", "2026-01-20 09:00:00"},
                             {"节日", "新春快乐", "张会计", "2026-02-01 10:00:00"}}));
    reg.registerSource("FrmSMSSendEvent.SMSLog",
                       rows({"fUserID", "fUser", "fMobNO", "fSTime", "fMSB"},
                            {{"001", "系统管理员", kReceivers, "2026-03-05 08:30:00", kRemark},
                             {"001", "张会计", "13900000009", "2026-03-06 09:15:00", ""}}));
    reg.registerSource("FrmSysEvent.SysLog",
                       rows({"A_ID", "A_ActDateTime", "A_Name", "A_HostName", "A_HostIP", "A_Act", "A_ActLog"},
                            {{1, "2026-03-05 08:30:00", "张会计", "CAIWU-PC-0001", "192.168.100.200", "打印",
                              "[客户销售报表] 打印成功！" + kRemark},
                             {2, "2026-03-05 08:35:00", "张会计", "PC-01", "10.0.0.1", "退出", ""}}));
    // kh in tradersFigures_data is the sum of these two amounts: 1223027214.18 + 11000312.5 =
    // 1234027526.68.
    reg.registerSource(kR + "fhrbb_kh", rows({"clientcode", "clientname", "zdd", "zje", "zcb", "zlr"},
                                             {{"K0001", kName20, 1234, 1223027214.18, 1209791557.99, 13235656.19},
                                              {"K0002", kName15, 8, 11000312.5, 11009312.0, -8999.5}}));
    reg.registerSource(
        kR + "fhrbb_cp",
        rows({"itemcode", "itemname", "spec", "color", "unit", "zdd", "zddsl", "zje", "zcb", "zlr"},
             {{"P-2026-00001", kName17, "1.2×1250×2500", "银白", "千克", 312, 150000.5, 98765432.1, 87654321.09,
               11111111.01},
              {"P-2026-00002", kName20, "BVR-2.5平方", "", "卷", 8, 8800.25, 11000312.5, 9800000.25, 1200312.25}}));
    reg.registerSource(kR + "fhrbb_ywy",
                       rows({"handman", "zdd", "zje", "zcb", "zlr", "A_Scheme", "A_Points", "SaleMoney"},
                            {{"欧阳王五", 1234, 98765432.1, 87654321.09, 11111111.01, "营业额", 1.25, 1234567.9},
                             {"赵六", 8, 11000312.5, 11009312.0, -8999.5, "利润", 10.0, 0.0}}));
    reg.registerSource(kR + "fhrbb_code",
                       rows({"clientname", "code", "orderdate", "payment", "username", "zfh", "zje", "zcb", "zlr"},
                            {{kName20, "XSD-2026-03-05-001", "2026-03-05 00:00:00", "月结", "张会计", 17, 11000312.5,
                              9800000.25, 1200312.25},
                             {kName20, "XSD-2026-03-07-001", "2026-03-07 00:00:00", "月结", "张会计", 3, 98765432.1,
                              87654321.09, 11111111.01}}));
    reg.registerSource(kR + "fhrbb_shch", rows({"CarNumber", "zdd", "zje", "zcb", "zlr"},
                                               {{"粤B12345", 1234, 1223027214.18, 1209791557.99, 13235656.19},
                                                {"粤S6789挂", 8, 11000312.5, 11009312.0, -8999.5}}));
    QStringList year{"年份", "总单数", "总金额", "一月", "二月", "三月",   "四月",  "五月",
                     "六月", "七月",   "八月",   "九月", "十月", "十一月", "十二月"};
    // Monthly values of the first yearly row: three distinct months, then 87654321.09 for April to
    // December, twelve in all. small pads with 12.35 the same way.
    QVariantList big{98765432.1, 12345678.9, 11000312.5};
    while (big.size() < 12)
        big << 87654321.09;
    QVariantList small{0.0, 150000.5, 8800.25};
    while (small.size() < 12)
        small << 12.35;
    // Year totals expected for R006: total 1223027214.18 + 159200.68, January 98765432.1 + 0,
    // February 12345678.9 + 150000.5, April 87654321.09 + 12.35.
    reg.registerSource(kR + "fhrbb_yearkh",
                       rows(QStringList{"客户名称"} + year, {QVariantList{kName20, 2026, 1234, 1223027214.18} + big,
                                                             QVariantList{kName15, 2026, 8, 159200.68} + small}));
    reg.registerSource(kR + "YearYWY",
                       rows(QStringList{"业务员"} + year, {QVariantList{"欧阳王五", 2026, 1234, 1223027214.18} + big,
                                                           QVariantList{"赵六", 2026, 8, 159200.68} + small}));
    const QStringList profit{"数量", "销售额", "成本额", "毛利润"};
    reg.registerSource(kR + "EverydayLR", rows(QStringList{"日期"} + profit,
                                               {{"2026-03-05", 150000.5, 1223027214.18, 1209791557.99, 13235656.19},
                                                {"2026-03-07", 8800.25, 11000312.5, 11009312.0, -8999.5}}));
    reg.registerSource(kR + "EveryMonthLR", rows(QStringList{"月份"} + profit,
                                                 {{"2026年03月", 150000.5, 1223027214.18, 1209791557.99, 13235656.19},
                                                  {"2026年04月", 8800.25, 11000312.5, 11009312.0, -8999.5}}));
}

// How the layouts print money: thousands separators, two decimals.
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

// Lines the painter makes of `text` in `widthPx`: at word boundaries, inside a word too long for a line.
double wrappedHeightPx(const QFont &font, const QPaintDevice *device, double widthPx, const QString &text)
{
    // WrapAtWordBoundaryOrAnywhere matches the painter's wrapping, so the computed height is the
    // one the printed cell needs.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double h = 0;
    // Each '\n'-separated paragraph gets its own layout, and the heights of all lines of all
    // paragraphs are summed.
    for (const QString &para : text.split(u'\n')) {
        // QTextLayout takes a non-const paint device, hence the const_cast; the device's
        // resolution decides the pixel size of the font.
        QTextLayout layout(para, font, const_cast<QPaintDevice *>(device));
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine gives an invalid line once the text is used up. Each line gets the full width
        // before its height is read, so where the lines break depends on widthPx.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            h += line.height();
        }
        layout.endLayout();
    }
    return h;
}

QString pdfText(const PreparedReport &report, const QString &path)
{
    QString error;
    // On export failure the error itself, prefixed by "PDF: ", becomes the text, so every contains
    // check fails and shows it.
    if (!ReportExport::toPdf(report, path, &error))
        return QStringLiteral("PDF: ") + error;
    QProcess p;
    // With "-" pdftotext writes to standard output; the wait is bounded at 30 s, and if the tool
    // does not run the output, and so the result, is empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Removing every space makes the checks independent of the column padding -layout adds, but
    // also of spaces inside values: "2026-03-06 09:15:00" becomes "2026-03-0609:15:00".
    return QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
}

QByteArray storedLayout(const QString &code)
{
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select A_Report From tReportInfo Where A_Code = ?"));
    q.addBindValue(code);
    // A failed query or an unknown code gives an empty array, which is what loadFromBytes then
    // receives.
    return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
}
} // namespace

void TestListLayouts::delivered()
{
    TestFixture fx;
    QSqlQuery q(Database::con1());
    // Ordered by A_ID so the collected codes can be compared with kCodes position by position.
    QVERIFY(q.exec("Select A_Code, A_Name, A_Memo, A_Report From tReportInfo Order By A_ID"));
    QStringList codes;
    while (q.next()) {
        const QString code = q.value(0).toString();
        codes << code;
        // Name and memo must be non-empty and at most 50 characters; the code is the message so a
        // failure names its row.
        QVERIFY2(!q.value(1).toString().isEmpty() && !q.value(2).toString().isEmpty(), qPrintable(code));
        QVERIFY2(q.value(1).toString().size() <= 50 && q.value(2).toString().size() <= 50, qPrintable(code));
        // The row holds the kept file byte for byte: the stream an export writes and an import reads.
        QFile file(QStringLiteral(TEST_SOURCE_DIR "/resources/listlayouts/") + code + QStringLiteral(".rmf"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(code));
        QCOMPARE(q.value(3).toByteArray(), file.readAll());
    }
    QCOMPARE(codes, kCodes);
}

void TestListLayouts::prints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected"); // title, a caption, values, totals
    // The code serves both as the data row's tag and as its code column.
    auto row = [](const char *code, QStringList expected) {
        QTest::newRow(code) << QString::fromLatin1(code) << expected;
    };
    row("P001", {"产品资料列表", "条形码", "六角螺丝", "6901234567890", "12.50", "共2条"});
    row("C001", {"客户资料列表", "客户地址", "深圳南山路1号", "13800000001", "共2条", "制单人：张会计"});
    row("B001", {"客户报价表", "报价日期", "2026-03-05", "11.80", "共2条"});
    row("D001", {"短信常用短语列表", "短信内容", "新春快乐，万事如意！", "2026-01-20", "共2条"});
    // Spaces are stripped from pdfText, so the send time is expected as 2026-03-0609:15.
    row("E001", {"短信发送记录", "接收号码", "13800000002", "2026-03-0609:15", "共2条"});
    row("S001", {"系统日志记录", "操作说明", "2026-03-0508:35:00", "192.168.1.10", "共2条"});
    row("R001", {"客户销售报表", "毛利润", "甲商店", "1,234.50", "1,334.50", "474.50", "共2条"});
    row("R002", {"产品销售报表", "数量", "六角螺丝", "155.5", "1,606.50", "603.90"});
    // 5% and 10% are the two A_Points values printed as percentages.
    row("R003", {"业务员业绩报表", "提成金额", "王五", "5%", "10%", "55.00", "1,200.00"});
    row("R004", {"客户送货单据列表", "单据金额", "客户：甲商店", "XSD-2026-03-07-001", "2026-03-05", "1,234.50"});
    row("R005", {"送货车号汇总表", "送货车号", "粤B67890", "1,334.50", "共2条"});
    row("R006", {"客户年度汇总表", "十二月", "乙公司", "2026", "1,334.50", "1,000.00", "334.50"});
    row("R007", {"业务员年度汇总表", "十一月", "赵六", "1,200.00", "800.00", "400.00"});
    row("R008", {"每日利润汇总表", "成本额", "2026-03-07", "155.5", "1,234.50", "434.50"});
    row("R009", {"每月利润汇总表", "月份", "2026年04月", "165.5", "1,334.50", "474.50"});
    row("T001", {"客户销售报表(图形)", "销售额", "乙公司", "1,334.50"});
    row("T002", {"产品销售报表(图形)", "产品名称", "平垫圈", "1,606.50"});
    row("T003", {"业务员业绩报表(图形)", "业务员", "赵六", "1,200.00"});
    row("T004", {"送货车号汇总表(图形)", "送货车号", "粤B12345", "1,334.50"});
    row("T005", {"每日利润汇总表(图形)", "日期", "2026-03-07", "1,234.50"});
    row("T006", {"每月利润汇总表(图形)", "月份", "2026年03月", "1,334.50"});
}

// The variables a list or summary run sets before it prints: the period and the clerk.
static void setRunVariables()
{
    ReportVariables::global().set(QStringLiteral("开始时间"), QStringLiteral("2026-01-01"));
    ReportVariables::global().set(QStringLiteral("截止时间"), QStringLiteral("2026-12-31"));
    ReportVariables::global().set(QStringLiteral("制单人"), QStringLiteral("张会计"));
}

void TestListLayouts::prints()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    TestFixture fx;
    ReportDataRegistry reg;
    registerFixture(reg);
    setRunVariables();

    ReportEngine engine;
    engine.setDataRegistry(&reg);
    QString error;
    // Loading must both succeed and leave layoutErrors empty; each check prints the engine's own
    // messages on failure.
    QVERIFY2(engine.loadFromBytes(storedLayout(code), &error), qPrintable(error));
    QVERIFY2(engine.layoutErrors().isEmpty(), qPrintable(engine.layoutErrors().join('\n')));
    QVERIFY2(engine.prepare(&error), qPrintable(error));
    // Every data set, field and variable the layout names resolved.
    QVERIFY2(engine.warnings().isEmpty(), qPrintable(engine.warnings().join('\n')));
    // Two rows per set fit one page, which the footer 第1页共1页 below also expects.
    QCOMPARE(engine.prepared().pageCount(), 1);

    // Named after the code in the fixture's temp dir, so each data row leaves its own PDF.
    const QString text = pdfText(engine.prepared(), fx.tempDir() + code + QStringLiteral(".pdf"));
    // Besides each row's own strings, every layout must show the company name from DM1.Rmd_CpInfo,
    // the totals label and the one-page footer.
    for (const QString &s : expected + QStringList{"甲贸易公司", "合计：", "第1页共1页"})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing in\n") + text));
    // Only the sales reports (R) and charts (T) are checked for the period and clerk set by
    // setRunVariables.
    if (code.startsWith(u'R') || code.startsWith(u'T'))
        QVERIFY2(text.contains(QStringLiteral("统计期间：2026-01-01至2026-12-31"))
                     && text.contains(QStringLiteral("张会计")),
                 qPrintable(text));
    // A second export is read as positioned words, for the overlap and whole-word checks.
    const auto words = PdfWords::read(engine.prepared(), fx.tempDir() + code + QStringLiteral("-words.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    const QStringList overlaps = PdfWords::overlaps(words);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
    // R004 prints the long delivery codes, and neither may be split across two lines.
    if (code == u"R004") {
        const QStringList broken = PdfWords::notWhole(words, {"XSD-2026-03-05-001", "XSD-2026-03-07-001"});
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u' ')));
    }

    // A chart draws one bar per row, or a line through the rows.
    if (code.startsWith(u'T')) {
        // Only primitives of the object named Chart count. Rectangles with a valid fill are bars,
        // so an unfilled frame is not counted; lines are axes or data segments.
        int bars = 0, lines = 0;
        for (const ReportPrimitive &p : engine.prepared().pages.front().items) {
            if (p.objectName != u"Chart")
                continue;
            if (const auto *r = std::get_if<PrimRect>(&p.data); r && r->fill.isValid())
                ++bars;
            if (std::holds_alternative<PrimLine>(p.data))
                ++lines;
        }
        // Two rows give one segment between the days plus two axes; every other chart must draw
        // exactly one filled bar per row.
        if (code == u"T005")
            QCOMPARE(lines, 2 + 1); // the axes and one segment between the two days
        else
            QCOMPARE(bars, 2);
    }
}

// A list longer than a page: captions on every page, the totals once after the last row, pages counted.
void TestListLayouts::longListRunsOverPages()
{
    TestFixture fx;
    ReportDataRegistry reg;
    registerFixture(reg);
    // 80 rows with R001's fields; zje is 10 × i, so the total is 10 × (80 × 81 / 2) = 32,400.00.
    auto many = std::make_shared<ReportMemoryRows>(QStringList{"clientcode", "clientname", "zdd", "zje", "zcb", "zlr"});
    for (int i = 1; i <= 80; ++i)
        many->addRow({QStringLiteral("K%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("客户%1号").arg(i), 1, 10.0 * i,
                      6.0 * i, 4.0 * i});
    // Same key as the two-row set from registerFixture; the checks below expect these 80 rows to
    // be what R001 prints.
    reg.registerSource(kR + "fhrbb_kh", many);
    ReportEngine engine;
    engine.setDataRegistry(&reg);
    QString error;
    QVERIFY2(engine.loadFromBytes(storedLayout(QStringLiteral("R001")), &error), qPrintable(error));
    QVERIFY2(engine.prepare(&error), qPrintable(error));
    const int pages = engine.prepared().pageCount();
    // 80 rows must not fit one page.
    QVERIFY(pages >= 2);
    for (int p = 0; p < pages; ++p) {
        // texts() gives the raw strings of the prepared page, so the footer here keeps its space,
        // unlike the pdfText checks.
        const QStringList texts = engine.prepared().pages[size_t(p)].texts();
        QVERIFY2(texts.contains(QStringLiteral("客户名称")), qPrintable(QString::number(p)));
        QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)));
        QCOMPARE(texts.contains(QStringLiteral("32,400.00")), p == pages - 1); // 10 × (1 + … + 80)
        // The company title is expected on the first page and on no other.
        QCOMPARE(texts.contains(QStringLiteral("甲贸易公司")), p == 0);
    }
    // The last row lands on the last page, so no row is dropped at the page breaks.
    QVERIFY(engine.prepared().pages.back().texts().contains(QStringLiteral("客户80号")));
}

// Every list and summary printed with a trader's figures: each number whole on one line (PDF words),
// no two words over each other, and on the prepared pages every one-line text inside its box and every
// wrapped text (long names, remarks, the receivers of a send) within the height its row grew to.
void TestListLayouts::tradersFigures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("whole"); // printed words that must stay whole
    // Sum of the two client amounts, the total printed by R001, R005 and the charts.
    const double kh = 1223027214.18 + 11000312.5;
    auto row = [](const char *code, QStringList whole) { QTest::newRow(code) << QString::fromLatin1(code) << whole; };
    row("P001", {"0.068", "12.35", "0.0125", "1,234,567.89", "1.2×1250×2500", "6901234567890", "P-2026-00001"});
    row("C001", {"0755-86001234", "13800000001", "0755-86001235"});
    row("B001", {"0.068", "1,234,567.89", "2026-03-05", "2026-03-06"});
    row("D001", {"2026-01-20", "2026-02-01"});
    // the operator's name whole beside a row grown for seven receivers
    row("E001", {"13800000001", "13800000002", "13800000003", "13800000004", "13800000005", "13800000006",
                 "13800000007", "13900000009", "2026-03-05", "08:30", "系统管理员"});
    row("S001", {"192.168.100.200", "2026-03-05", "08:35:00", "CAIWU-PC-0001"});
    // R001 profit total: 13235656.19 - 8999.5 = 13,226,656.69. The negative profit must stay whole
    // as -8,999.50.
    row("R001", {money(1223027214.18), money(11000312.5), money(-8999.5), money(kh), money(13235656.19 - 8999.5)});
    // Quantities print without padding to two decimals: 150000.5 + 8800.25 = 158,800.75.
    row("R002", {"150,000.5", "8,800.25", "158,800.75", money(98765432.1), money(98765432.1 + 11000312.5)});
    // 1.25 is the first salesman's points printed as a percentage; the profit total is 11111111.01
    // - 8999.5 = 11,102,111.51.
    row("R003", {money(98765432.1), money(1234567.9), "1.25%", money(11111111.01 - 8999.5)});
    row("R004", {"XSD-2026-03-05-001", "XSD-2026-03-07-001", money(98765432.1), money(98765432.1 + 11000312.5)});
    row("R005", {money(1223027214.18), money(kh), money(-8999.5)});
    // Shared by R006 and R007, whose two rows carry the same numbers. The list holds the total
    // column, January as cell and as total, February 12345678.9 + 150000.5, April 87654321.09 +
    // 12.35, and the second row's February cell as 150,000.50.
    const QStringList year{money(1223027214.18), money(1223027214.18 + 159200.68), money(98765432.1),
                           money(98765432.1),    money(12345678.9 + 150000.5),     money(87654321.09 + 12.35),
                           "150,000.50"};
    row("R006", year);
    row("R007", year);
    row("R008", {"150,000.5", "158,800.75", money(1223027214.18), money(kh), money(-8999.5)});
    row("R009", {"150,000.5", "158,800.75", money(1223027214.18), money(kh), money(-8999.5)});
    // These four charts plot sets whose two amounts are 1223027214.18 and 11000312.5, so each must
    // show both and their sum kh.
    for (const char *chart : {"T001", "T004", "T005", "T006"})
        row(chart, {money(1223027214.18), money(kh), money(11000312.5)});
    // Product and salesman amounts are 98765432.1 and 11000312.5; their sum must also print whole.
    row("T002", {money(98765432.1), money(98765432.1 + 11000312.5)});
    row("T003", {money(98765432.1), money(98765432.1 + 11000312.5)});
}

void TestListLayouts::tradersFigures()
{
    QFETCH(QString, code);
    QFETCH(QStringList, whole);
    TestFixture fx;
    ReportDataRegistry reg;
    registerTraderFixture(reg);
    setRunVariables();
    ReportEngine engine;
    engine.setDataRegistry(&reg);
    QString error;
    QVERIFY2(engine.loadFromBytes(storedLayout(code), &error), qPrintable(error));
    QVERIFY2(engine.prepare(&error), qPrintable(error));
    QVERIFY2(engine.warnings().isEmpty(), qPrintable(engine.warnings().join('\n')));

    const auto words = PdfWords::read(engine.prepared(), fx.tempDir() + code + QStringLiteral("-trader.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    // Every listed string must appear as one word somewhere in the PDF; the broken ones are
    // reported.
    const QStringList broken = PdfWords::notWhole(words, whole);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u' ')));
    // no figure of any cell (a size such as 1.2×1250×2500, a list of receivers) broken over two lines
    const QStringList split = PdfWords::brokenFigures(words, engine.prepared());
    QVERIFY2(split.isEmpty(), qPrintable(split.join(u'\n')));
    const QStringList overlaps = PdfWords::overlaps(words);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));

    QImage device(1, 1, QImage::Format_ARGB32); // 96 dpi, as layouts are measured
    // 96 / 0.0254 ≈ 3779.53 dots per metre, rounded to 3780, so the font metrics below use 96 dpi.
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    // Space kept free on each side of a cell's text; the usable width is the box width less twice
    // this.
    constexpr double kInsetMm = 0.4;
    QStringList printed;
    for (const PreparedPage &page : engine.prepared().pages) {
        for (const ReportPrimitive &item : page.items) {
            const PrimText *t = item.text();
            // Rotated and empty texts are skipped; every other text is measured and collected for
            // the checks after the loop.
            if (!t || t->rotation != 0 || t->text.isEmpty())
                continue;
            printed << t->text;
            // QFont's constructor takes an integer size, so the fractional point size is set
            // afterwards.
            QFont font(t->font.family, 1);
            font.setPointSizeF(t->font.pointSize);
            font.setBold(t->font.bold);
            const QFontMetricsF fm(font, &device);
            // mmToPx turns the inner width into pixels for comparison with the font metrics.
            const double innerPx = mmToPx(t->rect.width() - 2 * kInsetMm);
            const QString where = code + QStringLiteral(" ") + item.objectName + QStringLiteral(": ") + t->text;
            if (!t->wordWrap) // one line, inside its box
                QVERIFY2(fm.horizontalAdvance(t->text) <= innerPx + 0.5, qPrintable(where));
            else // its row grew to the lines it takes
                QVERIFY2(wrappedHeightPx(font, &device, innerPx, t->text) <= mmToPx(t->rect.height()) + 1,
                         qPrintable(where
                                    + QStringLiteral(" (%1 of %2 px)")
                                          .arg(wrappedHeightPx(font, &device, innerPx, t->text))
                                          .arg(mmToPx(t->rect.height()))));
        }
    }
    // Long names and the whole list of receivers are printed whole in their cells.
    for (const QString &s : {kName20, kName15, kName17, kReceivers})
        for (const QString &p : printed)
            if (p.startsWith(s.left(12)))
                QVERIFY2(p.contains(s), qPrintable(code + QStringLiteral(": ") + p));
    // E001 must print the seven receivers as exactly one text.
    if (code == u"E001")
        QVERIFY(printed.contains(kReceivers));
}

// Generates main, which runs each private slot, and each data-driven slot once per data row.
QTEST_MAIN(TestListLayouts)
#include "tst_listlayouts.moc"
