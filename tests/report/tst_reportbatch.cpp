// Many notes in one run, as batch printing and statements use it: page numbers and line numbers per note,
// page footers with their own note's data, headers repeated on continuation sheets, totals at the bottom of
// a pre-printed form with empty rows filling its grid, and memos longer than a page.
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreparer.h"

#include <QtTest>

using namespace ReportUnits;

namespace {

MemoObject *memo(ReportLayout &l, ReportBand *b, const QString &name, const QString &text, QRectF geo = {0, 0, 200, 20})
{
    auto m = std::make_unique<MemoObject>();
    m->name = name;
    m->setText(text);
    m->geometry = geo;
    m->wordWrap = false;
    return static_cast<MemoObject *>(l.addObject(b, std::move(m)));
}

// 100 x 100 mm paper, 10 mm margins: 80 mm (302.4 px) to print on, the page footer takes 20 px of it.
// A note: header 40 px (repeated on its continuation sheets), lines of 20 px, a 30 px totals footer at the
// bottom of the data area, empty rows filling the grid above it. Every sheet keeps the totals' room, so 10
// lines fit on each.
struct NoteForm
{
    ReportLayout layout;
    ReportBand *header, *lines, *footer, *pageFooter;
    NoteForm()
    {
        ReportPage *p = layout.addPage();
        p->paper = PaperSize{QStringLiteral("Custom"), 100, 100};
        header = p->addBand(BandType::GroupHeader, "NoteHeader", 40);
        header->groupCondition = "FTest.Lines.\"Code\"";
        header->resetPageNumbers = true;
        header->resetLineNumbers = true;
        header->repeatOnEveryPage = true;
        lines = p->addBand(BandType::MasterData, "Lines", 20);
        lines->dataSet = "FTest.Lines";
        lines->fillEmptyRows = true;
        footer = p->addBand(BandType::GroupFooter, "NoteFooter", 30);
        footer->printAtBottom = true;
        pageFooter = p->addBand(BandType::PageFooter, "PageFooter1", 20);
        memo(layout, header, "NoteNo", "NO.[FTest.Lines.\"Code\"]");
        memo(layout, lines, "LineNo", "[LINE#]", {0, 0, 40, 20})->frame.sides = ReportFrame::All;
        memo(layout, lines, "Item", "[FTest.Lines.\"Name\"]", {40, 0, 160, 20})->frame.sides = ReportFrame::All;
        memo(layout, footer, "Total", "合计:[SUM([FTest.Lines.\"Qty\"])]");
        memo(layout, pageFooter, "PageNo", "[FTest.Lines.\"Code\"] 第[PAGE#]页 共[TOTALPAGES]页");
    }
};

// Notes A, B and C of 1, 12 and 25 lines, one unit each.
std::shared_ptr<ReportMemoryRows> noteRows()
{
    auto r = std::make_shared<ReportMemoryRows>(QStringList{"Code", "Name", "Qty"});
    const std::pair<QString, int> notes[] = {{"A", 1}, {"B", 12}, {"C", 25}};
    for (const auto &[code, count] : notes)
        for (int i = 1; i <= count; ++i)
            r->addRow({code, QStringLiteral("%1品%2").arg(code).arg(i), 1});
    return r;
}

PreparedReport prepare(const ReportLayout &l, const ReportDataRegistry &reg)
{
    ReportVariables vars;
    ReportFunctions fns;
    ReportPreparer p(l, reg, vars, fns);
    PreparedReport out;
    if (!p.prepare(&out))
        qFatal("prepare failed");
    return out;
}

QStringList textsOf(const PreparedPage &p, const QString &object)
{
    QStringList out;
    for (const auto &i : p.items)
        if (i.objectName == object)
            if (const PrimText *t = i.text())
                out << t->text;
    return out;
}

int framesOf(const PreparedPage &p, const QString &object)
{
    int n = 0;
    for (const auto &i : p.items)
        if (i.objectName == object && std::holds_alternative<PrimRect>(i.data))
            ++n;
    return n;
}

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

class TestReportBatch : public QObject
{
    Q_OBJECT
private slots:
    void threeNotesInOneRun()
    {
        NoteForm f;
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", noteRows());
        const PreparedReport r = prepare(f.layout, reg);
        // A on one page; B's twelve lines take two sheets, the second carrying its last lines and the totals
        // (never a sheet of empty rows and totals only); C runs over three.
        QCOMPARE(r.pageCount(), 6);

        // page number and count per note, and the footer shows its own note (never the next note's code)
        const QStringList pageNos = {"A 第1页 共1页", "B 第1页 共2页", "B 第2页 共2页",
                                     "C 第1页 共3页", "C 第2页 共3页", "C 第3页 共3页"};
        // the note header repeats on every sheet of its note
        const QStringList heads = {"NO.A", "NO.B", "NO.B", "NO.C", "NO.C", "NO.C"};
        // line numbers start at 1 in each note and go on over its sheets
        const QList<QStringList> lineNos = {numbers(1, 1),  numbers(1, 10),  numbers(11, 12),
                                            numbers(1, 10), numbers(11, 20), numbers(21, 25)};
        // each note's total on its last sheet only
        const QList<QStringList> totals = {{"合计:1"}, {}, {"合计:12"}, {}, {}, {"合计:25"}};
        // rows drawn (printed and empty): the same grid on every sheet, filled above the totals on the last
        const int rowFrames[] = {10, 10, 10, 10, 10, 10};
        const double footerTop = 100 - 10 - pxToMm(20) - pxToMm(30);
        for (int p = 0; p < r.pageCount(); ++p) {
            const PreparedPage &page = r.pages[size_t(p)];
            QCOMPARE(textsOf(page, "PageNo"), QStringList{pageNos[p]});
            QCOMPARE(textsOf(page, "NoteNo"), QStringList{heads[p]});
            QCOMPARE(textsOf(page, "LineNo"), lineNos[p]);
            QCOMPARE(textsOf(page, "Total"), totals[p]);
            QCOMPARE(framesOf(page, "LineNo"), rowFrames[p]);
            QCOMPARE(framesOf(page, "Item"), rowFrames[p]);
            if (!totals[p].isEmpty()) // at the bottom of the data area, right above the page footer
                QVERIFY(qAbs(page.findText("Total")->rect.top() - footerTop) < 1e-6);
        }
        // the empty rows continue the grid below the last line without gaps or overlaps
        QList<double> tops;
        for (const auto &i : r.pages[0].items)
            if (i.objectName == "LineNo")
                if (auto *rect = std::get_if<PrimRect>(&i.data))
                    tops << rect->rect.top();
        for (int i = 1; i < tops.size(); ++i)
            QVERIFY(qAbs(tops[i] - tops[i - 1] - pxToMm(20)) < 1e-6);
        QVERIFY(tops.last() + pxToMm(20) <= footerTop + 1e-6);
    }

    // The sheets a note of n lines takes: as many as its lines need, the totals always beside the last lines.
    void sheetsOfAForm_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("sheets");
        QTest::newRow("one line") << 1 << 1;
        QTest::newRow("a full sheet") << 10 << 1;
        QTest::newRow("one line more") << 11 << 2;
        QTest::newRow("two full sheets") << 20 << 2;
        QTest::newRow("two sheets and a line") << 21 << 3;
    }
    void sheetsOfAForm()
    {
        QFETCH(int, lines);
        QFETCH(int, sheets);
        NoteForm f;
        auto rows = std::make_shared<ReportMemoryRows>(QStringList{"Code", "Name", "Qty"});
        for (int i = 1; i <= lines; ++i)
            rows->addRow({"A", QStringLiteral("品%1").arg(i), 1});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows);
        const PreparedReport r = prepare(f.layout, reg);
        QCOMPARE(r.pageCount(), sheets);
        const PreparedPage &last = r.pages.back();
        QCOMPARE(textsOf(last, "Total"), QStringList{QStringLiteral("合计:%1").arg(lines)});
        QVERIFY(textsOf(last, "LineNo").contains(QString::number(lines)));
        for (const PreparedPage &page : r.pages)
            QCOMPARE(framesOf(page, "LineNo"), 10);
    }

    // Without the batch options the run numbers straight through, as list layouts expect.
    void optionsOffNumberTheWholeRun()
    {
        NoteForm f;
        f.header->resetPageNumbers = f.header->resetLineNumbers = f.header->repeatOnEveryPage = false;
        f.header->startNewPage = true;
        f.lines->fillEmptyRows = false;
        f.footer->printAtBottom = false;
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", noteRows());
        const PreparedReport r = prepare(f.layout, reg);
        const QString total = QString::number(r.pageCount());
        QStringList lines;
        for (int p = 0; p < r.pageCount(); ++p) {
            QVERIFY(textsOf(r.pages[size_t(p)], "PageNo")
                        .front()
                        .endsWith(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(total)));
            lines += textsOf(r.pages[size_t(p)], "LineNo");
            QCOMPARE(framesOf(r.pages[size_t(p)], "LineNo"), textsOf(r.pages[size_t(p)], "LineNo").size());
        }
        QCOMPARE(lines, numbers(1, 38));
        QCOMPARE(textsOf(r.pages[1], "NoteNo"), QStringList{"NO.B"});
        QCOMPARE(textsOf(r.pages[2], "NoteNo"), QStringList{}); // B's second sheet has no header
    }

    // One note on its form: no groups, the totals band at the bottom of the sheet, the grid filled above it.
    void singleNoteTotalsAtTheBottom()
    {
        NoteForm f;
        ReportPage *p = f.layout.pages().front().get();
        ReportBand *summary = p->addBand(BandType::ReportSummary, "Totals", 30);
        summary->printAtBottom = true;
        memo(f.layout, summary, "GrandTotal", "总计:[SUM([FTest.Lines.\"Qty\"])]");
        f.layout.removeObject("NoteNo");
        f.layout.removeObject("Total");
        std::unique_ptr<ReportBand> header = p->takeBand(f.header);
        std::unique_ptr<ReportBand> footer = p->takeBand(f.footer);
        auto rows = std::make_shared<ReportMemoryRows>(QStringList{"Code", "Name", "Qty"});
        for (int i = 1; i <= 3; ++i)
            rows->addRow({"A", QStringLiteral("品%1").arg(i), 2});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", rows);
        const PreparedReport r = prepare(f.layout, reg);
        QCOMPARE(r.pageCount(), 1);
        const PreparedPage &page = r.pages[0];
        QCOMPARE(textsOf(page, "LineNo"), numbers(1, 3));
        QCOMPARE(textsOf(page, "GrandTotal"), QStringList{"总计:6"});
        const double totalsTop = 100 - 10 - pxToMm(20) - pxToMm(30);
        QVERIFY(qAbs(page.findText("GrandTotal")->rect.top() - totalsTop) < 1e-6);
        // 252.4 px above the totals: 12 rows of 20 px, 3 printed and 9 empty
        QCOMPARE(framesOf(page, "LineNo"), 12);
    }

    // TOTALPAGES inside arithmetic is known before the texts are made: per note too.
    void pagesLeftPerNote()
    {
        NoteForm f;
        static_cast<MemoObject *>(f.layout.findObject("PageNo"))->setText("余[TOTALPAGES - PAGE#]页");
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", noteRows());
        const PreparedReport r = prepare(f.layout, reg);
        QStringList left;
        for (const auto &p : r.pages)
            left += textsOf(p, "PageNo");
        QCOMPARE(left, (QStringList{"余0页", "余1页", "余0页", "余2页", "余1页", "余0页"}));
    }

    void longMemoContinuesOnNextPages_data()
    {
        QTest::addColumn<QString>("text");
        QString chinese;
        for (int i = 1; i <= 160; ++i)
            chinese += QStringLiteral("第%1段备注内容，").arg(i);
        QString lines;
        for (int i = 1; i <= 90; ++i)
            lines += QStringLiteral("line %1 of the delivery remarks\n").arg(i);
        QTest::newRow("wrapped Chinese text") << chinese;
        QTest::newRow("text with line breaks") << lines;
    }
    void longMemoContinuesOnNextPages()
    {
        QFETCH(QString, text);
        ReportLayout l;
        ReportPage *p = l.addPage();
        p->paper = PaperSize{QStringLiteral("Custom"), 100, 100};
        ReportBand *title = p->addBand(BandType::ReportTitle, "Title", 20);
        ReportBand *md = p->addBand(BandType::MasterData, "Notes", 30);
        md->dataSet = "FTest.Notes";
        ReportBand *pf = p->addBand(BandType::PageFooter, "PageFooter1", 20);
        memo(l, title, "Head", "备注");
        MemoObject *m = memo(l, md, "Remarks", "[FTest.Notes.\"Bz\"]", {10, 4, 250, 26});
        m->wordWrap = true;
        m->stretch = true;
        memo(l, md, "Fixed", "固定", {270, 0, 60, 20});
        memo(l, pf, "PageNo", "第[PAGE#]页");
        auto notes = std::make_shared<ReportMemoryRows>(QStringList{"Bz"});
        notes->addRow({text});
        notes->addRow({QStringLiteral("下一条")});
        ReportDataRegistry reg;
        reg.registerSource("FTest.Notes", notes);

        const PreparedReport r = prepare(l, reg);
        QVERIFY(r.pageCount() >= 3);
        QString joined;
        const double bottom = 100 - 10 - pxToMm(20);
        int pieces = 0;
        for (const auto &page : r.pages) {
            for (const auto &i : page.items)
                if (i.objectName == "Remarks" && i.text()) {
                    QVERIFY(i.text()->rect.bottom() <= bottom + 1e-6); // nothing runs into the footer
                    QVERIFY(qAbs(i.text()->rect.left() - (10 + pxToMm(10))) < 1e-6);
                    ++pieces;
                    if (i.text()->text != QStringLiteral("下一条"))
                        joined += i.text()->text;
                }
            QCOMPARE(textsOf(page, "PageNo").size(), 1);
        }
        QVERIFY(pieces >= r.pageCount());
        QString expected = text;
        QCOMPARE(joined.remove(u'\n'), expected.remove(u'\n')); // no text lost, none twice
        int fixed = 0;
        for (const auto &page : r.pages)
            fixed += textsOf(page, "Fixed").size();
        QCOMPARE(fixed, 2); // objects that do not stretch print once per row
        QCOMPARE(textsOf(r.pages.back(), "Remarks").last(), QStringLiteral("下一条"));
    }

    // A batch that prints while it prepares gets every page once, in order, with the same content as
    // the pages prepared first, page counts included; each note's pages leave before the next note ends.
    void pagesHandedOnAsPrepared_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("pagesOutBeforeTheLastNote"); // pages given on before note C's last page
        QTest::newRow("page count per note") << 0 << 3;
        QTest::newRow("page count in arithmetic") << 1 << 3;
        QTest::newRow("numbered through the run") << 2 << 0; // its count is the whole run's: known at the end
    }
    void pagesHandedOnAsPrepared()
    {
        QFETCH(int, variant);
        QFETCH(int, pagesOutBeforeTheLastNote);
        NoteForm f;
        if (variant == 1)
            static_cast<MemoObject *>(f.layout.findObject("PageNo"))
                ->setText("余[TOTALPAGES - PAGE#]页 共[TOTALPAGES]页");
        if (variant == 2) {
            f.header->resetPageNumbers = false;
            f.header->startNewPage = true;
        }
        // the note header shows how many pages were out when it printed
        memo(f.layout, f.header, "Sent", "[SENT(1)]", {200, 0, 40, 20});
        std::vector<PreparedPage> sent;
        ReportVariables vars;
        ReportFunctions fns;
        fns.registerFunction("SENT", [&sent](const QVariantList &) { return QVariant(int(sent.size())); });
        ReportDataRegistry reg;
        reg.registerSource("FTest.Lines", noteRows());
        PreparedReport whole;
        QVERIFY(ReportPreparer(f.layout, reg, vars, fns).prepare(&whole));

        ReportPreparer p(f.layout, reg, vars, fns);
        p.setPageSink([&sent](PreparedPage &page) { sent.push_back(page); });
        PreparedReport rest;
        QVERIFY(p.prepare(&rest));
        QCOMPARE(rest.pageCount(), 0);
        QCOMPARE(p.sentPages(), whole.pageCount());
        QCOMPARE(int(sent.size()), whole.pageCount());
        int cStarted = -1;
        for (size_t i = 0; i < sent.size(); ++i) {
            QCOMPARE(sent[i].items.size(), whole.pages[i].items.size());
            for (size_t k = 0; k < sent[i].items.size(); ++k) {
                const ReportPrimitive &a = sent[i].items[k], &b = whole.pages[i].items[k];
                QCOMPARE(a.objectName, b.objectName);
                if (a.objectName != "Sent" && a.text())
                    QCOMPARE(a.text()->text, b.text()->text);
            }
            if (cStarted < 0 && textsOf(sent[i], "NoteNo") == QStringList{"NO.C"})
                cStarted = textsOf(sent[i], "Sent").value(0).toInt();
        }
        QCOMPARE(cStarted, pagesOutBeforeTheLastNote);
    }
};

QTEST_MAIN(TestReportBatch)
#include "tst_reportbatch.moc"
