/*
 * Drives the customer and product master-data windows against a fresh, logged-in TestFixture
 * database and checks several behaviours: which commands are enabled in browse and edit modes,
 * that a code or name change reaches xsfh and tQuotation with one log row, and that a failing
 * write rolls back every table. It also covers batch deletes, mnemonic fill, cost hiding, money
 * display and pending quotation rows. Each test seeds rows with SQL, opens a window and reads
 * results back through scalar queries. Refusals come from SQLite-style triggers that Raise(Abort),
 * and dialogs never block because the fixture's message service answers from a queue or a modal
 * handler.
 */
#include "masterdata/ClientMultiPicker.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/QuotationPage.h"
#include "platform/db/DataSet.h"
#include "platform/office/GridExcelExport.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/MainWindow.h"
#include "tests/common/GridCells.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using Answer = MessageService::Answer;

namespace {
// Every tool-bar command of the master windows, in the order the bar shows them. modeTable filters
// this array to the enabled names, so its comparisons also check order, and
// toolBarShowsCaptionAndImage expects exactly these twelve.
const char *const kActions[] = {"act_cx", "act_xz", "act_xg", "act_sc", "Act_ok", "Act_can",
                                "act_dr", "act_dc", "Act_yl", "act_dy", "act_sz", "Act_esc"};

// Gives K2 copies of its name in note N1 and in one quotation row, so an edit of K2 can be traced
// into both tables. A failed QVERIFY here returns only from this helper: the test is marked failed
// but the caller goes on.
void seedCustomers(TestFixture &f)
{
    QVERIFY(f.exec("Insert Into Client (code, name, tel) Values ('K1', '甲公司', '1'), ('K2', '乙公司', '2'), "
                   "('K3', '丙公司', '3')"));
    // N1 is the only note and it names K2, which makes K2 the one customer in use when
    // deleteManyRefusesRowsInUse tries to remove all three.
    QVERIFY(f.exec("Insert Into xsfh (code, clientcode, clientname, tel) Values ('N1', 'K2', '乙公司', '2')"));
    QVERIFY(f.exec("Insert Into tQuotation (fCCode, fCName, fPCode, fPrice) Values ('K1', '甲公司', 'P1', 5), "
                   "('K2', '乙公司', 'P1', 6), ('K3', '丙公司', 'P1', 7)"));
}

// Ticks every row the quotation picker offers and confirms it.
void tickAll(ScriptedMessageService &messages)
{
    // Answers each modal dialog opened while installed. A PickerFrame gets every listed row
    // ticked, the multi-picker also hands its ticks over, and the dialog reports Accepted whatever
    // it did.
    messages.setModalHandler([](QDialog *d) {
        auto *picker = qobject_cast<PickerFrame *>(d);
        // The null check on picker sits in the loop condition, so a dialog of another type skips
        // the ticking instead of crashing.
        for (int i = 0; picker && i < picker->rows()->recordCount(); ++i)
            picker->setTicked(i, true);
        // handOver(true) passes the ticked customers on and closes, which is what the product
        // window's quotation page waits for.
        if (auto *multi = qobject_cast<TFrmCustomerSelect *>(d))
            multi->handOver(true);
        return int(QDialog::Accepted);
    });
}
} // namespace

// Each private slot runs as one test, and each slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestMasterFrame : public QObject
{
    Q_OBJECT

private slots:
    void modeTable_data();
    void modeTable();
    void saveCascades();
    void failedSaveLeavesEverything();
    void deleteManyRefusesRowsInUse();
    void pinyinFill();
    void costHidden();
    void moneyDatesAndTicksAsShown();
    void listColumnsShowValuesWhole_data();
    void listColumnsShowValuesWhole();
    void quotationsAllOrNothing();
    void pendingQuotationsOnClose();
    void toolBarShowsCaptionAndImage_data();
    void toolBarShowsCaptionAndImage();
};

// Each row names the window, whether editing starts on an existing row or a new one, the
// A_AllowEdit setting, and whether the code editor must end up writable. Only an existing customer
// with A_AllowEdit on gets a writable code; new rows take an automatic code.
void TestMasterFrame::modeTable_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<bool>("editExisting");
    QTest::addColumn<bool>("allowEdit");
    QTest::addColumn<bool>("codeEditable");
    QTest::newRow("customer new, automatic code") << false << false << true << false;
    QTest::newRow("customer edit, code may change") << false << true << true << true;
    QTest::newRow("customer edit, code fixed") << false << true << false << false;
    QTest::newRow("product new, automatic code") << true << false << true << false;
    QTest::newRow("product edit, code fixed") << true << true << false << false;
}

void TestMasterFrame::modeTable()
{
    QFETCH(bool, product);
    QFETCH(bool, editExisting);
    QFETCH(bool, allowEdit);
    QFETCH(bool, codeEditable);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // The flag is written as -1 for on and 0 for off, and the Update has no Where, so it touches
    // every BillInfo row.
    QVERIFY(f.exec("Update BillInfo Set A_AllowEdit = ?", {allowEdit ? -1 : 0}));
    QVERIFY(f.exec("Insert Into Client (code, name) Values ('K1', '甲')"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name) Values ('P1', '乙')"));
    // Both windows are held through TFrmMaster so one set of checks runs on either; the casts give
    // the conditional operator's branches a common type.
    std::unique_ptr<TFrmMaster> w(product ? static_cast<TFrmMaster *>(new TFrmProduct)
                                          : static_cast<TFrmMaster *>(new TFrmClient));
    w->show();
    // Keeps kActions order, so a single QCOMPARE checks both that the expected commands are on and
    // that no other command is.
    auto enabledSet = [&] {
        QStringList on;
        for (const char *n : kActions)
            if (w->command(n)->isEnabled())
                on << n;
        return on;
    };
    // While browsing, all but Act_ok and Act_can are on, the editors are read-only and the grid
    // takes input.
    QCOMPARE(enabledSet(), QStringList({"act_cx", "act_xz", "act_xg", "act_sc", "act_dr", "act_dc", "Act_yl", "act_dy",
                                        "act_sz", "Act_esc"}));
    QVERIFY(BrowseEditController::isReadOnly(w->editor("name")));
    QVERIFY(w->grid()->isEnabled());
    // In edit mode only Act_ok, Act_can and Act_esc remain, and the grid and first search box are
    // disabled so the current row cannot change under the edit.
    QVERIFY(editExisting ? w->modify() : w->addNew());
    QCOMPARE(enabledSet(), QStringList({"Act_ok", "Act_can", "Act_esc"}));
    QVERIFY(!BrowseEditController::isReadOnly(w->editor("name")));
    QVERIFY(!w->grid()->isEnabled());
    QVERIFY(!w->searchBox(0)->isEnabled());
    // The code counts as editable only if it is both writable and enabled; either lock alone makes
    // this false.
    QCOMPARE(!BrowseEditController::isReadOnly(w->editor("code")) && w->editor("code")->isEnabled(), codeEditable);
    if (!editExisting)
        QVERIFY(w->list()->value("code").toString().startsWith(product ? "CP" : "KH"));
    // cancelEdit raises a confirmation box; the queued Ok answers it so the cancel completes and
    // browse mode returns.
    f.messages().queueAnswer(Answer::Ok);
    QVERIFY(w->cancelEdit());
    QVERIFY(BrowseEditController::isReadOnly(w->editor("code")));
    QVERIFY(w->command("act_xz")->isEnabled());
}

// K2 is renamed to K9 with a name holding an apostrophe. The copies in xsfh and tQuotation must
// follow under the new code, the window must leave edit mode, and exactly one 修改 log row must
// appear.
void TestMasterFrame::saveCascades()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    seedCustomers(f);
    TFrmClient w;
    w.show();
    QVERIFY(w.list()->locate("code", "K2"));
    QVERIFY(w.modify());
    w.list()->setValue("code", "K9");
    // The apostrophe shows the name reaches the copies as a value and not as part of the SQL text.
    w.list()->setValue("name", "乙'有限");
    QVERIFY(w.save());
    QVERIFY(!w.isEditing());
    QCOMPARE(f.scalar("Select clientname From xsfh Where clientcode = 'K9'").toString(), QString("乙'有限"));
    QCOMPARE(f.scalar("Select fCName From tQuotation Where fCCode = 'K9'").toString(), QString("乙'有限"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_Act = '修改'").toInt(), 1);
    // Another customer's code is refused; the row's own code passes.
    QVERIFY(w.modify());
    // Lower-case k1 is refused as a duplicate of K1, so the uniqueness check ignores case.
    // Messages are cleared first so only this save's box is searched.
    w.list()->setValue("code", "k1");
    f.messages().clear();
    QVERIFY(!w.save());
    QVERIFY(f.messages().texts().contains("客户编号重复，请重新输入！"));
    // Going back to the row's own code K9 must pass, so the duplicate check leaves out the row
    // being edited.
    w.list()->setValue("code", "K9");
    QVERIFY(w.save());
}

// Treats a save as one transaction: when the Client write fails, xsfh, tQuotation, Client and
// SysLog all stay as seeded and the window keeps its edit.
void TestMasterFrame::failedSaveLeavesEverything()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    seedCustomers(f);
    // The row's own write fails after the copies were rewritten.
    QVERIFY(f.exec("Create Trigger refuse Before Update On Client Begin Select Raise(Abort, 'refused'); End"));
    TFrmClient w;
    w.show();
    QVERIFY(w.list()->locate("code", "K2"));
    QVERIFY(w.modify());
    w.list()->setValue("name", "新名");
    QVERIFY(!w.save());
    QVERIFY(w.isEditing());
    QCOMPARE(f.scalar("Select clientname From xsfh Where code = 'N1'").toString(), QString("乙公司"));
    QCOMPARE(f.scalar("Select fCName From tQuotation Where fCCode = 'K2'").toString(), QString("乙公司"));
    QCOMPARE(f.scalar("Select name From Client Where code = 'K2'").toString(), QString("乙公司"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_Act = '修改'").toInt(), 0);
    // Once the table accepts it, the same edit saves.
    QVERIFY(f.exec("Drop Trigger refuse"));
    // No modify call is needed: the failed save left the window editing with the typed name, so
    // the same edit is retried.
    QVERIFY(w.save());
    QCOMPARE(f.scalar("Select clientname From xsfh Where code = 'N1'").toString(), QString("新名"));
}

// All three seeded customers are deleted in one confirmed batch. K1 and K3 go with their
// quotations and one 删除 log row each; K2 stays because N1 uses it, and one box says so with its
// code and name.
void TestMasterFrame::deleteManyRefusesRowsInUse()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    seedCustomers(f);
    TFrmClient w;
    w.show();
    w.grid()->selectAll();
    // selectedSourceRows maps the grid selection back to dataset rows; three means every seeded
    // customer is selected.
    QCOMPARE(w.grid()->selectedSourceRows().size(), 3);
    f.messages().clear();
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(w.removeRows());
    QCOMPARE(f.scalar("Select group_concat(code) From Client").toString(), QString("K2"));
    QCOMPARE(f.scalar("Select group_concat(fCCode) From tQuotation").toString(), QString("K2"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_Act = '删除'").toInt(), 2);
    const QStringList texts = f.messages().texts();
    // One refusal box per customer in use; only K2 is in use, so exactly one.
    QCOMPARE(texts.filter("已发生业务单据来往，不能被删除！").size(), 1);
    QCOMPARE(texts.filter("已发生业务单据来往").first(),
             QString("客户编号：K2 客户名称：乙公司，已发生业务单据来往，不能被删除！"));
    // The list drops the deleted rows and keeps only K2.
    QCOMPARE(w.list()->recordCount(), 1);

    // A failure in the middle of a batch keeps every row of it.
    QVERIFY(f.exec("Insert Into Client (code, name) Values ('K4', '丁'), ('K5', '戊')"));
    // After the search the list holds K2, K4 and K5. K2 is skipped as in use and K5's delete
    // aborts, so K4 must be restored too. Client still counts 3 and removeRows reports false.
    QVERIFY(f.exec("Create Trigger refuse Before Delete On Client When old.code = 'K5' "
                   "Begin Select Raise(Abort, 'refused'); End"));
    w.search();
    w.grid()->selectAll();
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(!w.removeRows());
    QCOMPARE(f.scalar("Select count(*) From Client").toInt(), 3);
    QCOMPARE(w.list()->recordCount(), 3);
}

void TestMasterFrame::pinyinFill()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmProduct w;
    w.show();
    QVERIFY(w.addNew());
    // The product name takes 100 characters, the other texts their column's 50.
    auto *name = qobject_cast<QLineEdit *>(w.editor("name"));
    // 120 copies of one character are cut to the 100 the name takes, and 60 letters in spec are
    // cut to 50.
    name->setText(QString(120, QChar(0x676F)));
    QCOMPARE(name->text().size(), 100);
    auto *spec = qobject_cast<QLineEdit *>(w.editor("spec"));
    spec->setText(QString(60, QLatin1Char('x')));
    QCOMPARE(spec->text().size(), 50);
    // The editor is emptied so the mnemonic checks below start from a blank name set through the
    // dataset.
    name->clear();
    // An empty Spell is filled from the name's pinyin initials, four characters giving HSBZ.
    w.list()->setValue("name", "红色杯子");
    QCOMPARE(w.list()->value("Spell").toString(), QString("HSBZ"));
    // A mnemonic already there stays.
    w.list()->setValue("name", "蓝色");
    QCOMPARE(w.list()->value("Spell").toString(), QString("HSBZ"));
    QVERIFY(w.save());
    // "更新所有产品的助记码" walks the listed rows and logs the batch.
    QVERIFY(f.exec("Update ItemCode Set Spell = 'X'"));
    w.search();
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(w.updateSpell());
    QCOMPARE(f.scalar("Select Spell From ItemCode").toString(), QString("LS"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_ActLog Like '%助记码%'").toInt(), 1);
}

void TestMasterFrame::costHidden()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // With row 1121 at 'N', the test expects cbj gone from every view of the product window:
    // editor, grid and export.
    QVERIFY(f.exec("Update DataBaseInfo Set A_Value = 'N' Where ID = 1121"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name, cbj) Values ('P1', '乙', 3.5)"));
    TFrmProduct w;
    w.show();
    QVERIFY(w.costHidden());
    QVERIFY(w.editor("cbj")->isHidden());
    // Forcing all columns visible and reloading the FProduct layout would bring back a column that
    // was merely hidden. findColumn returning -1 shows cbj is left out of the grid.
    SetGridColumnsVisible(w.grid(), true);
    LoadGridLayout(w.grid(), "FProduct", true);
    QCOMPARE(w.grid()->findColumn("cbj"), -1);
    const ExportSheet sheet = buildExportSheet(*w.grid(), "产品资料");
    // The export drops the 成本价 title while keeping 预售价, so only the cost column is withheld.
    QVERIFY(!sheet.columnTitles.contains("成本价"));
    QVERIFY(sheet.columnTitles.contains("预售价"));

    // A second window built after the value is cleared does list cbj, so the check depends on the
    // setting, not on the window class.
    QVERIFY(f.exec("Update DataBaseInfo Set A_Value = '' Where ID = 1121"));
    TFrmProduct shown;
    QVERIFY(shown.grid()->findColumn("cbj") >= 0);
}

void TestMasterFrame::moneyDatesAndTicksAsShown()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Update DataBaseInfo Set A_Value = 'Y' Where ID = 1143"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name, tysj, cbj, Flags) Values ('P1', '杯', 1234.5, 11.8, -1), "
                   "('P2', '碗', null, 0, 0)"));
    QVERIFY(f.exec("Insert Into tQuotation (fCCode, fCName, fPCode, fPName, fPrice, fQDate) "
                   "Values ('K1', '甲', 'P1', '杯', 12.5, '2026-12-14 00:00:00')"));
    TFrmProduct w;
    w.show();
    // findColumn gives a visual position and logicalColumnAt turns it into the model column, so
    // the cell is found even if columns were moved.
    auto shown = [](DBGrid *grid, int row, const QString &field) {
        return grid->model()->index(row, grid->logicalColumnAt(grid->findColumn(field))).data().toString();
    };
    QVERIFY(w.list()->locate("code", "P1"));
    // The grid may order the two products either way, so P1's row is found by locating it and P2
    // is the other of rows 0 and 1.
    const int p1 = w.grid()->currentIndex().row();
    QCOMPARE(shown(w.grid(), p1, "tysj"), QString("￥1,234.50"));
    QCOMPARE(shown(w.grid(), p1, "cbj"), QString("￥11.80"));
    QCOMPARE(shown(w.grid(), 1 - p1, "tysj"), QString()); // no price is no price, not ￥0.00
    // A zero cost is a real figure and shows as ￥0.00, unlike the null price above.
    QCOMPARE(shown(w.grid(), 1 - p1, "cbj"), QString("￥0.00"));
    // The detail page shows the money while browsing and the plain figure to edit.
    auto *price = qobject_cast<QLineEdit *>(w.editor("tysj"));
    QCOMPARE(price->text(), QString("￥1,234.50"));
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Keys go to whichever widget holds focus, or to the window itself when none does.
    auto keys = [&w] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(&w); };
    // F3 starts editing from the keyboard, and the price editor switches to the unformatted
    // 1234.5.
    QTest::keyClick(keys(), Qt::Key_F3);
    QVERIFY(w.isEditing());
    QCOMPARE(price->text(), QString("1234.5"));
    f.messages().queueAnswer(Answer::Yes);
    // F7, with Yes queued for its box, ends editing, and the money format returns in the editor.
    QTest::keyClick(keys(), Qt::Key_F7);
    QVERIFY(!w.isEditing());
    QCOMPARE(price->text(), QString("￥1,234.50"));
    // The quotation page: the price as money, the day as everywhere else.
    QuotationPage *page = w.quotations();
    QCOMPARE(page->query()->recordCount(), 1);
    QCOMPARE(shown(page->grid(), 0, "fPrice"), QString("￥12.50"));
    QCOMPARE(shown(page->grid(), 0, "fQDate"), QString("2026-12-14"));
    // Exported, a ticked 状态 reads as the tick the grid shows; prices stay numbers.
    const ExportSheet sheet = buildExportSheet(*w.grid(), "产品资料");
    const int flags = int(sheet.columnTitles.indexOf("状态"));
    const int tysj = int(sheet.columnTitles.indexOf("预售价"));
    QVERIFY(flags >= 0 && tysj >= 0);
    // Export rows follow the grid's row order, so p1 indexes both.
    const ExportCell ticked = sheet.rows.at(p1).at(flags);
    const ExportCell unticked = sheet.rows.at(1 - p1).at(flags);
    QCOMPARE(ticked.text, QString("√"));
    QVERIFY(unticked.text.isEmpty());
    // The price cell is exported as the number 1234.5, not as the formatted text.
    QCOMPARE(sheet.rows.at(p1).at(tysj).number, 1234.5);
}

// Values chosen to be long for their columns: many-digit prices, a 13-character bar code, an
// 11-digit mobile number and a large credit limit. Each must show uncut in the list grid.
void TestMasterFrame::listColumnsShowValuesWhole_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("预售价") << true << "tysj" << QVariant(268.5);
    QTest::newRow("预售价, a trader's figure") << true << "tysj" << QVariant(1236263.0068);
    QTest::newRow("成本价") << true << "cbj" << QVariant(4999999.99);
    QTest::newRow("条形码") << true << "BarCode" << QVariant("6901234567892");
    QTest::newRow("手机号码") << false << "mobilphone" << QVariant("13912345678");
    QTest::newRow("信誉额度") << false << "Credit" << QVariant(8500000.0);
}

void TestMasterFrame::listColumnsShowValuesWhole()
{
    QFETCH(bool, product);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const QString table = product ? "ItemCode" : "Client";
    // Table and field come from the data rows and are joined into the SQL text; only the value is
    // bound as a parameter.
    QVERIFY(f.exec("Insert Into " + table + " (code, name, " + field + ") Values ('X1', '某某', ?)", {value}));
    std::unique_ptr<TFrmMaster> w(product ? static_cast<TFrmMaster *>(new TFrmProduct)
                                          : static_cast<TFrmMaster *>(new TFrmClient));
    w->show();
    DBGrid *grid = w->grid();
    const int pos = grid->findColumn(field);
    QVERIFY(pos >= 0);
    QVERIFY(w->list()->locate("code", "X1"));
    QString why;
    // showsWhole checks the cell at the current row and visual position pos and writes its reason
    // into why, which QVERIFY2 prints on failure.
    QVERIFY2(showsWhole(grid, grid->currentIndex().row(), pos, &why), qPrintable(why));
}

// Adds two quotation rows through the picker, one per product, and checks that they are saved
// together or not at all. While pending they keep the customer grid and the act_cx and act_xz
// commands off.
void TestMasterFrame::quotationsAllOrNothing()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into Client (code, name) Values ('K1', '甲')"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name, unit) Values ('P1', '杯', '个'), ('P2', '碗', '只')"));
    TFrmClient w;
    w.show();
    QuotationPage *page = w.quotations();
    // 保存 starts disabled because nothing is pending; 新增 is on from the start.
    QVERIFY(!page->command("保存")->isEnabled());
    QVERIFY(page->command("新增")->isEnabled());
    // tickAll answers the product picker that addRows opens by ticking P1 and P2.
    tickAll(f.messages());
    QVERIFY(page->addRows());
    QCOMPARE(page->query()->recordCount(), 2);
    // The customer list and the reloading actions wait for the pending rows.
    QVERIFY(!w.grid()->isEnabled());
    QVERIFY(!w.command("act_cx")->isEnabled());
    QVERIFY(!w.command("act_xz")->isEnabled());
    // The trigger refuses only P2, so P1 alone would succeed; the count of 0 afterwards proves
    // both inserts share one transaction.
    QVERIFY(f.exec("Create Trigger refuse Before Insert On tQuotation When new.fPCode = 'P2' "
                   "Begin Select Raise(Abort, 'refused'); End"));
    QVERIFY(!page->save());
    // The failed save keeps the page editing, so the two pending rows stay for the retry.
    QVERIFY(page->isEditing());
    QCOMPARE(f.scalar("Select count(*) From tQuotation").toInt(), 0);
    QVERIFY(f.exec("Drop Trigger refuse"));
    QVERIFY(page->save());
    QCOMPARE(f.scalar("Select count(*) From tQuotation Where fCCode = 'K1' And fPrice = 0 And fQDate = '2026-12-14'")
                 .toInt(),
             2);
    // Each saved row takes its unit from ItemCode, here 只 for P2.
    QCOMPARE(f.scalar("Select fUnit From tQuotation Where fPCode = 'P2'").toString(), QString("只"));
    QVERIFY(w.command("act_cx")->isEnabled());
}

// An unsaved quotation row makes close ask 是否保存当前修改？. Cancel keeps the window open; Yes saves the
// row and lets the close finish.
void TestMasterFrame::pendingQuotationsOnClose()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into Client (code, name) Values ('K1', '甲')"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name) Values ('P1', '杯')"));
    TFrmProduct w;
    w.show();
    tickAll(f.messages());
    QVERIFY(w.quotations()->addRows());
    f.messages().clear();
    f.messages().queueAnswer(Answer::Cancel);
    QVERIFY(!w.close());
    QVERIFY(f.messages().texts().contains("是否保存当前修改？"));
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(w.close());
    QCOMPARE(f.scalar("Select count(*) From tQuotation Where fPCode = 'P1' And fCCode = 'K1'").toInt(), 1);
    QCOMPARE(f.scalar("Select A_Value From DataBaseInfo Where ID = 1123").toString(), QString("N"));
}

void TestMasterFrame::toolBarShowsCaptionAndImage_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("customers") << "Act_Client";
    QTest::newRow("products") << "Act_Product";
}

// Opened from the main window as the clerk opens them, both windows show each tool-bar command with its
// caption under its picture, as the other record windows do.
void TestMasterFrame::toolBarShowsCaptionAndImage()
{
    QFETCH(QString, action);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFMain main;
    // registerWindows ties Act_Client and Act_Product to the two windows, and the modal handler
    // inspects whichever one the action opens.
    MasterData::registerWindows(main);
    QStringList shown, bare, quotationBare;
    // Collects every non-separator command of the window's tool bar, plus any quotation-page
    // command without a picture, while the dialog is open.
    f.messages().setModalHandler([&](QDialog *d) {
        // the quotation page's bar: pictures beside the captions
        for (QToolBar *pageBar : d->findChildren<QToolBar *>())
            for (QAction *a : pageBar->actions())
                if (a->objectName().startsWith(QLatin1String("Quotation_")) && a->icon().isNull())
                    quotationBare << a->objectName();
        // findChild takes the first tool bar found as the window's own; a dialog with none is left
        // alone.
        auto *bar = d->findChild<QToolBar *>();
        if (!bar)
            return 0;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            shown << a->objectName();
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
            // A command counts as bare if it lacks a picture or caption, has no QToolButton, or
            // its button does not put the text under the icon.
            if (a->icon().isNull() || a->text().isEmpty() || !button
                || button->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
                bare << a->objectName();
        }
        // 0 is the value of QDialog::Rejected, so the window closes without any action taken.
        return 0;
    });
    main.action(action)->trigger();
    QCOMPARE(shown, (QStringList{"act_cx", "act_xz", "act_xg", "act_sc", "Act_ok", "Act_can", "act_dr", "act_dc",
                                 "Act_yl", "act_dy", "act_sz", "Act_esc"}));
    // Both bare lists must stay empty: every command on either bar has its picture, and the
    // window's bar also has its caption.
    QCOMPARE(bare, QStringList{});
    QCOMPARE(quotationBare, QStringList{});
}

QTEST_MAIN(TestMasterFrame)
#include "tst_masterframe.moc"
