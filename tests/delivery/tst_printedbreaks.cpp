// Where the delivered layouts break a trader's texts: sizes such as DN160×7.7×4000 break at a separator or
// not at all, never inside a figure; the preview's screen, the PDF export and a printer break every text
// in the same places; the A4 note prints a delivery remark of two lines as two lines at its size.
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrinting.h"
#include "shell/LayoutStore.h"
#include "shell/ReportServices.h"
#include "tests/common/DeliveredLayouts.h"
#include "tests/common/DrawnLines.h"
#include "tests/common/PdfWords.h"
#include "tests/common/TestFixture.h"

#include <QtTest>

namespace {

const QString kNote = QStringLiteral("XSD-2026-12-15-017");

// A pipe and plate merchant's note: names of 20-25 characters, sizes with three figures, prices of three
// and four decimals, amounts up to ten digits.
struct Line
{
    QString name, spec, unit;
    double count, price, money;
};
const Line kLines[] = {
    {"高密度聚乙烯实壁给水管材国标一级品质量保证", "DN160×7.7×4000", "根", 1250.5, 86.4375, 108093.97},
    {"超高分子量聚乙烯耐磨衬板", "衬板UHMWPE-30mm厚", "块", 36, 1875.125, 67504.5},
    {"三零四不锈钢冷轧板材拉丝面加厚型号", "1220×2440×12.5", "张", 480, 2316.0875, 1111722},
    {"无缝钢管冷拔精密光亮管", "φ76×3.75×6000", "支", 9, 1234.568, 11111.11},
    {"热镀锌等边角钢国标Q235B材质", "L50×50×5-6000", "吨", 12.875, 4125.5, 53115.81},
    {"河北沧州螺旋焊接钢管防腐加强级", "Φ1420×16×12000", "米", 25000.25, 48765.4321, 1219148790.53},
};

bool addNote(TestFixture &f)
{
    if (!f.exec("Insert Into Client (code, name) Values ('KH00017', '佛山市顺德区乐从镇钢铁世界贸易有限公司')")
        || !f.exec("Insert Into xsfh (code, clientcode, clientname, address, tel, contactman, orderdate, makedate, "
                   "payment, username, bz) Values (?, 'KH00017', '佛山市顺德区乐从镇钢铁世界贸易有限公司', "
                   "'佛山市顺德区乐从镇钢铁世界东区8座', '0757-28301234', '陈经理', '2026-12-15 00:00:00', "
                   "'2026-12-15 09:30:00', '月结', '系统管理员', '卸货需吊车')",
                   {kNote}))
        return false;
    int n = 0;
    for (const Line &l : kLines)
        if (!f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, unit, countt, price, zk, money, bz) "
                    "Values (?, ?, ?, ?, ?, ?, ?, 100, ?, '')",
                    {kNote, QStringLiteral("GG-%1").arg(++n, 5, 10, QLatin1Char('0')), l.name, l.spec, l.unit, l.count,
                     l.price, l.money}))
            return false;
    return true;
}

QStringList allLayouts() { return {LayoutStore::kClassNote, LayoutStore::kClassStatement}; }

} // namespace

class TestPrintedBreaks : public QObject
{
    Q_OBJECT
private slots:
    void init() { ReportServices::install(); }
    void sizesAndSameBreaks_data();
    void sizesAndSameBreaks();
    void remarkOfTwoLines();
};

void TestPrintedBreaks::sizesAndSameBreaks_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    TestFixture fx;
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    for (const QString &cls : allLayouts())
        for (const StoredLayout &l : store.layouts(cls))
            QTest::newRow(qPrintable(l.name)) << cls << l.name;
}

// Every delivered note and statement layout over the merchant's note: no figure broken over two lines in
// the exported PDF, each size's text printed whole (nothing cut), and the same lines on the preview's
// screen, in the PDF export and in a print through the printer set-up.
void TestPrintedBreaks::sizesAndSameBreaks()
{
    QFETCH(QString, className);
    QFETCH(QString, name);
    TestFixture fx;
    QVERIFY(addNote(fx));
    ReportEngine engine;
    QString error;
    QVERIFY2(DeliveredLayouts::prepare(fx, engine, className, name, {kNote}, &error), qPrintable(error));
    const PreparedReport &report = engine.prepared();

    const auto exported = PdfWords::read(report, fx.tempDir() + QStringLiteral("export.pdf"), &error);
    QVERIFY2(!exported.isEmpty(), qPrintable(error));
    const QStringList broken = PdfWords::brokenFigures(exported, report);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    QStringList specs;
    for (const PreparedPage &page : report.pages)
        for (const ReportPrimitive &p : page.items)
            if (const PrimText *t = p.text(); t && p.objectName == QStringLiteral("Spec")) {
                QVERIFY2(!t->text.contains(QStringLiteral("…")), qPrintable(t->text));
                specs << (t->lines.isEmpty() ? t->text : t->lines.join(QString()));
            }
    for (const Line &l : kLines)
        QVERIFY2(specs.contains(l.spec), qPrintable(l.spec + QStringLiteral(" in ") + specs.join(u' ')));

    // the printer's own set-up writing the job into a file
    QtPrinterBackend printer;
    printer.pdfFile = fx.tempDir() + QStringLiteral("printed.pdf");
    ReportPrintOptions options;
    options.jobName = report.name;
    QVERIFY2(printer.print(report, options, &error), qPrintable(error));
    const auto printed = PdfWords::readFile(printer.pdfFile, &error);
    QVERIFY2(!printed.isEmpty(), qPrintable(error));
    QCOMPARE(PdfWords::lines(printed), PdfWords::lines(exported));

    // the preview paints the same pages on the screen: the same lines there as on paper
    for (const PreparedPage &page : report.pages) {
        const QStringList screen = DrawnLines::of(page, 96);
        QCOMPARE(DrawnLines::of(page, 300), screen);
        QCOMPARE(DrawnLines::of(page, 1200), screen);
    }
}

// A delivery remark of two lines (the firm's setting) prints on the A4 note as two lines at its size.
void TestPrintedBreaks::remarkOfTwoLines()
{
    TestFixture fx;
    QVERIFY(addNote(fx));
    const QString first = QStringLiteral("1. 货物请当面点清，签收后视为数量无误");
    const QString second = QStringLiteral("2. 如有质量问题请于收货后3日内提出，逾期恕不受理");
    ReportVariables::global().set(QStringLiteral("送货备注"), first + u'\n' + second);
    ReportEngine engine;
    QString error;
    QVERIFY2(
        DeliveredLayouts::prepare(fx, engine, LayoutStore::kClassNote, QStringLiteral("A4 送货单"), {kNote}, &error),
        qPrintable(error));
    ReportVariables::global().set(QStringLiteral("送货备注"), QString());
    const PreparedReport &report = engine.prepared();
    const PrimText *notes = report.pages.back().findText(QStringLiteral("HeaderNotes"));
    QVERIFY(notes);
    QCOMPARE(notes->lines.size(), 2);
    QVERIFY2(notes->lines.last() == second, qPrintable(notes->lines.join(u'|')));
    QVERIFY2(notes->font.pointSize >= 8.5, qPrintable(QString::number(notes->font.pointSize)));

    const auto words = PdfWords::read(report, fx.tempDir() + QStringLiteral("remark.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    const QStringList lines = PdfWords::lines(words);
    auto lineWith = [&](const QString &text) {
        for (int i = 0; i < lines.size(); ++i)
            if (QString(lines[i]).remove(u' ').contains(QString(text).remove(u' ')))
                return i;
        return -1;
    };
    const int a = lineWith(first), b = lineWith(second);
    QVERIFY2(a >= 0 && b == a + 1, qPrintable(lines.join(u'\n')));
    const QStringList overlaps = PdfWords::overlaps(words);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
}

QTEST_MAIN(TestPrintedBreaks)
#include "tst_printedbreaks.moc"
