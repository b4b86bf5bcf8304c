/*
 * Exercises the delivery-note print path from note data to printed text. NotePrintData turns a
 * note's header and lines into report data sources and global report variables. Delivered layouts
 * from Report.db are loaded into a ReportEngine, PrintFixups is applied, and the report is
 * prepared, exported to PDF and read back as text through pdftotext. Tests that touch the database
 * build their own TestFixture and seed it with addNotes. The batch-window and note-window tests
 * drive the dialogs directly and capture modal dialogs through the fixture's message handler.
 * Sources registered in the global ReportDataRegistry are unregistered before the test returns, so
 * later tests do not find them.
 */
#include "delivery/BatchStatementQuery.h"
#include "delivery/BlankForms.h"
#include "delivery/FrmBatchPrint.h"
#include "delivery/NotePrintData.h"
#include "delivery/SaleXSD.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LayoutStore.h"
#include "shell/MainWindow.h"
#include "shell/MoneyWords.h"
#include "shell/PrintFixups.h"
#include "shell/ReportServices.h"
#include "shell/SettingsLoader.h"
#include "system/ExpressTrack.h"
#include "tests/common/TestFixture.h"
#include <QAction>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QtTest>

// The note print data and the delivered layouts printed with them to PDF, read back as text.
class TestNotePrinting : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot feeds rows to the slot of the same name below it, and QtTest runs that slot
    // once per row.
    void variables_data();
    void variables();
    void printData();
    void batchRowsLeaveTransactions_data();
    void batchRowsLeaveTransactions();
    void deliveredNoteLayouts_data();
    void deliveredNoteLayouts();
    void deliveredStatement();
    void batchWindow();
    void batchFromNoteWindowFollowsSettings_data();
    void batchFromNoteWindowFollowsSettings();
    void tracking();
};

namespace {
// Seeds two notes: XS001 for client C1, which has a Client row with Zones, City and Citys, and
// XS002 for C2, which has none. XS001 has three lines, one without an item code, totalling 25 + 10
// + 15 = 50. XS002 has one line of 12.5. XS001's payment ' 月结 ' carries blanks around it on
// purpose. The statements are chained with &&, so the first one that fails stops the rest and the
// helper returns false.
bool addNotes(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name) Values ('C1', '甲商店')")
           && f.exec("Update Client Set Zones = '广东', City = '深圳', Citys = '南山' Where code = 'C1'")
           && f.exec(
               "Insert Into xsfh (code, clientcode, clientname, address, tel, orderdate, payment, username, bz) Values "
               "('XS001', 'C1', '甲商店', '深圳南山路1号', '0755-1', '2026-03-05 00:00:00', ' 月结 ', '王五', "
               "'头备注'),"
               "('XS002', 'C2', '乙公司', '广州', '020-2', '2026-03-06 00:00:00', '现金', '王五', '')")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, unit, countt, price, zk, money, "
                     "bz) Values "
                     "('XS001', 'P1', '螺丝', 'M4', '盒', 2, 12.5, 100, 25, '行备注'),"
                     "('XS001', '', '运费', '', '', 1, 10, 100, 10, ''),"
                     "('XS001', 'P2', '螺母', 'M4', '盒', 3, 5, 100, 15, ''),"
                     "('XS002', 'P1', '螺丝', 'M4', '盒', 1, 12.5, 100, 12.5, '')");
}

// Exports the prepared report to out.pdf in dir and returns what pdftotext writes to stdout.
// -layout keeps each page's columns in place. dir is joined without a separator, so it must
// already end with one. An export failure returns empty text, which callers treat as failure and
// report with error.
QString pdfText(const PreparedReport &report, const QString &dir, QString *error)
{
    const QString pdf = dir + QStringLiteral("out.pdf");
    if (!ReportExport::toPdf(report, pdf, error))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits at most 30 seconds; the text read afterwards is whatever the tool wrote by then.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Loads a stored layout into the engine and applies PrintFixups with a fixed company name, which
// is why the printed text is later searched for 甲贸易公司.
void loadWithFixups(ReportEngine &engine, const StoredLayout &layout)
{
    QString error;
    // A failed load is reported with the layout's name followed by the engine's error.
    QVERIFY2(engine.loadFromBytes(layout.content, &error), qPrintable(layout.name + error));
    PrintFixups::Options o;
    o.companyName = QStringLiteral("甲贸易公司");
    o.row1026 = QStringLiteral("0");
    PrintFixups::apply(engine, o);
}
} // namespace

// Only the cash or the monthly payment text gets its √. XS001's ' 月结 ' row shows that surrounding
// blanks are ignored, and any other text leaves both marks empty.
void TestNotePrinting::variables_data()
{
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("monthly");
    QTest::newRow("cash") << "现金"
                          << "√"
                          << "";
    QTest::newRow("monthly with blanks") << " 月结 "
                                         << ""
                                         << "√";
    QTest::newRow("other") << "转账"
                           << ""
                           << "";
}

void TestNotePrinting::variables()
{
    QFETCH(QString, payment);
    QFETCH(QString, cash);
    QFETCH(QString, monthly);
    // The piece count goes in as a number and comes back as text.
    const auto v = NotePrintData::variablesFor(2, payment);
    QCOMPARE(v.pieces, QStringLiteral("2"));
    QCOMPARE(v.cash, cash);
    QCOMPARE(v.monthly, monthly);
}

void TestNotePrinting::printData()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    ReportDataRegistry registry;
    QString error;
    // prepareNote registers the note's rows and its client's info and sets the global variables;
    // for XS001 it returns its 3 lines.
    QCOMPARE(NotePrintData::prepareNote(Database::con1(), registry, QStringLiteral("XS001"), &error), 3);
    // 件数 is 2 while the note has 3 lines, so it is not the raw line count.
    QCOMPARE(ReportVariables::global().value(QStringLiteral("件数")).toString(), QStringLiteral("2"));
    QCOMPARE(ReportVariables::global().value(QStringLiteral("月结")).toString(), QStringLiteral("√"));
    QCOMPARE(ReportVariables::global().value(QStringLiteral("现金")).toString(), QString());
    auto rows = registry.source(NotePrintData::kXSReport);
    QVERIFY(rows);
    // The header and the line tables both have a bz column, so the source keeps them apart as a.bz
    // and b.bz. Row 0 carries both the header remark and its own line remark.
    QCOMPARE(rows->value(0, rows->fieldIndex(QStringLiteral("a.bz"))).toString(), QStringLiteral("头备注"));
    QCOMPARE(rows->value(0, rows->fieldIndex(QStringLiteral("b.bz"))).toString(), QStringLiteral("行备注"));
    // Row 2 is 螺母, the third line inserted, so lines keep their order.
    QCOMPARE(rows->value(2, rows->fieldIndex(QStringLiteral("itemname"))).toString(), QStringLiteral("螺母"));
    auto client = registry.source(NotePrintData::kTempClientInfo);
    // A single client row, with Citys taken from the Client table.
    QCOMPARE(client->rowCount(), 1);
    QCOMPARE(client->value(0, client->fieldIndex(QStringLiteral("Citys"))).toString(), QStringLiteral("南山"));
    // A note's number is a value, never part of the statement.
    QCOMPARE(NotePrintData::prepareNote(Database::con1(), registry, QStringLiteral("XS001' Or '1'='1"), &error), 0);
    // printName puts the layout name in brackets in front of the note number.
    QCOMPARE(NotePrintData::printName(QStringLiteral("送货单"), QStringLiteral("XS001")),
             QStringLiteral("[送货单] 单号：XS001"));
}

// A batch's rows are read under a read transaction of their own: the caller's transaction, when one is
// open, stays open (and can still be rolled back); when none was, none is left behind.
void TestNotePrinting::batchRowsLeaveTransactions_data()
{
    // callerTransaction: whether the test opens a transaction and renames XS002's line before
    // noteRows reads.
    QTest::addColumn<bool>("callerTransaction");
    QTest::newRow("none open") << false;
    QTest::newRow("the caller's open") << true;
}

void TestNotePrinting::batchRowsLeaveTransactions()
{
    QFETCH(bool, callerTransaction);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    QSqlDatabase db = Database::con1();
    if (callerTransaction) {
        // The rename is made inside the caller's open transaction, so the read shows whether
        // noteRows sees uncommitted work on the same connection.
        QVERIFY(db.transaction());
        QVERIFY(fx.exec("Update xsfh_content Set itemname = '不锈钢六角螺栓 DN160×7.7×4000' Where mainform = 'XS002'"));
    }
    QString error;
    // Codes are given with XS002 first, and rows follow that order. Row 0 is XS002's one line, and
    // rows 1 to 3 are XS001's, with 螺母 last.
    const auto rows = NotePrintData::noteRows(db, {QStringLiteral("XS002"), QStringLiteral("XS001")}, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->rowCount(), 4);
    const int name = rows->fieldIndex(QStringLiteral("itemname"));
    // With the caller's transaction open, the renamed item is what noteRows reads.
    QCOMPARE(rows->value(0, name).toString(),
             callerTransaction ? QStringLiteral("不锈钢六角螺栓 DN160×7.7×4000") : QStringLiteral("螺丝"));
    QCOMPARE(rows->value(3, name).toString(), QStringLiteral("螺母"));
    if (callerTransaction) {
        QVERIFY(db.rollback()); // still the caller's to end
        QSqlQuery q(db);
        // After the rollback the original name is back, which proves the transaction stayed open
        // until the caller ended it.
        QVERIFY(q.exec(QStringLiteral("Select itemname From xsfh_content Where mainform = 'XS002'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("螺丝"));
    } else {
        QVERIFY(db.transaction()); // none left open
        QVERIFY(db.rollback());
    }
}

void TestNotePrinting::deliveredNoteLayouts_data()
{
    // Both delivered note layouts are looked up by name in Report.db.
    QTest::addColumn<QString>("name");
    QTest::newRow("three-part") << QStringLiteral("三联送货单 241×140");
    QTest::newRow("A4") << QStringLiteral("A4 送货单");
}

void TestNotePrinting::deliveredNoteLayouts()
{
    QFETCH(QString, name);
    TestFixture fx;
    ReportServices::install();
    QVERIFY(addNotes(fx));
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    std::optional<StoredLayout> layout;
    // Scans every note-class layout; if two share a name, the last one wins.
    for (const StoredLayout &l : store.layouts(LayoutStore::kClassNote))
        if (l.name == name)
            layout = l;
    QVERIFY(layout);
    // Only the three-part layout is required to be the default.
    if (name.startsWith(QStringLiteral("三联")))
        QVERIFY(layout->isDefault());

    ReportEngine engine;
    loadWithFixups(engine, *layout);
    // Memos the layout must carry by name; a missing one fails with its name as the message.
    for (const char *memo : {"Memo1", "Overlay", "Price", "Money", "SumMoneyN", "SumMoneyC", "SumMoneyN1", "SumMoneyC1",
                             "DetailNotes", "FBillNo"})
        QVERIFY2(engine.findMemo(QString::fromUtf8(memo)), memo);
    // The barcode is looked up as an object on Page1, not as a memo.
    QVERIFY(engine.findObject(QStringLiteral("Page1"), QStringLiteral("BarCode")));

    // Two notes in one run (a batch): each starts its own page numbered 1 of 1, lines counted from 1.
    ReportVariables::global().set(QStringLiteral("联色说明"), QStringLiteral("白联存根 红联客户 黄联回单"));
    ReportDataRegistry &reg = ReportDataRegistry::global();
    QString error;
    // prepareNote for XS001 sets the variables and client info. Its line source is then replaced
    // with the rows of both notes, turning the run into a two-note batch.
    QVERIFY(NotePrintData::prepareNote(Database::con1(), reg, QStringLiteral("XS001"), &error) == 3);
    reg.registerSource(NotePrintData::kXSReport,
                       NotePrintData::noteRows(Database::con1(), {QStringLiteral("XS001"), QStringLiteral("XS002")}));
    QVERIFY2(engine.prepare(&error), qPrintable(error));
    // Two pages, one for each note.
    QCOMPARE(engine.prepared().pageCount(), 2);
    const QString text = pdfText(engine.prepared(), fx.tempDir(), &error);
    QVERIFY2(!text.isEmpty(), qPrintable(error));
    // 50.00 is XS001's total of 25 + 10 + 15, and MoneyWords::toChinese(50) is the same total in
    // words. 白联存根 comes from the 联色说明 variable set above.
    for (const QString &s :
         {QStringLiteral("甲贸易公司"), QStringLiteral("No.XS001"), QStringLiteral("No.XS002"),
          QStringLiteral("甲商店"), QStringLiteral("乙公司"), QStringLiteral("螺母"), QStringLiteral("行备注"),
          QStringLiteral("头备注"), QStringLiteral("50.00"), QStringLiteral("白联存根"), MoneyWords::toChinese(50)})
        QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
    // Each note restarts its numbering, so 第1页 共1页 appears exactly twice and no second page
    // appears.
    QCOMPARE(text.count(QStringLiteral("第1页 共1页")), 2);
    QVERIFY2(!text.contains(QStringLiteral("第2页")), qPrintable(text));
    // Both sources leave the global registry so later tests start without them.
    reg.unregister(NotePrintData::kXSReport);
    reg.unregister(NotePrintData::kTempClientInfo);
}

void TestNotePrinting::deliveredStatement()
{
    TestFixture fx;
    ReportServices::install();
    QVERIFY(addNotes(fx));
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    // The statement class has its own default layout.
    const auto layout = store.defaultLayout(LayoutStore::kClassStatement);
    QVERIFY(layout);
    ReportEngine engine;
    loadWithFixups(engine, *layout);

    // The statement lines as the reports window reads them: header and line columns side by side.
    const auto rows = BatchStatementQuery::rows(
        Database::con1(), {QStringLiteral("Select a.*, b.* From xsfh As a Inner Join xsfh_content As b "
                                          "On a.code = b.mainform Order By a.clientcode, b.sid"),
                           {}});
    // Rows are ordered by client code and then line sid, so each client's lines stay together for
    // the one-customer-per-page break.
    QVERIFY(rows);
    // Registered under the source name the statement layout reads.
    ReportDataRegistry::global().registerSource(QStringLiteral("FSaleXSD_Report.DZReport"), rows);
    // 开始时间 and 截止时间 bound the statement period; the end date must appear in the printed text.
    ReportVariables::global().set(QStringLiteral("开始时间"), QStringLiteral("2026-03-01"));
    ReportVariables::global().set(QStringLiteral("截止时间"), QStringLiteral("2026-03-31"));
    QString error;
    QVERIFY2(engine.prepare(&error), qPrintable(error));
    QCOMPARE(engine.prepared().pageCount(), 2); // one customer per page
    // Spaces are removed so that matches do not depend on the padding that -layout puts between
    // columns.
    const QString text = pdfText(engine.prepared(), fx.tempDir(), &error).remove(u' ');
    // Per-customer totals: 50.00 for 甲商店 from XS001 and 12.50 for 乙公司 from XS002, each also in
    // words.
    for (const QString &s : {QStringLiteral("甲贸易公司"), QStringLiteral("对账单"), QStringLiteral("甲商店"),
                             QStringLiteral("乙公司"), QStringLiteral("2026-03-31"), QStringLiteral("50.00"),
                             QStringLiteral("12.50"), MoneyWords::toChinese(50), MoneyWords::toChinese(12.5)})
        QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
    ReportDataRegistry::global().unregister(QStringLiteral("FSaleXSD_Report.DZReport"));
}

void TestNotePrinting::batchWindow()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    // codesInList splits on the ASCII comma, the full-width comma and blanks. It drops repeats but
    // keeps first positions, and it does not check that a code exists, since XS003 is no note.
    QCOMPARE(BatchPrintData::codesInList(QStringLiteral("XS002, XS001，XS002  XS003")),
             (QStringList{"XS002", "XS001", "XS003"}));
    // Both ends of the range are bound as values. 'XS001' Or ...' sorts after XS001 but before
    // XS002, because '1' < '2' at the fifth character, so only XS001 falls in the range.
    QCOMPARE(BatchPrintData::codesInRange(Database::con1(), "XS001", "XS001' Or '1'='1"), QStringList{"XS001"});
    // The data module and the main window exist before login; the batch window prints into
    // main.RMReport1.
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    // The default note layout is preselected when the window opens.
    QCOMPARE(w.layoutBox->currentText(), QStringLiteral("三联送货单 241×140"));
    // Settings row 1081 "Y" offers the default note layout alone.
    QCOMPARE(w.layoutBox->count(), 2);
    // loadLayouts(true) keeps only the default. loadLayouts(false) restores the full list and
    // keeps the default selected.
    w.loadLayouts(true);
    QCOMPARE(w.layoutBox->count(), 1);
    QCOMPARE(w.layoutBox->currentText(), QStringLiteral("三联送货单 241×140"));
    w.loadLayouts(false);
    QCOMPARE(w.layoutBox->currentText(), QStringLiteral("三联送货单 241×140"));
    // XS001 to XS002 covers both seeded notes, so two pages are expected.
    w.startCode->setText("XS001");
    w.endCode->setText("XS002");
    // A true return means the run succeeded; the result is then read from main.RMReport1.
    QVERIFY(w.RzBitBtn2Click(false));
    QCOMPARE(main.RMReport1->prepared().pageCount(), 2);

    // Blank forms with the numbers of the next notes: one page each, numbered, no lines.
    w.findChild<QCheckBox *>("blankReportBox")->setChecked(true);
    w.numberBlanks->setChecked(true);
    // Three copies give three blank pages, each with its own next number.
    w.copies->setValue(3);
    QVERIFY(w.RzBitBtn2Click(false));
    QCOMPARE(main.RMReport1->prepared().pageCount(), 3);
    // The expected numbers are computed separately for 3 notes on today's date, and the first page
    // must carry the first of them.
    const QStringList numbers = BlankForms::nextNumbers(Database::con1(), 3, Clock::instance().today());
    const QString first = main.RMReport1->prepared().pages.front().texts().join('|');
    QVERIFY2(first.contains(QStringLiteral("No.") + numbers.front()), qPrintable(first));
    // No line text from the earlier run may show on a blank form.
    QVERIFY(!first.contains(QStringLiteral("螺丝")));
    // A second, named connection to Report.db reads the scratch table the blank run filled; it
    // must hold 3 rows after three copies.
    QSqlDatabase rdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    rdb.setDatabaseName(fx.systemFile(QStringLiteral("Report.db")));
    QVERIFY(rdb.open());
    QSqlQuery scratch(rdb);
    QVERIFY(scratch.exec("Select Count(*) From Xsfh_Content1") && scratch.next());
    QCOMPARE(scratch.value(0).toInt(), 3);
    // The query is finished, the connection closed and the handle dropped before removeDatabase.
    // Removing a connection that a QSqlDatabase object still refers to draws a Qt warning and
    // leaves it in use.
    scratch.finish();
    rdb.close();
    // The batch print registers kXSReport in the global registry; it is removed here for later
    // tests.
    ReportDataRegistry::global().unregister(NotePrintData::kXSReport);
    rdb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// "批量打印" of the note window after a login: "只使用一种送货单格式" (a row the login does not cache) and
// "不显示价格" (a cached row) as the firm set them, also when the first changes after the login.
void TestNotePrinting::batchFromNoteWindowFollowsSettings_data()
{
    QTest::addColumn<QString>("oneLayout");  // row 1081, set after the login
    QTest::addColumn<QString>("hidePrices"); // row 1080, set before the login
    QTest::addColumn<int>("layouts");
    QTest::addColumn<bool>("pricesHidden");
    // layouts is 2 when every note layout is offered and 1 when only the default is. pricesHidden
    // follows row 1080 being Y. The last row shows that row 1081 only takes an upper-case Y.
    QTest::newRow("all layouts") << "N"
                                 << "N" << 2 << false;
    QTest::newRow("one layout") << "Y"
                                << "N" << 1 << false;
    QTest::newRow("one layout, prices hidden") << "Y"
                                               << "Y" << 1 << true;
    QTest::newRow("lower-case y is no") << "y"
                                        << "Y" << 2 << true;
}

void TestNotePrinting::batchFromNoteWindowFollowsSettings()
{
    QFETCH(QString, oneLayout);
    QFETCH(QString, hidePrices);
    QFETCH(int, layouts);
    QFETCH(bool, pricesHidden);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    // Row 1080 is written before login, so the loaded parameters include it.
    QVERIFY(fx.exec("Update DataBaseInfo Set A_Value = ? Where ID = 1080", {hidePrices}));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    // Loads the system parameters into main, then marks the session logged in so the note window
    // opens in that state.
    QVERIFY(SettingsLoader::LoadSysParams(main, Database::con1(), true));
    main.markLoggedIn();
    // Row 1081 changes after the parameters were loaded, so the batch window can only follow it by
    // reading the row when it opens.
    QVERIFY(fx.exec("Update DataBaseInfo Set A_Value = ? Where ID = 1081", {oneLayout}));
    TFSaleXSD w;
    w.show();
    // Lets the shown window finish setting up before Act_pldy is checked.
    QCoreApplication::processEvents();
    QAction *batch = w.findChild<QAction *>(QStringLiteral("Act_pldy"));
    QVERIFY(batch && batch->isEnabled());
    // Both captures start at values the checks would reject, so the test fails if the handler
    // never sees a TFrmBatchPrint.
    int offered = -1;
    bool hidden = !pricesHidden;
    // The handler receives each modal dialog and returns 0 instead of running it, so trigger()
    // returns without input.
    fx.messages().setModalHandler([&](QDialog *d) {
        if (auto *b = qobject_cast<TFrmBatchPrint *>(d)) {
            offered = b->layoutBox->count();
            hidden = b->hidePrices->isChecked();
        }
        return 0;
    });
    batch->trigger();
    QCOMPARE(offered, layouts);
    QCOMPARE(hidden, pricesHidden);
}

// The tracking command fills the courier window from the current note's saved header.
void TestNotePrinting::tracking()
{
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    // XS009 has a courier name, a tracking number and both dates, but no lines.
    QVERIFY(
        fx.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, postname, ExpressNo) Values "
                "('XS009', 'C1', '甲商店', '2026-12-10 00:00:00', '2026-12-10 09:00:00', '顺丰速运', 'SF1234567')"));
    TFSaleXSD w;
    w.show();
    QCoreApplication::processEvents();
    QAction *track = w.findChild<QAction *>(QStringLiteral("Act_track"));
    QVERIFY(track && track->isEnabled());
    QStringList shown;
    fx.messages().setModalHandler([&](QDialog *d) {
        // Fields are read in the order note number, client name, courier, tracking number,
        // delivery date, which is the order of the expected list.
        if (auto *t = qobject_cast<TFrmExpressTrack *>(d))
            shown = {t->findChild<QLineEdit *>("Edit3")->text(), t->findChild<QLineEdit *>("Edit2")->text(),
                     t->findChild<QLineEdit *>("Edit4")->text(), t->findChild<QLineEdit *>("Edit1")->text(),
                     t->findChild<QLineEdit *>("Edit5")->text()};
        return 0;
    });
    track->trigger();
    // Five entries prove the handler met a TFrmExpressTrack. The date's format is not fixed here,
    // so it is only checked to be non-empty.
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown.mid(0, 4), (QStringList{"XS009", "甲商店", "顺丰速运", "SF1234567"}));
    QVERIFY2(!shown.at(4).isEmpty(), "the delivery date is shown");
}

// QTEST_MAIN provides the application object that the widget tests above need.
QTEST_MAIN(TestNotePrinting)
#include "tst_noteprinting.moc"
