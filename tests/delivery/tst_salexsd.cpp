/*
 * Drives the delivery-note window TFSaleXSD through its public actions, its widgets and simulated
 * keys, then checks the header and line datasets, the grid footers, the captions and the messages
 * the fixture records. Before each test, init builds a fresh TestFixture that logs in as admin and
 * inserts two clients, two products, two December 2026 notes and one note line; cleanup destroys
 * it afterwards. Tests change behaviour by writing DataBaseInfo rows through setRow, or other
 * tables, before calling open, so the window reads them as it loads. Prompts raised while
 * cancelling are answered from answers queued beforehand on the fixture's message service.
 */
#include "delivery/FrmOldPriceSelect.h"
#include "delivery/NoteDescription.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {
// Writes a DataBaseInfo setting by its ID and reports whether the update ran; tests call it before
// open so the window sees the new value.
bool setRow(TestFixture &f, int id, const QString &value)
{
    return f.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {value, id});
}

// Seeds the data every test relies on. KH002 has Flags 0 and is the customer that clientFillByName
// expects to be ignored. Barcodes 690001 and 690002 are the ones the scanning tests type. Note 001
// has Total 10 and one line of 4 at 2.5, and note 002 has no lines. The inserts are chained with
// &&, so the first one that fails stops the rest and makes init fail.
bool addFixtureData(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name, address, tel, contactman, ywgd, simple, postcode, CarNumber, memo, "
                  "Flags) "
                  "Values ('KH001', '华南五金', '广州天河路1号', '020-1111', '张三', '李四', '月结', '德邦物流', "
                  "'粤A123', "
                  "'客户备注', -1), ('KH002', '停用客户', '', '', '', '', '', '', '', '', 0)")
           && f.exec("Insert Into ItemCode (code, name, spec, color, unit, parent, tysj, cbj, BarCode) Values "
                     "('CP001', '螺丝', 'M6', '银', '个', '五金', 2.5, 1.0, '690001'), "
                     "('CP002', '螺母', 'M8', '黑', '个', '五金', 1.5, 0.5, '690002')")
           && f.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, bz, ExpressNo, ContractNo, "
                     "handman, Total) Values ('XSD-2026-12-01-001', 'KH001', '华南五金', '2026-12-01 00:00:00', "
                     "'2026-12-01 09:00:00', '旧备注', 'YD9', 'HT9', '王五', 10), "
                     "('XSD-2026-12-02-002', 'KH001', '华南五金', '2026-12-02 00:00:00', '2026-12-02 09:00:00', "
                     "'', '', '', '', 0)")
           && f.exec(
               "Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money, cbj, cb, lr, bz, "
               "OrderNo) Values ('XSD-2026-12-01-001', 'CP001', '螺丝', 4, 2.5, 100, 10, 1, 4, 6, '行备注', 'D1')");
}

// Finds a named child of the window and logs a warning with the name when it is absent, so a null
// result can be traced to the name that was asked for.
template <typename T> T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no child %s", qPrintable(name));
    return c;
}

// Types `text` into a line edit as the keyboard does (one key event carrying the text).
void typeText(QLineEdit *edit, const QString &text)
{
    // Qt::Key_unknown with text makes the line edit insert the text as typed input. Calling
    // setText would skip the key handling the window reacts to.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    // sendEvent delivers the event synchronously, so the edit's text has changed by the time this
    // returns.
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

// Types the text into an editable drop-down and leaves it, as a clerk does.
void chooseInCombo(QComboBox *box, const QString &text)
{
    // Selecting everything and pressing Backspace clears the old value through key input, so an
    // empty text reaches the box the same way a clerk's would.
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    typeText(box->lineEdit(), text);
    // Pushes the typed text into the bound header field at once, as leaving the box would, so the
    // caller can read the dataset right away.
    DataBinding::of(box)->commit();
}

// Types a value into a cell of the line grid, as the grid's editor does.
bool typeCell(TFSaleXSD &w, int row, const QString &field, const QVariant &value)
{
    // Goes through the grid's model instead of the dataset, so the window's cell-edit handling
    // runs as if the clerk had edited the cell.
    DBGrid *g = w.lineGrid();
    const int pos = g->findColumn(field);
    QAbstractItemModel *m = g->model();
    // The field's grid position is mapped to the model column before writing. The result is false
    // when the field is not in the grid or the model refuses the value, and each caller wraps it
    // in QVERIFY.
    return pos >= 0 && m->setData(m->index(row, g->logicalColumnAt(pos)), value, Qt::EditRole);
}
} // namespace

class TestSaleXSD : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listOpensOnThisMonth();
    void typeNoteWithTwoLines();
    void headerStateMatrix_data();
    void headerStateMatrix();
    void newNoteDefaults();
    void headerDateTypedWhole();
    void copyNote();
    void cancelReturnsToPreviousNote();
    void clientFillByName();
    void lineLimitOnEveryPath();
    void typedAmountKeepsProfit();
    void priceHistory();
    void priceRuleOnTypedProduct();
    void quotationPriceOnScannedProduct();
    void learningAddsOnce();
    void optionsAndTerms();
    void arrowKeysAndLineKeys();
    void listErrorShowsMessage();
    void searchDropDownsAsWideAsTextBoxes();

private:
    // Owned per test: created in init and reset in cleanup, so no test sees rows another test
    // inserted or changed.
    std::unique_ptr<TestFixture> m_fx;
    // Builds and shows a fresh window. Each test owns the result and the window is destroyed when
    // the test function returns.
    std::unique_ptr<TFSaleXSD> open();
};

void TestSaleXSD::init()
{
    // A new fixture for every test gives each one its own database. If it is invalid, the QVERIFY2
    // stops the test and shows the fixture's error text.
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(addFixtureData(*m_fx));
}

void TestSaleXSD::cleanup() { m_fx.reset(); }

std::unique_ptr<TFSaleXSD> TestSaleXSD::open()
{
    auto w = std::make_unique<TFSaleXSD>();
    w->show();
    // Lets the window finish its first load and layout before the test reads datasets or widgets.
    QCoreApplication::processEvents();
    return w;
}

void TestSaleXSD::listOpensOnThisMonth()
{
    auto w = open();
    // Both seeded notes are dated in December 2026, the month of the fixture's clock (makedate
    // checks expect 2026-12-14), so both are listed and the first is current.
    QCOMPARE(w->Qry_Xsfh()->recordCount(), 2);
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), QStringLiteral("XSD-2026-12-01-001"));
    // The line dataset follows the current note: note 001 has one line here, and after next()
    // moves to note 002 it has none.
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("送货开单"));
    QCOMPARE(w->listGrid()->footerText(0, w->listGrid()->findColumn("code")), QStringLiteral("2"));
    // The words box follows the current note's Total of 10.
    QCOMPARE(child<QLineEdit>(w.get(), "Edit_MoneyWords")->text(), QStringLiteral("壹拾元整"));
    w->Qry_Xsfh()->next();
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 0);
    QVERIFY(w->close());
}

void TestSaleXSD::typeNoteWithTwoLines()
{
    // Row 1072 is set to 2 here, and the line check below expects a quantity of 2 on the typed
    // product.
    QVERIFY(setRow(*m_fx, 1011, "0"));
    QVERIFY(setRow(*m_fx, 1072, "2"));
    auto w = open();
    w->act_xzExecute();
    QVERIFY(w->isEditing());
    DataSet *h = w->Qry_Xsfh();
    DataSet *lines = w->qry_xsfh_content();
    QCOMPARE(lines->recordCount(), 1); // a new note starts with an empty line

    // Choosing the client code fills name, phone, payment, post name and salesman from the Client
    // row KH001 (simple, postcode and ywgd columns respectively).
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo1"), "KH001");
    QCOMPARE(h->value("clientname").toString(), QStringLiteral("华南五金"));
    QCOMPARE(h->value("tel").toString(), QStringLiteral("020-1111"));
    QCOMPARE(h->value("payment").toString(), QStringLiteral("月结"));
    QCOMPARE(h->value("postname").toString(), QStringLiteral("德邦物流"));
    QCOMPARE(h->value("handman").toString(), QStringLiteral("李四"));

    QVERIFY(typeCell(*w, 0, "itemname", QStringLiteral("螺丝")));
    QCOMPARE(lines->value("itemcode").toString(), QStringLiteral("CP001"));
    QCOMPARE(lines->value("price").toDouble(), 2.5);
    QCOMPARE(lines->value("countt").toDouble(), 2.0);
    // Worked numbers: quantity 2 at price 2.5 with discount 90 gives money 2 × 2.5 × 0.9 = 4.5,
    // and profit is money minus cost, 4.5 − 2 × 1.0 = 2.5.
    QVERIFY(typeCell(*w, 0, "zk", 90.0));
    QCOMPARE(lines->value("money").toDouble(), 4.5);
    QCOMPARE(lines->value("lr").toDouble(), 2.5);

    auto *bar = child<QLineEdit>(w.get(), "AdvEdit1");
    bar->setText("690002");
    // Return in the barcode box adds the matching product as a new line and clears the box. The
    // two repeats below check the duplicate and the unknown-barcode messages.
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(lines->recordCount(), 2);
    QCOMPARE(lines->value("itemname").toString(), QStringLiteral("螺母"));
    QVERIFY(bar->text().isEmpty());
    bar->setText("690002");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("当前表格已存在该产品。"));
    bar->setText("nothing");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("该条形码不存在！"));

    // Posting the line brings the header totals up to date. Total is 4.5 + 2 × 1.5 = 7.5, cost
    // total is 2 × 1.0 + 2 × 0.5 = 3.0, and the quantity footer is 2 + 2 = 4.
    QVERIFY(lines->post());
    QCOMPARE(h->value("Total").toDouble(), 7.5);
    QCOMPARE(h->value("cbtotal").toDouble(), 3.0);
    QCOMPARE(w->lineSums().linesWithCode, 2);
    QCOMPARE(child<QLineEdit>(w.get(), "Edit_MoneyWords")->text(), QStringLiteral("柒元伍角整"));
    const DBGrid *g = w->lineGrid();
    QCOMPARE(g->footerText(0, g->findColumn("money")), QStringLiteral("￥7.50"));
    QCOMPARE(g->footerText(0, g->findColumn("itemcode")), QStringLiteral("合计：2"));
    QCOMPARE(g->footerText(0, g->findColumn("countt")), QStringLiteral("4"));
    // Nothing is written before the note is saved.
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh_content").toInt(), 1);

    // Cancelling asks for confirmation, so an Ok answer is queued first. The unsaved note then
    // disappears and only the two seeded notes remain.
    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    w->act_canExecute();
    QVERIFY(!w->isEditing());
    QCOMPARE(h->recordCount(), 2);
}

void TestSaleXSD::headerStateMatrix_data()
{
    // Twelve rows: three entry modes times auto numbering on or off times editing allowed or not.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<bool>("allowEdit");
    QTest::addColumn<bool>("numberEnabled");
    using E = NoteHeaderRules::Entry;
    for (int e : {int(E::New), int(E::Copy), int(E::Edit)})
        for (bool autoCode : {false, true})
            for (bool allowEdit : {false, true})
                QTest::addRow("entry %d auto %d allow %d", e, autoCode, allowEdit)
                    << e << autoCode << allowEdit << (e == int(E::Edit) ? allowEdit : !autoCode);
}

void TestSaleXSD::headerStateMatrix()
{
    QFETCH(int, entry);
    QFETCH(bool, autoCode);
    QFETCH(bool, allowEdit);
    QFETCH(bool, numberEnabled);
    // Billing settings are stored as -1 for on and 0 for off. The row with class name 'A' is the
    // one this window is expected to read.
    QVERIFY(m_fx->exec("Update BillInfo Set A_AutoCode = ?, A_AllowEdit = ? Where A_ClassName = 'A'",
                       {autoCode ? -1 : 0, allowEdit ? -1 : 0}));
    auto w = open();
    auto *number = child<QLineEdit>(w.get(), "DBEdit1");
    auto *tel = child<QLineEdit>(w.get(), "DBEdit2");
    auto action = [&](const char *n) { return w->findChild<QAction *>(n)->isEnabled(); };
    // Browse state before any action: the number box is enabled but read-only, the line grid is
    // read-only, and only new and refresh are available.
    QVERIFY(number->isEnabled() && number->isReadOnly() && tel->isReadOnly());
    QVERIFY(action("act_xz") && action("act_cx") && !action("act_ok") && !action("act_can"));
    QVERIFY(w->lineGrid()->isReadOnly() && w->listGrid()->isEnabled());

    using E = NoteHeaderRules::Entry;
    if (entry == int(E::New))
        w->act_xzExecute();
    else if (entry == int(E::Copy))
        w->Act_copyExecute();
    else
        w->act_xgExecute();
    QVERIFY(w->isEditing());
    QCOMPARE(number->isEnabled(), numberEnabled);
    // While editing, the list grid is disabled so the current note cannot change under the edit,
    // and only save and cancel remain enabled.
    QVERIFY(!tel->isReadOnly() && !w->lineGrid()->isReadOnly() && !w->listGrid()->isEnabled());
    QVERIFY(!action("act_xz") && !action("act_xg") && !action("Act_copy") && !action("act_cx"));
    QVERIFY(action("act_ok") && action("act_can"));
    // New and copy with auto numbering show the placeholder text, edit shows the current note's
    // number, and the remaining cases show an empty number.
    QCOMPARE(number->text(), entry != int(E::Edit) && autoCode ? TFSaleXSD::kAutoNumberText
                             : entry == int(E::Edit)           ? QStringLiteral("XSD-2026-12-01-001")
                                                               : QString());

    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    w->act_canExecute();
    // After cancelling, every control must be back to its browse state whichever mode was entered.
    QVERIFY(!w->isEditing() && number->isEnabled() && number->isReadOnly() && w->listGrid()->isEnabled());
}

void TestSaleXSD::newNoteDefaults()
{
    QVERIFY(setRow(*m_fx, 1073, "2"));
    QVERIFY(setRow(*m_fx, 1075, "HT-默认"));
    QVERIFY(setRow(*m_fx, 1078, "现金"));
    auto w = open();
    w->act_xzExecute();
    DataSet *h = w->Qry_Xsfh();
    // The delivery date is expected two days after the fixture's clock day of 2026-12-14, matching
    // the 2 written to row 1073 above.
    QCOMPARE(h->fieldByName("orderdate")->asDate(), QDate(2026, 12, 16));
    QCOMPARE(h->value("makedate").toString(), QStringLiteral("2026-12-14 10:00:00"));
    QCOMPARE(h->value("username").toString(), TestFixture::kAdminName);
    QCOMPARE(h->value("ContractNo").toString(), QStringLiteral("HT-默认"));
    QCOMPARE(h->value("payment").toString(), QStringLiteral("现金"));
    QVERIFY(h->value("handman").isNull()); // row 1077 empty leaves the salesman empty
    QCOMPARE(h->value("zf").toInt(), 0);

    // A row 1073 that is not a whole number counts as 0.
    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    // The new note is cancelled before row 1073 changes, so the next act_xzExecute reads the new
    // value.
    w->act_canExecute();
    QVERIFY(setRow(*m_fx, 1073, "两天"));
    w->act_xzExecute();
    // With a non-numeric row 1073, the date falls on the clock day itself.
    QCOMPARE(h->fieldByName("orderdate")->asDate(), QDate(2026, 12, 14));
}

// The delivery date typed whole into its box, with the caret where a click left it (at the end).
void TestSaleXSD::headerDateTypedWhole()
{
    auto w = open();
    w->act_xzExecute();
    const NoteDescription::Column *c =
        NoteDescription::find(NoteDescription::Table::Header, QStringLiteral("orderdate"));
    QVERIFY(c);
    // The box is found through the name NoteDescription gives the header column, so this follows
    // any rename made there.
    auto *box = child<QDateEdit>(w.get(), NoteDescription::boxName(*c));
    box->setFocus();
    // Pressing End first puts the caret at the end before typing, which is where a click would
    // leave it.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, "2027-1-5");
    QCOMPARE(box->date(), QDate(2027, 1, 5));
    // The typed date has to reach the header field as well as the box.
    QCOMPARE(w->Qry_Xsfh()->fieldByName("orderdate")->asDate(), QDate(2027, 1, 5));
    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    w->act_canExecute();
}

void TestSaleXSD::copyNote()
{
    auto w = open();
    w->Act_copyExecute();
    DataSet *h = w->Qry_Xsfh();
    QCOMPARE(h->value("clientcode").toString(), QStringLiteral("KH001"));
    QCOMPARE(h->value("ExpressNo").toString(), QStringLiteral("YD9"));
    QCOMPARE(h->value("ContractNo").toString(), QStringLiteral("HT9"));
    QCOMPARE(h->value("handman").toString(), QStringLiteral("王五"));
    // Copying keeps client, express, contract and salesman but clears the remark, takes the clock
    // as the make time and takes a fresh automatic number.
    QVERIFY(h->value("bz").toString().isEmpty());
    QCOMPARE(h->value("makedate").toString(), QStringLiteral("2026-12-14 10:00:00"));
    QCOMPARE(h->value("code").toString(), TFSaleXSD::kAutoNumberText);
    DataSet *lines = w->qry_xsfh_content();
    QCOMPARE(lines->recordCount(), 1);
    QCOMPARE(lines->value("itemcode").toString(), QStringLiteral("CP001"));
    QCOMPARE(lines->value("money").toDouble(), 10.0);
    // The copied line keeps product and amount but drops its remark and order number, and the
    // header Total is worked out again from the copied line to give 10.
    QVERIFY(lines->value("bz").isNull() && lines->value("OrderNo").isNull());
    QCOMPARE(h->value("Total").toDouble(), 10.0);
}

void TestSaleXSD::cancelReturnsToPreviousNote()
{
    auto w = open();
    w->Qry_Xsfh()->first();
    w->act_xzExecute();
    // During the new entry, the unsaved note counts as a third record.
    QCOMPARE(w->Qry_Xsfh()->recordCount(), 3);
    // A Cancel answer to the confirmation keeps the edit going. Only the Ok answer that follows
    // discards it and returns to note 001 and its one line.
    m_fx->messages().queueAnswer(MessageService::Answer::Cancel);
    w->act_canExecute();
    QVERIFY(w->isEditing());
    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    w->act_canExecute();
    QVERIFY(!w->isEditing());
    QCOMPARE(w->Qry_Xsfh()->recordCount(), 2);
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), QStringLiteral("XSD-2026-12-01-001"));
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
}

void TestSaleXSD::clientFillByName()
{
    QVERIFY(setRow(*m_fx, 1091, "1"));
    QVERIFY(setRow(*m_fx, 1092, "3"));
    auto w = open();
    w->act_xzExecute();
    // Choosing by name finds KH001. The salesman comes from that customer's latest note, which is
    // 002 with an empty handman, not from the client's ywgd value.
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo2"), "华南五金");
    DataSet *h = w->Qry_Xsfh();
    QCOMPARE(h->value("clientcode").toString(), QStringLiteral("KH001"));
    // The customer's latest note has an empty salesman: it stays empty.
    QCOMPARE(h->value("handman").toString(), QString());
    QCOMPARE(h->value("bz").toString(), QStringLiteral("客户备注"));
    // A name of no (active) customer leaves the rest as it is.
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo2"), "停用客户");
    QCOMPARE(h->value("clientcode").toString(), QStringLiteral("KH001"));
}

void TestSaleXSD::lineLimitOnEveryPath()
{
    // With row 1074 at 2, the test expects a third line that carries a product code to be refused.
    QVERIFY(setRow(*m_fx, 1074, "2"));
    QVERIFY(setRow(*m_fx, 1072, "1"));
    auto w = open();
    w->act_xzExecute();
    DataSet *lines = w->qry_xsfh_content();
    QVERIFY(typeCell(*w, 0, "itemcode", QStringLiteral("CP001")));
    QVERIFY(w->appendLine());
    QVERIFY(typeCell(*w, 1, "bz", QStringLiteral("说明行"))); // a line without a product code does not count
    QVERIFY(w->appendLine());
    QCOMPARE(lines->recordCount(), 3);
    QVERIFY(typeCell(*w, 2, "itemcode", QStringLiteral("CP002")));
    m_fx->messages().clear();
    // Two lines now carry codes, so a further line is refused with the limit message, and so is a
    // picked product.
    QVERIFY(!w->appendLine());
    QCOMPARE(m_fx->messages().texts(), QStringList{"已达到最大行数限制，请在系统参数中设置最大行数。"});
    NotePickTarget::Product p{"CP009", "垫片", "", "", "", "", 1, 1};
    QVERIFY(!w->appendProduct(p, std::nullopt));
    QCOMPARE(lines->recordCount(), 3);
    // Ctrl+D in the line grid deletes the current line.
    w->lineGrid()->setFocus();
    lines->last();
    // Deleting the last coded line lowers the count to one, so the same product can then be added.
    QTest::keyClick(w->lineGrid(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(lines->recordCount(), 2);
    QVERIFY(w->appendProduct(p, std::nullopt));
}

void TestSaleXSD::typedAmountKeepsProfit()
{
    auto w = open();
    w->act_xzExecute();
    DataSet *lines = w->qry_xsfh_content();
    QVERIFY(typeCell(*w, 0, "itemcode", QStringLiteral("CP001")));
    // Cost follows quantity times the product's cost price: 3 × 1.0 = 3.
    QVERIFY(typeCell(*w, 0, "countt", 3.0));
    QCOMPARE(lines->value("cb").toDouble(), 3.0);
    // Typing the amount directly keeps the cost, so profit is 20 − 3 = 17.
    QVERIFY(typeCell(*w, 0, "money", 20.0));
    QCOMPARE(lines->value("lr").toDouble(), 17.0);
    // A product name that matches nothing: price 0, discount 100, cost 0, quantity 1.
    QVERIFY(w->appendLine());
    QVERIFY(typeCell(*w, 1, "itemname", QStringLiteral("未知产品")));
    QCOMPARE(lines->value("price").toDouble(), 0.0);
    QCOMPARE(lines->value("countt").toDouble(), 1.0);
    QCOMPARE(lines->value("zk").toDouble(), 100.0);
}

void TestSaleXSD::priceHistory()
{
    // A second sale of CP001 at 3.75, on the other December note, gives the history two rows to
    // choose from.
    QVERIFY(m_fx->exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price) Values "
                       "('XSD-2026-12-02-002', 'CP001', '螺丝', 1, 3.75)"));
    QVERIFY(setRow(*m_fx, 1072, "1"));
    auto w = open();
    w->act_xzExecute();
    QVERIFY(typeCell(*w, 0, "itemcode", QStringLiteral("CP001")));
    QString title;
    int rows = -1;
    bool currentCustomerShown = true;
    // The history dialog is modal, so the handler runs it in place. It shows the dialog to start
    // the search, records what it shows, picks the last row and reports the dialog as accepted.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        auto *history = qobject_cast<TFrmOldPriceSelect *>(d);
        d->show(); // runs the first search
        title = d->windowTitle();
        rows = history->query()->recordCount();
        currentCustomerShown = !history->currentCustomerButton()->isHidden();
        history->query()->last();
        history->choose();
        return int(QDialog::Accepted);
    });
    w->showPriceHistory();
    QCOMPARE(title, QStringLiteral("历史价格选择 - 螺丝"));
    // The two rows are the seeded line at 2.5 and the inserted one at 3.75, and the pick of the
    // last row is expected to return 3.75.
    QCOMPARE(rows, 2);              // this month's sales of the product to anyone
    QVERIFY(!currentCustomerShown); // no customer on the note yet
    DataSet *lines = w->qry_xsfh_content();
    QCOMPARE(lines->value("price").toDouble(), 3.75);
    // The amount follows with quantity 1 from row 1072: 1 × 3.75.
    QCOMPARE(lines->value("money").toDouble(), 3.75); // the amount follows (quantity 1)
}

void TestSaleXSD::priceRuleOnTypedProduct()
{
    QVERIFY(setRow(*m_fx, 1011, "1"));
    QVERIFY(setRow(*m_fx, 1072, ""));
    auto w = open();
    w->act_xzExecute();
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo1"), "KH001");
    QVERIFY(typeCell(*w, 0, "itemcode", QStringLiteral("CP001")));
    DataSet *lines = w->qry_xsfh_content();
    QCOMPARE(lines->value("price").toDouble(), 2.5);
    // An empty default quantity leaves the quantity and the amount empty.
    QVERIFY(lines->value("countt").isNull());
    QVERIFY(lines->value("money").isNull());
    // The grid's focus moves to the quantity cell so the clerk can type it next.
    QCOMPARE(w->lineGrid()->columnAt(w->lineGrid()->currentIndex().column()).fieldName, QStringLiteral("countt"));
}

void TestSaleXSD::quotationPriceOnScannedProduct()
{
    QVERIFY(setRow(*m_fx, 1011, "3"));
    // A quoted price of 1.2 for KH001 and CP002 is expected to win over the product's list price
    // of 1.5 when row 1011 is 3.
    QVERIFY(m_fx->exec("Insert Into tQuotation (fCCode, fPCode, fPrice) Values ('KH001', 'CP002', 1.2)"));
    auto w = open();
    w->act_xzExecute();
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo1"), "KH001");
    auto *bar = child<QLineEdit>(w.get(), "AdvEdit1");
    bar->setText("690002");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(w->qry_xsfh_content()->value("price").toDouble(), 1.2);
    // The default-quantity box takes digits and the point only.
    auto *qty = child<QLineEdit>(w.get(), "Edit2");
    qty->clear();
    qty->setFocus();
    // Letters and the minus sign are refused as typed, so "1a.5-" ends up as "1.5".
    QTest::keyClicks(qty, "1a.5-");
    QCOMPARE(qty->text(), QStringLiteral("1.5"));
}

void TestSaleXSD::learningAddsOnce()
{
    QVERIFY(setRow(*m_fx, 1103, "Y"));
    auto w = open();
    w->act_xzExecute();
    auto *salesman = child<QComboBox>(w.get(), "wwDBComboBox_HandMan");
    chooseInCombo(salesman, "赵六");
    // With row 1103 set to Y, a salesman that is not yet listed is stored once in Options and
    // added to the drop-down.
    QCOMPARE(m_fx->scalar("Select count(*) From Options Where A_Type = '业务员' And A_Name = '赵六'").toInt(), 1);
    QVERIFY(salesman->findText("赵六") >= 0);
    chooseInCombo(salesman, "");
    // Clearing the box and choosing the same name again must not add a second Options row.
    chooseInCombo(salesman, "赵六");
    QCOMPARE(m_fx->scalar("Select count(*) From Options Where A_Type = '业务员' And A_Name = '赵六'").toInt(), 1);
    // Values the client fill writes are not learned.
    chooseInCombo(child<QComboBox>(w.get(), "wwDBLookupCombo1"), "KH001");
    // The client fill writes 李四 into the salesman, but no Options row is added for it.
    QCOMPARE(m_fx->scalar("Select count(*) From Options Where A_Name = '李四'").toInt(), 0);
}

void TestSaleXSD::optionsAndTerms()
{
    QVERIFY(setRow(*m_fx, 1053, "N"));
    QVERIFY(setRow(*m_fx, 1057, "N"));
    QVERIFY(setRow(*m_fx, 1086, "N"));
    QVERIFY(setRow(*m_fx, 1063, "N"));
    QVERIFY(setRow(*m_fx, 1081, "Y"));
    QVERIFY(m_fx->exec("Update tSysField Set fNameB = '出库单' Where fCode = '002'"));
    QVERIFY(m_fx->exec("Update tSysField Set fNameB = '顾 客' Where fCode = '003'"));
    auto w = open();
    const DBGrid *g = w->lineGrid();
    // The rows written to N hide the price, profit and Custom1 columns, while cost and Custom2
    // stay visible.
    QVERIFY(!g->columnAt(g->findColumn("price")).visible);
    QVERIFY(!g->columnAt(g->findColumn("lr")).visible);
    QVERIFY(!g->columnAt(g->findColumn("Custom1")).visible);
    QVERIFY(g->columnAt(g->findColumn("cb")).visible && g->columnAt(g->findColumn("Custom2")).visible);
    // Row 1081 is set to Y here, and the test expects the amount column to be read-only.
    QVERIFY(g->columnAt(g->findColumn("money")).readOnly);
    QVERIFY(!w->findChild<QAction *>("Act_xzdy")->isVisible());
    // The terms in tSysField replace the designed captions on the group box, the tab, the list
    // column titles and the labels.
    QCOMPARE(child<QGroupBox>(w.get(), "GroupBox_Note")->title(), QStringLiteral("出库单"));
    QCOMPARE(child<QTabWidget>(w.get(), "PageControl1")->tabText(0), QStringLiteral("出库单列表"));
    const DBGrid *list = w->listGrid();
    QCOMPARE(list->columnAt(list->findColumn("code")).title, QStringLiteral("出库单号"));
    QCOMPARE(list->columnAt(list->findColumn("tel")).title, QStringLiteral("顾客电话"));
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains("出库单号："));
    QVERIFY(labels.contains("顾 客电话："));
    QVERIFY(labels.contains("客户名称：")); // an empty term keeps the designed caption
}

void TestSaleXSD::arrowKeysAndLineKeys()
{
    auto w = open();
    // Key clicks are only handled once the window is active, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    DataSet *h = w->Qry_Xsfh();
    h->first();
    w->listGrid()->setFocus();
    // In browse mode, Right in the list grid moves to the next note and Up moves back.
    QTest::keyClick(w->listGrid(), Qt::Key_Right);
    QCOMPARE(h->currentRow(), 1);
    QTest::keyClick(w->listGrid(), Qt::Key_Up);
    QCOMPARE(h->currentRow(), 0);
    auto *search = child<QLineEdit>(w.get(), "Search_tel");
    search->setFocus();
    search->setText("123");
    search->setCursorPosition(3);
    // In a search box, Left and Right still move the caret and leave the current note alone.
    QTest::keyClick(search, Qt::Key_Left);
    QCOMPARE(search->cursorPosition(), 2);
    QCOMPARE(h->currentRow(), 0);
    // Down in a search box moves to the next note.
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(h->currentRow(), 1);
    // In edit mode the arrows belong to the controls.
    w->act_xgExecute();
    // Once editing, the arrows stay with the focused control and the current note is unchanged.
    QTest::keyClick(w->lineGrid(), Qt::Key_Up);
    QCOMPARE(h->currentRow(), 1);
}

void TestSaleXSD::listErrorShowsMessage()
{
    auto w = open();
    // Renaming the table makes the refresh query fail while the window is open.
    QVERIFY(m_fx->exec("Alter Table xsfh Rename To xsfh_gone"));
    m_fx->messages().clear();
    w->act_cxExecute();
    // Exactly one box is expected, and it uses the error icon.
    QCOMPARE(m_fx->messages().boxes().size(), 1);
    QCOMPARE(m_fx->messages().boxes().first().icon, MessageService::Icon::Error);
}

void TestSaleXSD::searchDropDownsAsWideAsTextBoxes()
{
    // The customer and product drop-downs of the quick search are not measured by their values, yet
    // are no narrower than the text boxes around them, however many short values they hold.
    QVERIFY(m_fx->exec("Update Client Set Name = 'A'"));
    auto w = open();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Two window sizes are tried so that the rule holds both when the layout is tight and when it
    // has room.
    for (const QSize size : {QSize(800, 600), QSize(1600, 1000)}) {
        w->resize(size);
        QCoreApplication::processEvents();
        int narrowest = INT_MAX;
        // The narrowest of the search text boxes at this size sets the minimum width each search
        // drop-down must reach.
        for (const char *name : {"Search_code", "Search_tel", "Search_address", "Search_itemcode", "Search_spec"})
            narrowest = std::min(narrowest, child<QLineEdit>(w.get(), name)->width());
        for (const char *name : {"Search_clientcode", "Search_clientname", "Search_itemname"})
            QVERIFY2(child<QComboBox>(w.get(), name)->width() >= narrowest, name);
    }
}

QTEST_MAIN(TestSaleXSD)
#include "tst_salexsd.moc"
