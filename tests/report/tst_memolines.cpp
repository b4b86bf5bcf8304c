// The lines a memo prints are chosen once, when the page is laid out: a size breaks at its separators or
// is made smaller, never inside a figure; the lines are kept with the page (and in a saved prepared report),
// and every device draws exactly them.
#include "platform/report/MemoTextFit.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreparer.h"
#include "tests/common/DrawnLines.h"

#include <QRegularExpression>
#include <QtTest>
#include <thread>

namespace {

// The figures of `text`: runs of digits with the points between them.
QStringList figures(const QString &text)
{
    QStringList out;
    static const QRegularExpression figure(QStringLiteral("\\d+(?:\\.\\d+)*"));
    for (auto it = figure.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

// One memo `width` × `height` px, 10 pt, framed, in a data band over one row holding `text`.
PreparedReport prepareCell(const QString &text, double width, double height, bool stretch)
{
    ReportLayout l;
    ReportPage *page = l.addPage();
    page->paper = PaperSize{QStringLiteral("Custom"), 100, 100};
    ReportBand *b = page->addBand(BandType::MasterData, "Rows", height);
    b->dataSet = QStringLiteral("FTest.Cells");
    auto m = std::make_unique<MemoObject>();
    m->name = QStringLiteral("Cell");
    m->setText(QStringLiteral("[FTest.Cells.\"T\"]"));
    m->geometry = QRectF(10, 0, width, height);
    m->font.pointSize = 10;
    m->frame.sides = ReportFrame::All;
    m->stretch = stretch;
    l.addObject(b, std::move(m));
    auto rows = std::make_shared<ReportMemoryRows>(QStringList{QStringLiteral("T")});
    rows->addRow({text});
    ReportDataRegistry data;
    data.registerSource(QStringLiteral("FTest.Cells"), rows);
    const ReportVariables variables;
    const ReportFunctions functions;
    ReportPreparer preparer(l, data, variables, functions);
    PreparedReport r;
    preparer.prepare(&r);
    return r;
}

} // namespace

class TestMemoLines : public QObject
{
    Q_OBJECT
private slots:
    void figuresStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("smaller"); // made smaller than its 10 pt to keep a figure whole
        QTest::newRow("pipe size in a growing row") << "DN160×7.7×4000" << 64.0 << 20.0 << true << false;
        QTest::newRow("plate size in a growing row") << "1500×3000×25" << 56.0 << 20.0 << true << false;
        QTest::newRow("code and size in a growing row") << "衬板UHMWPE-30mm厚" << 80.0 << 20.0 << true << false;
        // three lines do not fit the box at 10 pt: smaller, still broken at the separators only
        QTest::newRow("name and size in a fixed box") << "镀锌钢管DN80×4.0×6000" << 100.0 << 40.0 << false << true;
        QTest::newRow("one figure wider than its line") << "料号12345678901.0375" << 90.0 << 40.0 << true << true;
    }
    void figuresStayWhole()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, stretch);
        QFETCH(bool, smaller);
        const PreparedReport r = prepareCell(text, width, height, stretch);
        QCOMPARE(r.pageCount(), 1);
        const PrimText *t = r.pages[0].findText(QStringLiteral("Cell"));
        QVERIFY(t);
        QCOMPARE(t->text, text);
        QCOMPARE(t->lines.join(QString()), text);
        QVERIFY2(t->lines.size() >= 2, qPrintable(t->lines.join(u'|')));
        QCOMPARE(t->font.pointSize < 10, smaller);
        QStringList printed;
        for (const QString &l : t->lines)
            printed << figures(l);
        QVERIFY2(printed == figures(text), qPrintable(t->lines.join(u'|')));
        // drawn as laid out, whatever the device's resolution
        for (double dpi : {96.0, 300.0, 1200.0}) {
            const QStringList drawn = DrawnLines::of(r.pages[0], dpi);
            QVERIFY2(drawn.join(QString()) == text,
                     qPrintable(drawn.join(u'|') + QStringLiteral(" of ") + t->lines.join(u'|')
                                + QStringLiteral(" in %1 x %2 mm").arg(t->rect.width()).arg(t->rect.height())));
            for (const QString &run : drawn)
                QVERIFY2(t->lines.join(u'\n').contains(run), qPrintable(run + QStringLiteral(" at %1 dpi").arg(dpi)));
        }
    }

    // A saved prepared report keeps the lines.
    void savedReportKeepsLines()
    {
        const PreparedReport r = prepareCell(QStringLiteral("DN160×7.7×4000"), 64, 20, true);
        PreparedReport back;
        QString error;
        QVERIFY2(PreparedReport::load(r.save(), &back, &error), qPrintable(error));
        const PrimText *t = back.pages[0].findText(QStringLiteral("Cell"));
        QVERIFY(t);
        QCOMPARE(t->lines, r.pages[0].findText(QStringLiteral("Cell"))->lines);
        QVERIFY(t->lines.size() >= 2);
    }

    // A text that had to be laid out keeps its fit for the next memo that shows it, and only for one of the
    // same font and box: a memo that differs in one thing is fitted as if it came first (as it is on a
    // thread of its own, which keeps its own fits).
    void keptFitsAreTheMemosOwn_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *c : {"wider", "higher", "box higher", "unframed", "not wrapping", "stretching", "not bold",
                              "larger", "other family"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void keptFitsAreTheMemosOwn()
    {
        QFETCH(QString, change);
        MemoObject narrow;
        narrow.geometry = QRectF(0, 0, 32, 20);
        narrow.font.pointSize = 10;
        narrow.font.bold = true;
        narrow.frame.sides = ReportFrame::All;
        narrow.wordWrap = true;
        MemoObject other = narrow;
        double box = 20;
        if (change == "wider")
            other.geometry.setWidth(86);
        else if (change == "higher")
            other.geometry.setHeight(40);
        else if (change == "box higher")
            box = 40;
        else if (change == "unframed")
            other.frame.sides = 0;
        else if (change == "not wrapping")
            other.wordWrap = false;
        else if (change == "stretching")
            other.stretch = true;
        else if (change == "not bold")
            other.font.bold = false;
        else if (change == "larger")
            other.font.pointSize = 12;
        else
            other.font.family = QStringLiteral("DejaVu Sans");
        const QString heading = QStringLiteral("序号及编码");
        MemoTextFit::Fitted first;
        std::thread([&] { first = MemoTextFit::fit(other, heading, box); }).join();
        const MemoTextFit::Fitted narrowFit = MemoTextFit::fit(narrow, heading, 20);
        QCOMPARE(MemoTextFit::fit(narrow, heading, 20).pointSize, narrowFit.pointSize); // kept, the same
        const MemoTextFit::Fitted after = MemoTextFit::fit(other, heading, box);
        QCOMPARE(after.text, first.text);
        QCOMPARE(after.pointSize, first.pointSize);
        QCOMPARE(after.wrap, first.wrap);
        QCOMPARE(after.lines, first.lines);
        QCOMPARE(after.heightPx, first.heightPx);
    }
};

QTEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
