// Preparation of small layouts: positions, texts, page breaks, groups, sums, hidden objects.
#include "platform/report/MemoTextFit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportObjectRenderer.h"
#include "platform/report/ReportPreparer.h"

#include <QtTest>

using namespace ReportUnits;

namespace {

// Builds a memo from name, text and pixel geometry (by default 200 × 20 px at the band's top-left
// corner), moves it into the layout under band b and returns the layout's pointer. Tests may
// change the memo through that pointer for as long as the layout lives.
MemoObject *memo(ReportLayout &l, ReportBand *b, const QString &name, const QString &text, QRectF geo = {0, 0, 200, 20})
{
    auto m = std::make_unique<MemoObject>();
    m->name = name;
    m->setText(text);
    m->geometry = geo;
    // The cast assumes addObject hands back the object it was given; every caller here passes a
    // MemoObject.
    return static_cast<MemoObject *>(l.addObject(b, std::move(m)));
}

// 100 x 100 mm paper, 10 mm margins: page header, column header, 40 px rows, page footer 30 px.
// Rows per page: (100 - 10 - 10 - 30px - 20px - 20px) / 40px = 5.
struct ListLayout
{
    ReportLayout layout;
    // These point at bands owned by layout, so they stay valid only while this ListLayout lives.
    ReportBand *pageHeader, *columnHeader, *master, *pageFooter, *summary;
    ListLayout()
    {
        ReportPage *p = layout.addPage();
        // Paper size is in millimetres, while band heights and memo geometry are in pixels; the
        // prepared pages are checked in millimetres through pxToMm.
        p->paper = PaperSize{QStringLiteral("Custom"), 100, 100};
        pageHeader = p->addBand(BandType::PageHeader, "PageHeader1", 20);
        columnHeader = p->addBand(BandType::ColumnHeader, "ColumnHeader1", 20);
        master = p->addBand(BandType::MasterData, "MasterData1", 40);
        // The master band prints once per row of the source registered under this name; a test
        // with nothing registered there gets the warning case.
        master->dataSet = "FTest.Lines";
        pageFooter = p->addBand(BandType::PageFooter, "PageFooter1", 30);
        summary = p->addBand(BandType::ReportSummary, "ReportSummary1", 20);
        // Both PAGE# and TOTALPAGES are needed on every page, so the page count must be known
        // before the first page's title is final.
        memo(layout, pageHeader, "Title", "清单 第[PAGE#]页 共[TOTALPAGES]页");
        memo(layout, columnHeader, "Head", "品名");
        memo(layout, master, "Name", "[FTest.Lines.\"Name\"]", {10, 5, 100, 20});
        memo(layout, master, "Qty", "[FTest.Lines.\"Qty\"]", {120, 5, 60, 20});
        // The page footer sums only the rows printed on its own page: with 12 rows the sums are
        // 1..5 = 15, 6..10 = 40 and 11+12 = 23.
        memo(layout, pageFooter, "PageSum", "本页:[SUM([FTest.Lines.\"Qty\"])]");
        // The summary sums over all rows and counts the rows the master band printed: with 12 rows
        // it reads 78 and 12.
        memo(layout, summary, "Total", "合计:[SUM([FTest.Lines.\"Qty\"])] 行数:[COUNT(MasterData1)]");
    }
};

// Builds an in-memory table with columns Name, Qty and Client. Row i has name 品i and quantity i,
// with client 甲 for rows 1–3, 乙 for rows 4–5 and 丙 after that, so rows(7) gives groups with sums
// 6, 9 and 13. rows(0) gives the columns and no rows.
std::shared_ptr<ReportMemoryRows> rows(int n)
{
    auto r = std::make_shared<ReportMemoryRows>(QStringList{"Name", "Qty", "Client"});
    for (int i = 1; i <= n; ++i)
        r->addRow({QStringLiteral("品%1").arg(i), i, i <= 3 ? "甲" : (i <= 5 ? "乙" : "丙")});
    return r;
}

// Prepares the layout with one fixed variable and a fixed clock, so [DATE] and the variable print
// the same text on every run.
PreparedReport prepare(const ReportLayout &l, const ReportDataRegistry &reg, QStringList *warnings = nullptr)
{
    ReportVariables vars;
    vars.set("公司名称", "翎澈商贸");
    ReportFunctions fns;
    ReportPreparer p(l, reg, vars, fns);
    p.setNow(QDateTime(QDate(2014, 5, 1), QTime(8, 0)));
    PreparedReport out;
    // qFatal stops the whole test program, not just the current test, so a failed preparation is
    // never mistaken for an empty report.
    if (!p.prepare(&out))
        qFatal("prepare failed");
    // Warnings are copied out only when the caller asks for them.
    if (warnings)
        *warnings = p.warnings();
    return out;
}

// Collects, in item order, the text of every text primitive produced by the named object. Frames
// and lines of the same object have no text() and are skipped. A hidden or absent object gives an
// empty list.
QStringList textsOf(const PreparedPage &p, const QString &object)
{
    QStringList out;
    for (const auto &i : p.items)
        if (i.objectName == object)
            if (const PrimText *t = i.text())
                out << t->text;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows its namesake
// runs over.
class TestReportPrepare : public QObject
{
    Q_OBJECT
private slots:
    // At five rows per page, 3 rows fit on one page, 5 fill it exactly without opening a second
    // page, and 12 split into 5 + 5 + 2.
    void pageBreaksRepeatHeadersAndSum_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QStringList>("pageSums");
        QTest::addColumn<int>("rowsOnFirstPage");
        QTest::newRow("one page") << 3 << QStringList{"本页:6"} << 3;
        QTest::newRow("exactly full") << 5 << QStringList{"本页:15"} << 5;
        QTest::newRow("three pages") << 12 << QStringList{"本页:15", "本页:40", "本页:23"} << 5;
    }
    void pageBreaksRepeatHeadersAndSum()
    {
        QFETCH(int, rowCount);
        QFETCH(QStringList, pageSums);
        QFETCH(int, rowsOnFirstPage);
        ListLayout f;
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(rowCount));
        const PreparedReport r = prepare(f.layout, reg);
        // One page-footer sum is expected per page, so the size of the sum list also gives the
        // page count.
        QCOMPARE(r.pageCount(), pageSums.size());
        // This is the text TOTALPAGES must produce on every page, including the first.
        const QString total = QString::number(pageSums.size());
        int sum = 0;
        // The grand total of quantities 1..rowCount, for example 78 for 12 rows.
        for (int i = 1; i <= rowCount; ++i)
            sum += i;
        for (int p = 0; p < r.pageCount(); ++p) {
            const PreparedPage &page = r.pages[size_t(p)];
            QCOMPARE(page.widthMm, 100.0);
            QCOMPARE(textsOf(page, "Title"), QStringList{QStringLiteral("清单 第%1页 共%2页").arg(p + 1).arg(total)});
            QCOMPARE(textsOf(page, "Head"), QStringList{"品名"}); // column header on every page
            QCOMPARE(textsOf(page, "PageSum"), QStringList{pageSums[p]});
            // the page footer sits on the bottom margin
            QVERIFY(qAbs(page.findText("PageSum")->rect.top() - (100 - 10 - pxToMm(30))) < 1e-6);
        }
        // Only the first page is checked for row count; later pages are covered by their page
        // sums.
        QCOMPARE(textsOf(r.pages[0], "Name").size(), rowsOnFirstPage);
        QCOMPARE(textsOf(r.pages.back(), "Total"),
                 QStringList{QStringLiteral("合计:%1 行数:%2").arg(sum).arg(rowCount)});
        // first row: below page header and column header, object offset inside the band
        const PrimText *first = r.pages[0].findText("Name");
        // The top is the 10 mm margin, plus the 20 px page header and the 20 px column header,
        // plus the memo's 5 px offset inside its band.
        QVERIFY(qAbs(first->rect.top() - (10 + pxToMm(20 + 20 + 5))) < 1e-6);
        // The left edge is the 10 mm margin plus the memo's 10 px x offset; the width is its 100
        // px converted.
        QVERIFY(qAbs(first->rect.left() - (10 + pxToMm(10))) < 1e-6);
        QVERIFY(qAbs(first->rect.width() - pxToMm(100)) < 1e-6);
        QCOMPARE(first->text, QString("品1"));
    }

    // An empty data set still yields one page, and the summary still prints with a zero sum and
    // zero count.
    void emptyDataSetPrintsNoRows()
    {
        ListLayout f;
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(0));
        const PreparedReport r = prepare(f.layout, reg);
        QCOMPARE(r.pageCount(), 1);
        QVERIFY(textsOf(r.pages[0], "Name").isEmpty());
        QVERIFY(textsOf(r.pages[0], "Head").isEmpty()); // no data, no column header
        QCOMPARE(textsOf(r.pages[0], "Total"), QStringList{"合计:0 行数:0"});
    }

    // One object and one whole band are hidden to show they act differently: the object leaves its
    // band's height in place, while the band gives up its room.
    void hiddenObjectsAndBands()
    {
        ListLayout f;
        // findObject looks the memo up by its name and returns the layout's own object, so the
        // change affects preparation.
        f.layout.findObject("Qty")->visible = false;
        f.pageHeader->visible = false;
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(2));
        const PreparedReport r = prepare(f.layout, reg);
        QVERIFY(textsOf(r.pages[0], "Qty").isEmpty());
        QVERIFY(textsOf(r.pages[0], "Title").isEmpty());
        // hidden band takes no room: the column header starts at the top margin
        QVERIFY(qAbs(r.pages[0].findText("Head")->rect.top() - 10) < 1e-6);
        // the hidden memo's values still count
        QCOMPARE(textsOf(r.pages[0], "Total"), QStringList{"合计:3 行数:2"});
    }

    // The group header's condition is the Client field. rows(7) delivers the clients already in
    // runs (甲甲甲乙乙丙丙), so each run forms one group.
    void groupsBreakAndSumPerGroup()
    {
        ReportLayout l;
        ReportPage *p = l.addPage();
        ReportBand *gh = p->addBand(BandType::GroupHeader, "GroupHeader1", 20);
        gh->groupCondition = "FTest.Lines.\"Client\"";
        ReportBand *md = p->addBand(BandType::MasterData, "MasterData1", 20);
        md->dataSet = "FTest.Lines";
        ReportBand *gf = p->addBand(BandType::GroupFooter, "GroupFooter1", 20);
        ReportBand *sum = p->addBand(BandType::ReportSummary, "Summary", 20);
        memo(l, gh, "Client", "客户:[FTest.Lines.\"Client\"]");
        // [Name] without a data set resolves against the master band's data set. The expected
        // output shows LINE# counting on across groups (4.品4 follows 甲's footer).
        memo(l, md, "Name", "[LINE#].[Name]");
        // The group footer's SUM restarts for each group (6, 9, 13), while the summary's SUM
        // covers all rows (28).
        memo(l, gf, "GroupSum", "[FTest.Lines.\"Client\"]小计:[SUM(Qty)]");
        memo(l, sum, "All", "总计:[SUM(Qty)]");
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(7));

        PreparedReport r = prepare(l, reg);
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(r.pages[0].texts(),
                 (QStringList{"客户:甲", "1.品1", "2.品2", "3.品3", "甲小计:6", "客户:乙", "4.品4", "5.品5", "乙小计:9",
                              "客户:丙", "6.品6", "7.品7", "丙小计:13", "总计:28"}));

        // With a new page before each group header, three groups give three pages and the summary
        // follows the last group. The same registry is prepared twice, so the test relies on a
        // second preparation starting again from the first row.
        gh->startNewPage = true;
        r = prepare(l, reg);
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(textsOf(r.pages[1], "Client"), QStringList{"客户:乙"});
        QCOMPARE(textsOf(r.pages[2], "All"), QStringList{"总计:28"});
    }

    // Each note row prints only the lines whose Client matches its own, so 乙's rows never print,
    // and notes print in source order (丙 before 甲).
    void masterDetailWithLinkAndRunningTotal()
    {
        ReportLayout l;
        ReportPage *p = l.addPage();
        ReportBand *md = p->addBand(BandType::MasterData, "Notes", 20);
        md->dataSet = "FTest.Notes";
        ReportBand *dd = p->addBand(BandType::DetailData, "Lines", 20);
        dd->dataSet = "FTest.Lines";
        dd->linkFields = "Client=Client";
        memo(l, md, "Note", "单:[FTest.Notes.\"Client\"]");
        // The expected values 6, 13, 14, 16, 19 show this sum running on across master rows
        // instead of restarting for each note: 6, 6+7, 13+1, 14+2, 16+3.
        memo(l, dd, "Line", "[FTest.Lines.\"Name\"]=[SUM(FTest.Lines.\"Qty\", Lines, 1)]");
        auto notes = std::make_shared<ReportMemoryRows>(QStringList{"Client"});
        notes->addRow({"丙"});
        notes->addRow({"甲"});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Notes", notes);
        reg.registerSource("FTest.Lines", rows(7));
        const PreparedReport r = prepare(l, reg);
        QCOMPARE(r.pages[0].texts(), (QStringList{"单:丙", "品6=6", "品7=13", "单:甲", "品1=14", "品2=16", "品3=19"}));
    }

    void variablesOtherDataSetsAndFormats()
    {
        ReportLayout l;
        ReportPage *p = l.addPage();
        ReportBand *t = p->addBand(BandType::ReportTitle, "Title", 30);
        // The quoted name reads the variable set in prepare; DM1.Rmd_CpInfo belongs to no band, so
        // its fields come from its current row.
        MemoObject *m = memo(l, t, "Company", "[\"公司名称\"] [DM1.Rmd_CpInfo.\"Tel\"] [DATE]");
        MemoObject *money = memo(l, t, "Money", "[DM1.Rmd_CpInfo.\"Amount\"]", {0, 20, 100, 20});
        // 99.0 formatted with "#,##0.00" prints as 99.00; row 0's 1234.5 would have printed as
        // 1,234.50.
        money->displayFormat = "#,##0.00";
        auto cp = std::make_shared<ReportMemoryRows>(QStringList{"Tel", "Amount"});
        cp->addRow({"020-1", 1234.5});
        cp->addRow({"020-2", 99.0});
        cp->setCurrentRow(1); // a data set no band walks is read where it stands
        ReportDataRegistry reg;
        reg.registerSource("DM1.Rmd_CpInfo", cp);
        const PreparedReport r = prepare(l, reg);
        QCOMPARE(r.pages[0].findText("Company")->text, QString("翎澈商贸 020-2 2014-05-01"));
        QCOMPARE(r.pages[0].findText("Money")->text, QString("99.00"));
        // Q_UNUSED only keeps the compiler quiet about m.
        Q_UNUSED(m);
    }

    // Name, Qty, PageSum and Total all refer to the unregistered source, yet exactly one warning
    // names it, and preparation still succeeds with a single page.
    void missingDataSetWarnsOnce()
    {
        ListLayout f;
        ReportDataRegistry reg; // nothing registered
        QStringList warnings;
        const PreparedReport r = prepare(f.layout, reg, &warnings);
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(warnings.filter("FTest.Lines").size(), 1);
    }

    // With 12 rows there are 3 pages, so page 1 reads 3 − 1 = 2 and page 3 reads 3 − 3 = 0; the
    // total must already be known while page 1 is laid out.
    void totalPagesInArithmeticUsesTwoPasses()
    {
        ListLayout f;
        static_cast<MemoObject *>(f.layout.findObject("Title"))->setText("余[TOTALPAGES - PAGE#]页");
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(12));
        const PreparedReport r = prepare(f.layout, reg);
        QCOMPARE(textsOf(r.pages[0], "Title"), QStringList{"余2页"});
        QCOMPARE(textsOf(r.pages[2], "Title"), QStringList{"余0页"});
    }

    void literalTextIsNotEvaluated()
    {
        ListLayout f;
        // The second argument to setText marks the text as literal: the brackets and full-width
        // characters print exactly as written.
        static_cast<MemoObject *>(f.layout.findObject("Title"))->setText("[公司] NO．", true);
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows(1));
        QCOMPARE(prepare(f.layout, reg).pages[0].findText("Title")->text, QString("[公司] NO．"));
    }

    // The Name memo is narrowed to 60 px so that the long name wraps. The first row's memo must
    // grow past the 40 px band height, and the second row must start below it, which shows that
    // the band grew rather than overlapping.
    void stretchingMemoGrowsItsBand()
    {
        ListLayout f;
        auto *name = static_cast<MemoObject *>(f.layout.findObject("Name"));
        name->stretch = true;
        // The memo is placed at x 0 in this test, unlike its x of 10 in ListLayout.
        name->geometry = QRectF(0, 0, 60, 20);
        auto src = std::make_shared<ReportMemoryRows>(QStringList{"Name", "Qty"});
        src->addRow({QString("很长的品名很长的品名很长的品名很长的品名很长的品名"), 1});
        src->addRow({QString("短"), 2});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", src);
        const PreparedReport r = prepare(f.layout, reg);
        QList<const PrimText *> names;
        for (const auto &i : r.pages[0].items)
            if (i.objectName == "Name")
                names << i.text();
        QCOMPARE(names.size(), 2);
        QVERIFY(names[0]->rect.height() > pxToMm(40));
        QVERIFY(names[1]->rect.top() >= names[0]->rect.bottom() - 1e-6);
    }

    // A number is never wrapped or cut: whole on one line, smaller where its box is narrow, "#" marks when
    // even the smallest size is too wide. A text that does not fit is shrunk, and cut with "…" only when
    // shrinking is not enough. Whatever prints lies inside its box, inside the rules of a framed cell.
    // What reads as one number (never wrapped or cut) and what reads as text.
    void textReadsAsNumber_data()
    {
        // These rows fix what isNumber accepts: digit groups of three after a lead group of one to
        // three digits, a decimal point followed by decimals, one currency sign with the sign on
        // either side of it, a trailing per cent and blanks at either end.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("amount with separators") << "11,000,312.50" << true;
        QTest::newRow("ten digits") << "1,234,567,890.12" << true;
        QTest::newRow("quantity") << "150000.5" << true;
        QTest::newRow("price") << "0.068" << true;
        QTest::newRow("no leading zero") << "-.5" << true;
        QTest::newRow("currency") << "￥11,000,312.50" << true;
        QTest::newRow("sign before currency") << "-￥1,250.00" << true;
        QTest::newRow("sign after currency") << "$-12.5" << true;
        QTest::newRow("per cent") << "95%" << true;
        QTest::newRow("blanks around") << "  12500 " << true;
        // Only ASCII digits count, so full-width digits read as text.
        QTest::newRow("full-width digits") << "１２５" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("point alone") << "." << false;
        QTest::newRow("point without decimals") << "12." << false;
        QTest::newRow("group of four") << "1,2345.00" << false;
        QTest::newRow("group of two") << "12,34" << false;
        QTest::newRow("four digits then group") << "1234,567" << false;
        QTest::newRow("product code") << "CP01008" << false;
        QTest::newRow("spec") << "1.2×1250×2500" << false;
        // A blank inside the text makes it two numbers, so it does not read as one.
        QTest::newRow("two numbers") << "12 500" << false;
        QTest::newRow("sign alone") << "-" << false;
        QTest::newRow("per cent alone") << "%" << false;
        QTest::newRow("name") << "江苏省无锡市新吴区精密不锈钢带材加工" << false;
    }
    // isNumber is called on its own, with no layout or preparation involved.
    void textReadsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(MemoTextFit::isNumber(text), number);
    }

    // Width and height are the cell's size in pixels. The expect column means: whole (unchanged at
    // 10 pt), smaller (unchanged but below 10 pt), mark (all '#') or cut (ends in "…").
    void memoTextFitsItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("expect"); // whole, smaller, mark, cut
        QTest::newRow("amount that fits") << "11,000,312.50" << 100.0 << 20.0 << "whole";
        QTest::newRow("amount of ten digits") << "1,234,567,890.12" << 80.0 << 20.0 << "smaller";
        QTest::newRow("quantity") << "150000.5" << 50.0 << 20.0 << "smaller";
        QTest::newRow("price in the millions") << "1234567.89" << 56.0 << 20.0 << "smaller";
        QTest::newRow("amount with currency") << "￥11,000,312.50" << 70.0 << 20.0 << "smaller";
        QTest::newRow("amount in a tiny box") << "11,000,312.50" << 30.0 << 20.0 << "mark";
        QTest::newRow("spec on one line") << "1.2×1250×2500" << 86.0 << 20.0 << "smaller";
        QTest::newRow("long name shrunk") << "江苏省无锡市新吴区精密不锈钢带材加工" << 150.0 << 28.0 << "smaller";
        QTest::newRow("remark cut") << QStringLiteral(
            "客户要求分两批送货，第一批于本周五上午送到仓库，第二批另行通知，送货前请先电话联系仓库管理员")
                                    << 100.0 << 20.0 << "cut";
    }
    void memoTextFitsItsBox()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, expect);
        ReportLayout l;
        // The band is exactly as tall as the cell, so any growth would show up as overflow rather
        // than as extra room.
        ReportBand *b = l.addPage()->addBand(BandType::ReportTitle, "Title", height);
        MemoObject *m = memo(l, b, "Cell", text, {10, 0, width, height});
        // The text is set again as literal so that whatever it contains prints unevaluated, as in
        // the data rows.
        m->setText(text, true);
        m->font.pointSize = 10;
        m->frame.sides = ReportFrame::All;
        m->hAlign = ReportHAlign::Right;
        m->vAlign = ReportVAlign::Center;
        // An empty registry is enough, because the cell refers to no data.
        const PreparedReport r = prepare(l, ReportDataRegistry());
        const PrimText *t = r.pages[0].findText("Cell");
        QVERIFY(t);
        if (expect == "mark") {
            // The text must not be empty and every one of its characters must be '#'.
            QVERIFY2(!t->text.isEmpty() && t->text.count(u'#') == t->text.size(), qPrintable(t->text));
        } else if (expect == "cut") {
            QVERIFY2(t->text.endsWith(QStringLiteral("…")), qPrintable(t->text));
        } else {
            QCOMPARE(t->text, text);
            // For whole and smaller the characters must survive unchanged, and only the point size
            // tells the two apart.
            QCOMPARE(t->font.pointSize < 10, expect == "smaller");
        }
        // the printed text measured as the painter lays it out stays inside the cell's rules
        QImage device(1, 1, QImage::Format_ARGB32);
        // 96 dots per inch is 96 / 0.0254 ≈ 3780 dots per metre, so the font is measured on a
        // device of that resolution.
        device.setDotsPerMeterX(qRound(96 / 0.0254));
        device.setDotsPerMeterY(qRound(96 / 0.0254));
        QFont font(t->font.family);
        font.setPointSizeF(t->font.pointSize);
        const QRectF inner(0, 0, mmToPx(t->rect.width() - 0.8), mmToPx(t->rect.height()));
        // Word wrap is passed only when the primitive asks for it, so a one-line number is
        // measured unwrapped. The height gets a 0.5 px tolerance, the width none.
        const QRectF used = QFontMetricsF(font, &device)
                                .boundingRect(inner, (t->wordWrap ? Qt::TextWordWrap : 0) | Qt::AlignLeft, t->text);
        QVERIFY2(used.width() <= inner.width() + 1e-6 && used.height() <= inner.height() + 0.5,
                 qPrintable(QStringLiteral("%1 × %2 in %3 × %4")
                                .arg(used.width())
                                .arg(used.height())
                                .arg(inner.width())
                                .arg(inner.height())));
        // The loop keeps the last rectangle on the page; the only framed object here is the cell,
        // so that rectangle is its frame.
        QRectF cell;
        for (const auto &i : r.pages[0].items)
            if (const auto *frame = std::get_if<PrimRect>(&i.data))
                cell = frame->rect;
        // Strict comparisons require some gap between the text and the frame on both sides.
        QVERIFY(t->rect.left() > cell.left() && t->rect.right() < cell.right()); // a margin inside the rules
        // Amounts, quantities, prices and currency amounts count as numbers here, while the spec
        // with '×' does not, even though it starts with a digit.
        const bool number = (text.front().isDigit() || text.startsWith(u'￥')) && !text.contains(u'×');
        if (number)
            QVERIFY(!t->wordWrap); // on one line whatever the painter's width
    }

    // When a row grows for a long text, the other cells that reach its bottom grow with it, so the rules
    // of the row meet.
    void cellsGrowWithTheirRow()
    {
        ListLayout f;
        auto *name = static_cast<MemoObject *>(f.layout.findObject("Name"));
        name->stretch = true;
        // Both cells are as tall as the 40 px band and sit side by side, so the only reason for
        // Qty to grow is the row growing.
        name->geometry = QRectF(0, 0, 60, 40);
        name->frame.sides = ReportFrame::All;
        auto *qty = static_cast<MemoObject *>(f.layout.findObject("Qty"));
        qty->geometry = QRectF(60, 0, 60, 40);
        qty->frame.sides = ReportFrame::All;
        auto src = std::make_shared<ReportMemoryRows>(QStringList{"Name", "Qty"});
        // A long name forces the row to grow, and the quantity is a number that must still print
        // on one line.
        src->addRow({QString("很长的品名很长的品名很长的品名很长的品名很长的品名"), 150000.5});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", src);
        const PreparedReport r = prepare(f.layout, reg);
        QList<QRectF> frames;
        for (const auto &i : r.pages[0].items)
            if (const auto *rect = std::get_if<PrimRect>(&i.data))
                frames << rect->rect;
        // Exactly two rectangles are expected, one per framed memo; no other memo in ListLayout
        // has a frame.
        QCOMPARE(frames.size(), 2);
        QVERIFY(frames[0].height() > pxToMm(40) + 1e-6);
        // Equal heights and tops mean the two frames' rules meet along the whole row.
        QVERIFY(qAbs(frames[1].height() - frames[0].height()) < 1e-6);
        QVERIFY(qAbs(frames[1].top() - frames[0].top()) < 1e-6);
        QCOMPARE(r.pages[0].findText("Qty")->text, QString("150000.5"));
    }

    // Each object kind yields its own primitives: a barcode item, tick lines and a frame for the
    // checkbox, caption and digit texts for the money box, and a line for the rule.
    void objectsBecomePrimitives()
    {
        ReportLayout l;
        ReportPage *p = l.addPage();
        ReportBand *b = p->addBand(BandType::ReportTitle, "Title", 100);
        auto bc = std::make_unique<BarcodeObject>();
        bc->name = "BarCode";
        bc->dataField = "FTest.Notes.\"Code\"";
        bc->geometry = QRectF(0, 0, 200, 40);
        l.addObject(b, std::move(bc));
        auto cb = std::make_unique<CheckBoxObject>();
        cb->name = "Paid";
        cb->expression = "FTest.Notes.\"Paid\"";
        cb->geometry = QRectF(210, 0, 20, 20);
        cb->frame.sides = ReportFrame::All;
        cb->frame.style = Qt::DashLine;
        l.addObject(b, std::move(cb));
        auto mb = std::make_unique<MoneyBoxObject>();
        mb->name = "Amount";
        mb->expression = "FTest.Notes.\"Money\"";
        // Eight digit cells run from 拾万 down to 分. 1234.5 becomes 123450 fen, six digits, with ￥
        // in the cell before them; the one remaining leading cell yields no text, which makes 8
        // captions plus 7 cell texts.
        mb->digits = 8;
        mb->geometry = QRectF(0, 50, 160, 40);
        l.addObject(b, std::move(mb));
        auto line = std::make_unique<LineObject>();
        line->name = "Rule";
        // A zero height makes a horizontal rule 300 px long, checked below in millimetres.
        line->geometry = QRectF(0, 95, 300, 0);
        l.addObject(b, std::move(line));

        auto notes = std::make_shared<ReportMemoryRows>(QStringList{"Code", "Paid", "Money"});
        // Paid holds the string "-1"; the test expects the box to be ticked, drawn as two line
        // primitives.
        notes->addRow({"XS-0001", "-1", 1234.5});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Notes", notes);
        PreparedReport r = prepare(l, reg);
        const auto &items = r.pages[0].items;
        int barcodes = 0, ticks = 0, frames = 0;
        QStringList moneyTexts;
        for (const auto &i : items) {
            if (auto *pb = std::get_if<PrimBarcode>(&i.data)) {
                ++barcodes;
                QCOMPARE(pb->data, QString("XS-0001"));
            }
            if (i.objectName == "Paid" && std::holds_alternative<PrimLine>(i.data))
                ++ticks;
            if (i.objectName == "Paid" && std::holds_alternative<PrimRect>(i.data)) {
                // the box's frame is drawn like every other object's, in its own line style
                QCOMPARE(std::get<PrimRect>(i.data).style, Qt::DashLine);
                QCOMPARE(std::get<PrimRect>(i.data).sides, int(ReportFrame::All));
                ++frames;
            }
            if (i.objectName == "Amount" && i.text())
                moneyTexts << i.text()->text;
            // Every item of the rule must be a line, so any other primitive kind fails the test.
            if (i.objectName == "Rule") {
                auto *ln = std::get_if<PrimLine>(&i.data);
                QVERIFY(ln);
                QVERIFY(qAbs(ln->to.x() - ln->from.x() - pxToMm(300)) < 1e-6);
            }
        }
        QCOMPARE(barcodes, 1);
        QCOMPARE(ticks, 2);
        QCOMPARE(frames, 1);
        // captions, then the digit cells of 123450 fen with the currency sign before them
        QCOMPARE(moneyTexts,
                 (QStringList{"拾", "万", "仟", "佰", "拾", "元", "角", "分", "￥", "1", "2", "3", "4", "5", "0"}));

        // unbinding the bar code's field leaves an empty bar code: nothing drawn
        l.findObject("BarCode")->dataField.clear();
        // The same layout and registry are prepared again after the field is cleared; only the
        // barcode's output should change.
        r = prepare(l, reg);
        for (const auto &i : r.pages[0].items)
            QVERIFY(!std::holds_alternative<PrimBarcode>(i.data));
    }

    // Cells are listed from the leftmost, and the sign goes in the cell just before the first
    // digit. A blank cell is "", and an amount that needs more cells than there are gives an empty
    // list.
    void moneyCells_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QStringList>("cells");
        // 12.3 is 1230 fen, four digits; ￥ takes a fifth cell and the sixth is blank.
        QTest::newRow("fits") << 12.3 << 6 << QStringList{"", "￥", "1", "2", "3", "0"};
        // 0.005 rounds up to 1 fen, and the yuan and jiao cells still show 0: ￥ 0 0 1.
        QTest::newRow("rounds half up") << 0.005 << 4 << QStringList{"￥", "0", "0", "1"};
        // -5 is 500 fen; the minus sign and ￥ share one cell, and the fifth cell is blank.
        QTest::newRow("negative") << -5.0 << 5 << QStringList{"", "-￥", "5", "0", "0"};
        // 123456 is 12345600 fen, eight digits plus the sign cell, which is more than six cells,
        // so nothing is returned.
        QTest::newRow("too large") << 123456.0 << 6 << QStringList{};
    }
    void moneyCells()
    {
        QFETCH(double, amount);
        QFETCH(int, digits);
        QFETCH(QStringList, cells);
        QCOMPARE(ReportObjectRenderer::moneyCells(amount, digits, true), cells);
    }
};

// QTEST_MAIN supplies main, creating the application object and running every slot of the class.
QTEST_MAIN(TestReportPrepare)
#include "tst_reportprepare.moc"
