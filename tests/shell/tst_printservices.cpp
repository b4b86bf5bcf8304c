/*
 * Exercises the printing services on layouts built in memory. layoutBytes serializes a one-band
 * layout holding the memos the fix-ups touch, and the store tests start from a Report.db emptied
 * of classes A and B. The pure rules (Memo1's frame, the overlay alignment from row 1026, the
 * printer index from rows 1069 and 1070) are table-driven, and PrintFixups::apply is checked on a
 * loaded engine. printDefault and the chooser's print run against a TFMain whose engine prints
 * through a RecordingPrinterBackend, so jobs, dialogs, message boxes and SysLog rows can be
 * counted.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportModel.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintFixups.h"
#include "shell/PrintServices.h"
#include "shell/SelectReportLayout.h"
#include "tests/common/TestFixture.h"

#include <QFile>
#include <QtTest>

// The printing services: the fix-ups every print applies to a stored layout, the printer rule, the
// store of layouts (default choice, designs saved into their own row) and the default printing.
class TestPrintServices : public QObject
{
    Q_OBJECT
private slots:
    void memo1Frame_data();
    void memo1Frame();
    void overlayAlignment_data();
    void overlayAlignment();
    void fixupsOnLayout();
    void printerIndex_data();
    void printerIndex();
    void storeDefaultAndSave();
    void defaultPrinting();
    void noPrinterOneMessage_data();
    void noPrinterOneMessage();
};

namespace {
// Memo1 can be left out or given any frame and font size; the other memos use size 9 and fixed
// frames inside the 80-high title band, and the saved byte form is what a store or engine loads.
QByteArray layoutBytes(bool withMemo1 = true, QRectF memo1 = QRectF(10, 10, 200, 30), double fontSize = 12)
{
    ReportLayout layout;
    ReportPage *page = layout.addPage();
    page->name = QStringLiteral("Page1");
    ReportBand *title = page->addBand(BandType::ReportTitle, QStringLiteral("Title"), 80);
    auto add = [&](const QString &name, const QString &text, QRectF g, double size = 9) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = g;
        m->font.pointSize = size;
        layout.addObject(title, std::move(m));
    };
    if (withMemo1)
        add(QStringLiteral("Memo1"), QStringLiteral("设计时的公司"), memo1, fontSize);
    add(QStringLiteral("Overlay"), QStringLiteral("白联存根"), QRectF(0, 40, 300, 18));
    add(QStringLiteral("Price"), QStringLiteral("单价 12.50"), QRectF(0, 60, 100, 18));
    add(QStringLiteral("Money"), QStringLiteral("金额 25.00"), QRectF(100, 60, 100, 18));
    return ReportLayoutIO::save(layout);
}

void emptyStore(const LayoutStore &store)
{
    // Only classes A and B are emptied, the two these tests insert into; layouts of other classes
    // stay.
    for (const QString &c : {QStringLiteral("A"), QStringLiteral("B")})
        for (const StoredLayout &l : store.layouts(c))
            store.remove(l.id);
}
} // namespace

void TestPrintServices::memo1Frame_data()
{
    QTest::addColumn<QRectF>("designed");
    QTest::addColumn<bool>("resetFarLeft");
    QTest::addColumn<QRectF>("expected");
    // From these rows: a negative left or top becomes 2; a left of 600 goes back to 2 only when
    // resetFarLeft is set, while 500 is kept; the 80 by 12 frame grows to 150 by 24.
    QTest::newRow("kept") << QRectF(10, 10, 200, 30) << true << QRectF(10, 10, 200, 30);
    QTest::newRow("negative top and left") << QRectF(-5, -3, 200, 30) << false << QRectF(2, 2, 200, 30);
    QTest::newRow("far left, default print") << QRectF(600, 10, 200, 30) << true << QRectF(2, 10, 200, 30);
    QTest::newRow("far left, chooser") << QRectF(600, 10, 200, 30) << false << QRectF(600, 10, 200, 30);
    QTest::newRow("left 500 stays") << QRectF(500, 10, 200, 30) << true << QRectF(500, 10, 200, 30);
    QTest::newRow("narrow and low") << QRectF(10, 10, 80, 12) << true << QRectF(10, 10, 150, 24);
}

void TestPrintServices::memo1Frame()
{
    QFETCH(QRectF, designed);
    QFETCH(bool, resetFarLeft);
    QFETCH(QRectF, expected);
    QCOMPARE(PrintFixups::memo1Frame(designed, resetFarLeft), expected);
}

void TestPrintServices::overlayAlignment_data()
{
    QTest::addColumn<QString>("row1026");
    QTest::addColumn<int>("expected"); // -1: as designed
    // Row 1026 chooses Overlay's alignment: 0 centres, 1 justifies, and any other text, empty or
    // not a number, keeps the design; blanks around the digit are ignored.
    QTest::newRow("0 centred") << "0" << int(ReportHAlign::Center);
    QTest::newRow("1 justified") << "1" << int(ReportHAlign::Justify);
    QTest::newRow("2 as designed") << "2" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("not a number") << "中间" << -1;
    QTest::newRow("blanks around") << " 1 " << int(ReportHAlign::Justify);
}

void TestPrintServices::overlayAlignment()
{
    QFETCH(QString, row1026);
    QFETCH(int, expected);
    const auto a = PrintFixups::overlayAlignment(row1026);
    // An empty optional means as designed and is mapped to -1 to match the table.
    QCOMPARE(a ? int(*a) : -1, expected);
}

void TestPrintServices::fixupsOnLayout()
{
    ReportEngine engine;
    QString error;
    // Memo1 starts at left 600 and top -4, 80 by 12 at 7 points, and is then made red and hidden,
    // so each fix-up has something to undo.
    QVERIFY2(engine.loadFromBytes(layoutBytes(true, QRectF(600, -4, 80, 12), 7), &error), qPrintable(error));
    engine.findMemo(QStringLiteral("Memo1"))->font.color = Qt::red;
    engine.findMemo(QStringLiteral("Memo1"))->visible = false;
    PrintFixups::Options o;
    o.companyName = QStringLiteral("乙商行");
    o.row1026 = QStringLiteral("1");
    o.resetFarLeft = true;
    o.hidePrices = true;
    PrintFixups::apply(engine, o);
    const MemoObject *m = engine.findMemo(QStringLiteral("Memo1"));
    // Left and top both become 2 because resetFarLeft is set, the size grows to 150 by 24, and the
    // font goes to 9 points and black with the memo shown again.
    QCOMPARE(m->geometry, QRectF(2, 2, 150, 24));
    QCOMPARE(m->font.pointSize, 9.0);
    QCOMPARE(m->font.color, QColor(Qt::black));
    QVERIFY(m->visible);
    QCOMPARE(engine.findMemo(QStringLiteral("Overlay"))->hAlign, ReportHAlign::Justify);
    QVERIFY(engine.prepare(&error));
    const QStringList texts = engine.prepared().pages.front().texts();
    // Memo1 prints the company name from the options in place of its designed text, and hidePrices
    // drops both the Price and the Money memos from the prepared page.
    QVERIFY2(texts.contains(QStringLiteral("乙商行")), qPrintable(texts.join('|')));
    QVERIFY(!texts.contains(QStringLiteral("单价 12.50")));
    QVERIFY(!texts.contains(QStringLiteral("金额 25.00")));

    // Overlay left alone when asked (statements in the default printing); a layout without Memo1 prints.
    QVERIFY(engine.loadFromBytes(layoutBytes(false), &error));
    // The same options object is reused on a newly loaded layout, so alignOverlay and hidePrices
    // are switched off explicitly; Overlay then keeps its designed Left alignment.
    o.alignOverlay = false;
    o.hidePrices = false;
    PrintFixups::apply(engine, o);
    QCOMPARE(engine.findMemo(QStringLiteral("Overlay"))->hAlign, ReportHAlign::Left);
    QVERIFY(engine.prepare(&error));
    QVERIFY(engine.prepared().pages.front().texts().contains(QStringLiteral("单价 12.50")));
}

void TestPrintServices::printerIndex_data()
{
    QTest::addColumn<QString>("row1069");
    QTest::addColumn<QString>("row1070");
    QTest::addColumn<int>("expected");
    // Row 1069 switches the rule on and row 1070 is added to 2, so 0 gives 2 and 2 gives 4; text
    // that is not a number counts as 0, and N gives -1.
    QTest::newRow("off") << "N"
                         << "3" << -1;
    QTest::newRow("first installed") << "Y"
                                     << "0" << 2;
    QTest::newRow("third installed") << "Y"
                                     << "2" << 4;
    QTest::newRow("not a number") << "Y"
                                  << "abc" << 2;
}

void TestPrintServices::printerIndex()
{
    QFETCH(QString, row1069);
    QFETCH(QString, row1070);
    QFETCH(int, expected);
    QCOMPARE(PrintServices::printerIndex(row1069, row1070), expected);
}

void TestPrintServices::storeDefaultAndSave()
{
    TestFixture fx;
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    emptyStore(store); // the fixture's Report.db is the delivered one
    QVERIFY(store.exists());
    QString error;
    const auto a1 = store.insert("A", "甲", layoutBytes(), "u", &error);
    const auto a2 = store.insert("A", "乙", layoutBytes(), "u", &error);
    const auto b1 = store.insert("B", "对账", layoutBytes(), "u", &error);
    QVERIFY2(a1 && a2 && b1, qPrintable(error));
    // Defaults are kept per class: B's default leaves A without one, and making a2 the default
    // after a1 moves the mark, leaving exactly one default in A.
    QVERIFY(store.makeDefault("B", *b1, &error));
    QVERIFY(!store.defaultLayout("A"));
    QVERIFY(store.makeDefault("A", *a1, &error));
    QVERIFY(store.makeDefault("A", *a2, &error));
    QCOMPARE(store.defaultLayout("A")->id, *a2);
    int defaults = 0;
    for (const StoredLayout &l : store.layouts("A"))
        defaults += l.isDefault();
    QCOMPARE(defaults, 1);
    QCOMPARE(store.defaultLayout("B")->id, *b1); // another class keeps its default

    // A design goes into its own row and nowhere else.
    QVERIFY(store.saveContent(*a1, QByteArray("new"), QStringLiteral("张三"), &error));
    QCOMPARE(store.layout(*a1)->content, QByteArray("new"));
    QCOMPARE(store.layout(*a1)->modifyMaker, QStringLiteral("张三"));
    QCOMPARE(store.layout(*a2)->content, layoutBytes());
    QVERIFY(store.remove(*a1));
    QVERIFY(!store.saveContent(*a1, QByteArray("x"), QStringLiteral("张三"), &error));
}

void TestPrintServices::defaultPrinting()
{
    TestFixture fx;
    fx.exec("Update Company Set CPName = ?", {QStringLiteral("甲贸易公司")});
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    LoginContext::instance().CurCompanyName = QStringLiteral("甲贸易公司");
    LoginContext::instance().PrintName = QStringLiteral("送货单 XS001");
    auto backend = std::make_unique<RecordingPrinterBackend>();
    // The raw pointer lets the test read the recorded jobs after ownership of the backend passes
    // to RMReport1.
    RecordingPrinterBackend *rec = backend.get();
    main.RMReport1->setPrinterBackend(std::move(backend));
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    emptyStore(store);

    using PrintServices::Outcome;
    const PrintServices::DefaultPrint request{QStringLiteral("A"), 1, true, nullptr};
    // With no default layout in class A yet, printing reports NoLayout.
    QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, request), Outcome::NoLayout);
    const auto id = store.insert("A", "三联", layoutBytes(true, QRectF(600, 10, 200, 30)), "u");
    QVERIFY(id && store.makeDefault("A", *id));
    // A request whose second field is 0 gives Empty even though a default now exists.
    QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, {QStringLiteral("A"), 0, true, nullptr}),
             Outcome::Empty);
    QString error;
    QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, request, &error), Outcome::Done);
    QCOMPARE(rec->jobs.size(), 1);
    // One job is printed with the company name on its first page, and the engine's file name
    // becomes the stored layout's name.
    QVERIFY(rec->jobs.front().firstPageTexts.contains(QStringLiteral("甲贸易公司")));
    QCOMPARE(main.RMReport1->fileName(), QStringLiteral("三联"));
    // The stored Memo1 was designed at left 600, so a left of 2 shows default printing resets
    // far-left frames.
    QCOMPARE(main.RMReport1->findMemo(QStringLiteral("Memo1"))->geometry.left(), 2.0);
    // One SysLog row holds the print name followed by the success text.
    QCOMPARE(fx.scalar("Select Count(*) From SysLog Where A_ActLog = ?", {QStringLiteral("送货单 XS001 打印成功！")})
                 .toInt(),
             1);

    // The SMS offer (row 1041 = "2") comes for prints of the shown note only, not for other prints.
    int offers = 0;
    const auto countOffer = [&offers] { ++offers; };
    main.SysParams().set(1041, QStringLiteral("2"));
    QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, request), Outcome::Done); // a batch, say
    QCOMPARE(offers, 0);
    {
        QWidget noteWindow;
        // The scope lasts to the closing brace, so only the print inside it counts and offers goes
        // from 0 to 1.
        PrintServices::NotePrintScope scope(&noteWindow, countOffer);
        QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, request), Outcome::Done);
    }
    QCOMPARE(offers, 1);
    // With row 1041 at 1 the same scoped print makes no offer, and the count stays 1.
    main.SysParams().set(1041, QStringLiteral("1"));
    {
        QWidget noteWindow;
        PrintServices::NotePrintScope scope(&noteWindow, countOffer);
        PrintServices::printDefault(*main.RMReport1, store, request);
    }
    QCOMPARE(offers, 1);

    // No Report.db: the user is told there is no layout.
    QVERIFY(fx.removeReportDb());
    // Once the database file is removed under an open store, the outcome is NoLayout rather than a
    // failure.
    QCOMPARE(PrintServices::printDefault(*main.RMReport1, store, request), Outcome::NoLayout);
}

void TestPrintServices::noPrinterOneMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("row1068"); // the print dialog before printing
    QTest::newRow("default print") << "default"
                                   << "N";
    QTest::newRow("default print with dialog") << "default"
                                               << "Y";
    QTest::newRow("layout chooser") << "chooser"
                                    << "N";
}

// A computer without printers: F11 and the chooser's print tell it in one message with one caption, with
// no empty printer name, and log no print.
void TestPrintServices::noPrinterOneMessage()
{
    QFETCH(QString, path);
    QFETCH(QString, row1068);
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    main.SysParams().set(1068, row1068);
    LoginContext::instance().PrintName = QStringLiteral("送货单 XS001");
    auto backend = std::make_unique<RecordingPrinterBackend>();
    // An empty printer list and no default name model a computer without any printer.
    backend->printers.clear();
    backend->defaultName.clear();
    RecordingPrinterBackend *rec = backend.get();
    main.RMReport1->setPrinterBackend(std::move(backend));
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    emptyStore(store);
    const auto id = store.insert("A", "三联", layoutBytes(), "u");
    QVERIFY(id && store.makeDefault("A", *id));
    const int logged = fx.scalar("Select Count(*) From SysLog").toInt();

    if (path == "default") {
        // The default path returns Failed; the chooser's print button handler returns false.
        QCOMPARE(PrintServices::PrintDefaultReport(QStringLiteral("A"), 1, true), PrintServices::Outcome::Failed);
    } else {
        TFrmSelectReport w(nullptr, "A", true, 1, store);
        QVERIFY(!w.RzBitBtn2Click());
    }
    // Whatever row 1068 says, exactly one box appears with the fixed caption and message, no
    // dialog is shown, no job is recorded and SysLog gains no row.
    const auto &boxes = fx.messages().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().caption, QStringLiteral("提示"));
    QCOMPARE(boxes.front().text, ReportPrinting::kNoPrinterMessage);
    QVERIFY(rec->jobs.isEmpty());
    QCOMPARE(rec->dialogsShown, 0);
    QCOMPARE(fx.scalar("Select Count(*) From SysLog").toInt(), logged);
}

QTEST_MAIN(TestPrintServices)
#include "tst_printservices.moc"
