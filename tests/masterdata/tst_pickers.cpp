#include "delivery/SaleXSD.h"
#include "masterdata/ClientMultiPicker.h"
#include "masterdata/ClientPicker.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/Pickers.h"
#include "masterdata/ProductPicker.h"
#include "masterdata/QuotationPage.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/NotePickTarget.h"
#include "shell/StatementCustomerTarget.h"
#include "sms/BulkSmsWindow.h"
#include "tests/common/FocusKeys.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// The note window as the pickers see it.
struct FakeNote : NotePickTarget
{
    // Every customer handed over by applyCustomer, in order; its bool argument is ignored.
    QList<Customer> customers;
    // Product codes on the note in the order added. hasProduct and removeProduct work on this
    // list, and a removal drops every copy of the code.
    QStringList lines;
    // Returned as the note's current customer. While empty, the product picker hides its customer
    // scope, as productScope shows.
    QString customer;
    void applyCustomer(const Customer &c, bool) override { customers << c; }
    bool hasProduct(const QString &code) const override { return lines.contains(code); }
    void removeProduct(const QString &code) override { lines.removeAll(code); }
    // Accepts every product and records its code and requested quantity, so line limits are tested
    // only on the real note window.
    bool appendProduct(const Product &p, std::optional<double> quantity) override
    {
        lines << p.code;
        quantities << quantity;
        return true;
    }
    QString customerCode() const override { return customer; }
    QString defaultQuantityText() const override { return defaultQuantity; }
    // One entry per appendProduct call; removals do not touch it, so it can outgrow lines.
    QList<std::optional<double>> quantities;
    // Returned as the note's default-quantity text; left empty unless a test sets it.
    QString defaultQuantity;
};

struct FakeStatement : StatementCustomerTarget
{
    // One entry per hand-over, each holding the full list of codes passed at once.
    QList<QStringList> handed;
    void addCustomerCodes(const QStringList &codes) override { handed << codes; }
};

// K9 and P8 have Flags 0 and stay out of the active lists. K2's doubled quote stores a real
// apostrophe, and K2 and K3 share a mobile number. Note N1 of K1 uses P2 twice and the inactive
// P8.
bool seed(TestFixture &f)
{
    return f.exec(
               "Insert Into Client (code, name, address, tel, contactman, simple, postcode, CarNumber, ywgd, memo, "
               "zones, ctype, MobilPhone, Flags) Values "
               "('K1', '甲商行', '广州路1号', '020-1', '张三', '月结', '德邦', '粤A1', '李四', '老客户', '广东', "
               "'批发', "
               "'13900000001', -1), "
               "('K2', 'O''Brien 商行', '香港道', '852', '', '', '', '', '', '', '香港', '零售', '13900000002', -1), "
               "('K3', '乙商行', '', '', '', '', '', '', '', '', '广东', '批发', '13900000002', -1), "
               "('K9', '停用商行', '', '020-9', '', '', '', '', '', '', '广东', '批发', '13900000009', 0)")
           && f.exec(
               "Insert Into ItemCode (code, name, spec, color, unit, parent, tysj, cbj, Spell, BarCode, Flags) Values "
               "('P1', '螺丝', 'M6', '银', '个', '五金', 2.5, 1, 'LS', '6901', -1), "
               "('P2', '螺母', 'M8', '黑', '个', '五金', 1.5, 0.5, 'LM', '6902', -1), "
               "('P3', '胶带', '48mm', '', '卷', '包材', 9, 4, 'JD', '6903', -1), "
               "('P8', '旧胶带', '', '', '卷', '包材', 5, 2, 'JJD', '6908', 0)")
           && f.exec("Insert Into xsfh (code, clientcode, clientname) Values ('N1', 'K1', '甲商行'), ('N2', 'K2', 'x')")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname) Values ('N1', 'P2', '螺母'), "
                     "('N1', 'P8', '旧胶带'), ('N1', 'P2', '螺母'), ('N2', 'P3', '胶带')");
}

// Reads one field from every row in row order, as text.
QStringList column(DataSet *ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, field).toString();
    return out;
}

// Returns the row listing code, or -1 when it isn't listed.
int rowOf(PickerFrame &p, const QString &code) { return column(p.rows(), QStringLiteral("code")).indexOf(code); }

// A gesture of the product picker on the row of `code`.
void gesture(TFrmSelectProduct &p, const QString &code, const QString &how)
{
    const int row = rowOf(p, code);
    QVERIFY(row >= 0);
    // tick and untick go through setTicked, which must report success. Any other word moves to the
    // row and chooses it: ok as the Ok gesture, anything else as a double-click.
    if (how == QLatin1String("tick") || how == QLatin1String("untick")) {
        QVERIFY(p.setTicked(row, how == QLatin1String("tick")));
        return;
    }
    p.rows()->setCurrentRow(row);
    p.choose(how == QLatin1String("ok") ? ProductPickRules::Gesture::Ok : ProductPickRules::Gesture::DoubleClick);
}
} // namespace

class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void customerSearch_data();
    void customerSearch();
    void customerRegionsAndFill();
    void productGesturesOnNote_data();
    void productGesturesOnNote();
    void productScope();
    void noteWindowButtonsAndLineLimit();
    void pickedLinesGetQuantity_data();
    void pickedLinesGetQuantity();
    void quotationRowsFollowTicks();
    void multiPickerHandsOver();
    void multiPickerByKeys_data();
    void multiPickerByKeys();
    void pickerByKeys_data();
    void pickerByKeys();

private:
    // Rebuilt by init before each test and released by cleanup after it, so no test sees another's
    // rows.
    std::unique_ptr<TestFixture> m_fx;
};

void TestPickers::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(seed(*m_fx));
}

void TestPickers::cleanup()
{
    // Clears the pickers NotePickTarget was given, such as by Pickers::install in the note window
    // tests, so they do not carry into the next test.
    NotePickTarget::setPickers({}, {});
    m_fx.reset();
}

// Search text, region, customer type and the expected codes. The inactive K9 never appears.
void TestPickers::customerSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all active") << ""
                                << ""
                                << "" << QStringList{"K1", "K2", "K3"};
    // 020 also matches K9's tel, but K9 is inactive, so only K1 is listed.
    QTest::newRow("by phone") << "020"
                              << ""
                              << "" << QStringList{"K1"};
    QTest::newRow("apostrophe is text") << "O'Br"
                                        << ""
                                        << "" << QStringList{"K2"};
    QTest::newRow("by contact") << "张三"
                                << ""
                                << "" << QStringList{"K1"};
    QTest::newRow("region") << ""
                            << "广东"
                            << "" << QStringList{"K1", "K3"};
    // No customer is both in 广东 and 零售, so region and type must apply together.
    QTest::newRow("region and type") << ""
                                     << "广东"
                                     << "零售" << QStringList{};
    // Typed wildcards are characters of the search: no customer holds them.
    QTest::newRow("percent sign") << "%"
                                  << ""
                                  << "" << QStringList{};
    QTest::newRow("underscore") << "_"
                                << ""
                                << "" << QStringList{};
}

void TestPickers::customerSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QString, type);
    QFETCH(QStringList, codes);
    // These Options rows fill the region and type boxes. An empty text selects the blank entry,
    // which sets no condition.
    QVERIFY(m_fx->exec("Insert Into Options (A_Type, A_Name) Values ('客户类型', '批发'), ('客户类型', '零售'), "
                       "('省份', '广东')"));
    FakeNote note;
    TFrmSelectClient p(nullptr, note);
    p.searchBox()->setText(text);
    p.regionBox()->setCurrentIndex(p.regionBox()->findText(region));
    p.typeBox()->setCurrentIndex(p.typeBox()->findText(type));
    // Return in the search box runs the search.
    QTest::keyClick(p.searchBox(), Qt::Key_Return);
    QCOMPARE(column(p.rows(), "code"), codes);
    // No search raises a box, even for a quote or wildcard in the text.
    QVERIFY(m_fx->messages().texts().isEmpty());
    p.clearConditions();
    QVERIFY(p.searchBox()->text().isEmpty() && p.regionBox()->currentText().isEmpty()
            && p.typeBox()->currentText().isEmpty());
}

void TestPickers::customerRegionsAndFill()
{
    // Regions are offered from both types they are kept under.
    QVERIFY(
        m_fx->exec("Insert Into Options (A_Type, A_Name) Values ('地区', '华北'), ('省份', '广东'), ('省份', '华北')"));
    FakeNote note;
    TFrmSelectClient p(nullptr, note);
    QStringList regions;
    for (int i = 0; i < p.regionBox()->count(); ++i)
        regions << p.regionBox()->itemText(i);
    // 华北 is stored under both types but offered once, after the blank entry.
    QCOMPARE(regions, (QStringList{"", "华北", "广东"}));
    p.regionBox()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's pick
    // would, and the list reloads.
    emit p.regionBox()->activated(2);
    QCOMPARE(column(p.rows(), "code"), (QStringList{"K1", "K3"}));
    // choose hands the current row, K1, to the note and accepts the dialog.
    QVERIFY(p.choose());
    QCOMPARE(note.customers.size(), 1);
    const NotePickTarget::Customer &c = note.customers.first();
    // Besides the obvious fields, simple is handed as payment, postcode as carrier, CarNumber as
    // car and ywgd as salesman.
    QCOMPARE(
        (QStringList{c.code, c.name, c.address, c.contact, c.tel, c.payment, c.carrier, c.car, c.salesman, c.memo}),
        (QStringList{"K1", "甲商行", "广州路1号", "张三", "020-1", "月结", "德邦", "粤A1", "李四", "老客户"}));
    QCOMPARE(p.QDialog::result(), int(QDialog::Accepted));
    // Nothing listed: choosing does nothing.
    p.searchBox()->setText("没有这样的客户");
    p.search();
    QVERIFY(!p.choose());
    QCOMPARE(note.customers.size(), 1);
}

void TestPickers::productGesturesOnNote_data()
{
    // Gestures "code:how" in order; the note's lines and the ticked codes afterwards; the boxes shown.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("boxes");
    const QString dup = QStringLiteral("当前表格已存在该产品。");
    QTest::newRow("tick adds, untick removes")
        << QStringList{"P1:tick", "P2:tick", "P1:untick"} << QStringList{"P2"} << QStringList{"P2"} << QStringList{};
    // A double-click adds the line without ticking the row. The later tick sticks, but the product
    // is already on the note, so the duplicate box shows instead of a second line.
    QTest::newRow("double-click adds without a tick, ticking it then refuses")
        << QStringList{"P3:dbl", "P3:tick"} << QStringList{"P3"} << QStringList{"P3"} << QStringList{dup};
    // A double-click on a ticked row takes its line off again but leaves the tick.
    QTest::newRow("double-click on a ticked row removes it")
        << QStringList{"P1:tick", "P1:dbl"} << QStringList{} << QStringList{"P1"} << QStringList{};
    QTest::newRow("ok on a ticked row adds nothing")
        << QStringList{"P1:tick", "P1:ok"} << QStringList{"P1"} << QStringList{"P1"} << QStringList{};
    QTest::newRow("ok on an unticked row adds it")
        << QStringList{"P2:ok"} << QStringList{"P2"} << QStringList{} << QStringList{};
}

void TestPickers::productGesturesOnNote()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, boxes);
    FakeNote note;
    // The inactive P8 is not listed.
    TFrmSelectProduct p(nullptr, &note, nullptr);
    QCOMPARE(column(p.rows(), "code"), (QStringList{"P1", "P2", "P3"}));
    for (const QString &s : steps)
        gesture(p, s.section(':', 0, 0), s.section(':', 1));
    QCOMPARE(note.lines, lines);
    QStringList now;
    for (int r = 0; r < p.rows()->recordCount(); ++r)
        if (p.isTicked(r))
            now << p.rows()->valueAt(r, "code").toString();
    QCOMPARE(now, ticked);
    QCOMPARE(m_fx->messages().texts(), boxes);
    // The dialog is accepted only when the last gesture is ok; ticks and double-clicks leave it
    // open.
    QCOMPARE(p.QDialog::result() == QDialog::Accepted, steps.last().endsWith(":ok"));
    // Ticks stay in the picker.
    QCOMPARE(m_fx->scalar("Select count(*) From ItemCode Where Choice <> 0").toInt(), 0);
}

void TestPickers::productScope()
{
    FakeNote note;
    {
        TFrmSelectProduct p(nullptr, &note, nullptr);
        QVERIFY(p.allScope()->isVisibleTo(&p));
        QVERIFY(!p.customerScope()->isVisibleTo(&p)); // no customer on the note yet
    }
    note.customer = "K1";
    TFrmSelectProduct p(nullptr, &note, nullptr);
    QVERIFY(p.customerScope()->isVisibleTo(&p));
    // K1's note N1 holds P2 twice and P8, which gives the two rows below.
    p.customerScope()->click();
    // The customer's products, inactive ones included, each once.
    QCOMPARE(column(p.rows(), "code"), (QStringList{"P2", "P8"}));
    // JJ matches only P8's mnemonic JJD within this scope.
    p.searchBox()->setText("JJ");
    p.search();
    QCOMPARE(column(p.rows(), "code"), (QStringList{"P8"}));
    // A code holding quotes must be taken as a literal value: it matches no customer, the list
    // empties and no box is raised.
    note.customer = "K1' Or '1'='1";
    p.search();
    QVERIFY(p.rows()->isEmpty());
    QVERIFY(m_fx->messages().texts().isEmpty());
}

void TestPickers::noteWindowButtonsAndLineLimit()
{
    // The value 2 is the line limit the ticking step below runs into.
    QVERIFY(m_fx->exec("Update DataBaseInfo Set A_Value = '2' Where ID = 1074"));
    // install makes the note window open the real pickers; cleanup clears them again.
    Pickers::install();
    TFSaleXSD w;
    w.show();
    auto *customerButton = w.findChild<QToolButton *>("SpeedButton1");
    auto *productButton = w.findChild<QToolButton *>("SpeedButton_Product");
    // Both picker buttons stay off until act_xzExecute puts the note into editing.
    QVERIFY(!customerButton->isEnabled() && !productButton->isEnabled());
    w.act_xzExecute();
    QVERIFY(customerButton->isEnabled() && productButton->isEnabled());

    // Acts for the clerk: makes K1 current, presses RzBitBtn3 and returns the result that press
    // left on the dialog.
    m_fx->messages().setModalHandler([](QDialog *d) {
        auto *p = qobject_cast<TFrmSelectClient *>(d);
        p->rows()->setCurrentRow(rowOf(*p, "K1"));
        p->button("RzBitBtn3")->click();
        return p->QDialog::result();
    });
    customerButton->click();
    QCOMPARE(w.Qry_Xsfh()->value("clientcode").toString(), QString("K1"));
    QCOMPARE(w.Qry_Xsfh()->value("clientname").toString(), QString("甲商行"));
    QCOMPARE(w.Qry_Xsfh()->value("tel").toString(), QString("020-1"));

    // Ticking three products on a note of at most two lines: the third is refused and said so.
    m_fx->messages().setModalHandler([](QDialog *d) {
        auto *p = qobject_cast<TFrmSelectProduct *>(d);
        for (int r = 0; r < p->rows()->recordCount(); ++r)
            p->setTicked(r, true);
        // Rejected after ticking: ticks have already added lines, so closing without 确定 keeps
        // them.
        return int(QDialog::Rejected);
    });
    productButton->click();
    DataSet *lines = w.qry_xsfh_content();
    QStringList codes;
    for (int r = 0; r < lines->recordCount(); ++r)
        codes << lines->valueAt(r, "itemcode").toString();
    // Blank line rows are dropped so only product lines are compared.
    codes.removeAll(QString());
    QCOMPARE(codes, (QStringList{"P1", "P2"}));
    QVERIFY(m_fx->messages().texts().contains("已达到最大行数限制，请在系统参数中设置最大行数。"));
    // The first line also takes zk 100 and P1's cbj of 1 from ItemCode.
    QCOMPARE(lines->valueAt(0, "zk").toDouble(), 100.0);
    QCOMPARE(lines->valueAt(0, "cbj").toDouble(), 1.0);

    // A double-click on the customer boxes or on a line's product cells opens the pickers too.
    QStringList opened;
    m_fx->messages().setModalHandler([&](QDialog *d) {
        opened << d->objectName();
        return int(QDialog::Rejected);
    });
    // A double-click in either lookup box's edit field opens the customer picker.
    for (const char *box : {"wwDBLookupCombo1", "wwDBLookupCombo2"})
        QTest::mouseDClick(w.findChild<QComboBox *>(box)->lineEdit(), Qt::LeftButton);
    DBGrid *grid = w.lineGrid();
    const QModelIndex cell = grid->model()->index(0, grid->logicalColumnAt(grid->findColumn("itemname")));
    // Double-clicks the centre of row 0's itemname cell.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCOMPARE(opened, (QStringList{"FrmSelectClient", "FrmSelectClient", "FrmSelectProduct"}));
    // The line grid stays editable after the pickers close.
    QVERIFY(!grid->isReadOnly());
}

void TestPickers::pickedLinesGetQuantity_data()
{
    // What the clerk leaves in the default-quantity box; the quantity every picked line gets.
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("quantity");
    QTest::newRow("empty box as delivered") << "" << 1.0;
    QTest::newRow("whole number") << "3" << 3.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    // A lone point is no number, so it falls back to 1 like the empty box.
    QTest::newRow("a lone point is no number") << "." << 1.0;
}

void TestPickers::pickedLinesGetQuantity()
{
    QFETCH(QString, box);
    QFETCH(double, quantity);
    QCOMPARE(m_fx->scalar("Select A_Value From DataBaseInfo Where ID = 1072").toString(), QString());
    Pickers::install();
    TFSaleXSD w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.listGrid()->setFocus();
    // F2 on the list grid puts the note window into editing.
    QTest::keyClick(w.listGrid(), Qt::Key_F2);
    QVERIFY(w.isEditing());
    auto *qty = w.findChild<QLineEdit *>("Edit2");
    // The quantity box starts empty and takes the typed text unchanged.
    QVERIFY(qty->text().isEmpty());
    qty->setFocus();
    QTest::keyClicks(qty, box);
    QCOMPARE(qty->text(), box);

    // A double-click on 螺丝, a tick on 螺母, then 胶带 chosen with 确定 closes the picker.
    m_fx->messages().setModalHandler([](QDialog *d) {
        auto *p = qobject_cast<TFrmSelectProduct *>(d);
        DBGrid *g = p->grid();
        auto cell = [g](int row, const char *field) {
            return g->visualRect(g->model()->index(row, g->logicalColumnAt(g->findColumn(field)))).center();
        };
        // A double-click is a click followed by the second press.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(rowOf(*p, "P1"), "name"));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(rowOf(*p, "P1"), "name"));
        // A tick on P2 adds its line straight away.
        p->setTicked(rowOf(*p, "P2"), true);
        // A single click makes P3 current, so RzBitBtn5 adds it and closes the picker.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(rowOf(*p, "P3"), "name"));
        p->button("RzBitBtn5")->click();
        return p->QDialog::result();
    });
    auto *productButton = w.findChild<QToolButton *>("SpeedButton_Product");
    QTest::mouseClick(productButton, Qt::LeftButton);
    // No box at all: no duplicate and no line-limit message.
    QCOMPARE(m_fx->messages().texts(), QStringList{});

    DataSet *lines = w.qry_xsfh_content();
    const QMap<QString, double> price{{"P1", 2.5}, {"P2", 1.5}, {"P3", 9}};
    QStringList codes;
    for (int r = 0; r < lines->recordCount(); ++r) {
        const QString code = lines->valueAt(r, "itemcode").toString();
        if (code.isEmpty())
            continue;
        codes << code;
        QCOMPARE(lines->valueAt(r, "countt").toDouble(), quantity);
        // Each line's money is the quantity times the product's tysj from seed.
        QCOMPARE(lines->valueAt(r, "money").toDouble(), quantity * price.value(code));
    }
    QCOMPARE(codes, (QStringList{"P1", "P2", "P3"}));

    // Saved with the customer typed: the stored lines carry the quantities and amounts.
    QComboBox *name = w.findChild<QComboBox *>("wwDBLookupCombo2");
    // The name arrives as an input-method commit, as typed Chinese text does. Tab leaves the box
    // so the name is taken before F6 saves.
    name->lineEdit()->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("新客户"));
    QApplication::sendEvent(name->lineEdit(), &commit);
    QTest::keyClick(name->lineEdit(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QVERIFY2(!w.isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    // Each stored money must equal countt times price within 0.005, allowing for rounding.
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh_content Where mainform = (Select code From xsfh Where "
                          "clientname = '新客户') And countt = ? And abs(money - countt * price) < 0.005",
                          {quantity})
                 .toInt(),
             3);
    // The Total is the quantity times 13, the sum of the three prices 2.5, 1.5 and 9.
    QCOMPARE(m_fx->scalar("Select Total From xsfh Where clientname = '新客户'").toDouble(), quantity * 13);
}

void TestPickers::quotationRowsFollowTicks()
{
    TFrmClient w;
    w.show();
    QVERIFY(w.list()->locate("code", "K1"));
    QuotationPage *page = w.quotations();
    bool scopeHidden = false;
    m_fx->messages().setModalHandler([&](QDialog *d) {
        auto *p = qobject_cast<TFrmSelectProduct *>(d);
        // Opened from a quotation page, the product picker shows neither scope.
        scopeHidden = !p->allScope()->isVisibleTo(p) && !p->customerScope()->isVisibleTo(p);
        gesture(*p, "P1", "tick");
        gesture(*p, "P2", "tick");
        gesture(*p, "P1", "untick"); // takes back the row it added
        // The double-click adds P3 without a tick, so the rows end as P2 and P3.
        gesture(*p, "P3", "dbl");
        gesture(*p, "P2", "ok"); // ticked: nothing more
        return p->QDialog::result();
    });
    QVERIFY(page->addRows());
    QVERIFY(scopeHidden);
    QCOMPARE(column(page->query(), "fPCode"), (QStringList{"P2", "P3"}));
    QCOMPARE(column(page->query(), "fCCode"), (QStringList{"K1", "K1"}));
    // fType is filled from each product's parent: 五金 for P2, 包材 for P3.
    QCOMPARE(column(page->query(), "fType"), (QStringList{"五金", "包材"}));
    QVERIFY(page->save());
    QCOMPARE(m_fx->scalar("Select group_concat(fPCode) From tQuotation Where fCCode = 'K1' And fPrice = 0").toString(),
             QString("P2,P3"));
}

void TestPickers::multiPickerHandsOver()
{
    // Bulk SMS: a number already listed, and one shared by two ticked customers, each appear once.
    TFrmSMSSend sms;
    auto *numbers = sms.findChild<QPlainTextEdit *>("MemoNumbers");
    numbers->setPlainText("13900000001");
    FakeStatement statement;
    // K3's code gets a quote, so the hand-over must carry K'4 through untouched.
    QVERIFY(m_fx->exec("Update Client Set Code = 'K''4' Where Code = 'K3'"));
    {
        TFrmCustomerSelect p(nullptr, {&sms, nullptr, &statement});
        // The inactive K9 is not listed.
        QCOMPARE(column(p.rows(), "code"), (QStringList{"K1", "K2", "K'4"}));
        p.button("RzBitBtn3")->click(); // 全选
        p.button("RzBitBtn4")->click(); // 确定
        QCOMPARE(p.QDialog::result(), int(QDialog::Accepted));
    }
    // The memo keeps its number and gains K2's, which K'4 shares; K1's is already present. Each
    // number appears once.
    QCOMPARE(numbers->toPlainText(), QString("13900000001,13900000002"));
    // Codes travel as a list, quotes and all.
    QCOMPARE(statement.handed, (QList<QStringList>{{"K1", "K2", "K'4"}}));

    // A search drops the ticks; a double-click hands over and stays open.
    {
        TFrmCustomerSelect p(nullptr, {nullptr, nullptr, &statement});
        // Ticks from tickAll do not survive the search; the new list starts unticked.
        p.tickAll();
        p.searchBox()->setText("香港");
        p.search();
        QVERIFY(!p.isTicked(0));
        p.setTicked(0, true);
        // handOver(false) passes K2 on but leaves the dialog open and its result Rejected.
        QVERIFY(p.handOver(false));
        QCOMPARE(p.QDialog::result(), int(QDialog::Rejected));
        QCOMPARE(statement.handed.last(), QStringList{"K2"});
        p.searchBox()->setText("没有");
        p.search();
        // After a search that finds nothing, handOver(true) has nothing to pass and returns false.
        QVERIFY(!p.handOver(true));
    }

    // Products window: one pending quotation row of the current product per ticked customer.
    TFrmProduct w;
    w.show();
    QVERIFY(w.list()->locate("code", "P3"));
    m_fx->messages().setModalHandler([](QDialog *d) {
        auto *p = qobject_cast<TFrmCustomerSelect *>(d);
        // Rows 0 and 2 are K1 and K'4 in listed order, giving one pending row each for P3.
        p->setTicked(0, true);
        p->setTicked(2, true);
        p->handOver(true);
        return p->QDialog::result();
    });
    QVERIFY(w.quotations()->addRows());
    QCOMPARE(column(w.quotations()->query(), "fCCode"), (QStringList{"K1", "K'4"}));
    QCOMPARE(column(w.quotations()->query(), "fPCode"), (QStringList{"P3", "P3"}));
}

void TestPickers::pickerByKeys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("chosen"); // after Down, Down, Enter
    // K9 is inactive, so 商行 finds three rows, and two Downs land on the second, K2.
    QTest::newRow("customers") << "customer"
                               << "商行" << QStringList{"K1", "K2", "K3"} << "K2";
    // 螺 matches P1 and P2 only.
    QTest::newRow("products") << "product"
                              << "螺" << QStringList{"P1", "P2"} << "P2";
}

// A picker used by keys alone: it opens with the focus in 检索内容, typed text searches on Enter, Down
// moves into the list and on along it, and Enter on a row chooses that row as 确定 does.
void TestPickers::pickerByKeys()
{
    using FocusKeys::commitText;
    using FocusKeys::press;
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(QString, chosen);
    QVERIFY(m_fx->exec("Update Client Set name = '广州市天河区华南五金机电设备批发商行' Where code = 'K1'"));
    FakeNote note;
    // Held as PickerFrame so both pickers run the same key script.
    std::unique_ptr<PickerFrame> p;
    if (kind == QLatin1String("customer"))
        p.reset(new TFrmSelectClient(nullptr, note));
    else
        p.reset(new TFrmSelectProduct(nullptr, &note, nullptr));
    p->show();
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    QCOMPARE(QApplication::focusWidget(), p->searchBox());

    // commitText and press take no widget, so each goes to wherever focus is at that moment.
    commitText(typed);
    press(Qt::Key_Return);
    QCOMPARE(column(p->rows(), "code"), found);
    QVERIFY(p->isVisible()); // Enter in the search box searches, nothing is chosen
    QVERIFY(note.customers.isEmpty() && note.lines.isEmpty());

    // The first Down leaves the search box for the grid on row 0; the second moves to row 1.
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p->grid()));
    QCOMPARE(p->grid()->currentSourceRow(), 0);
    press(Qt::Key_Down);
    QCOMPARE(p->grid()->currentSourceRow(), 1);
    press(Qt::Key_Return);
    if (kind == QLatin1String("customer")) {
        QCOMPARE(note.customers.size(), 1);
        QCOMPARE(note.customers.first().code, chosen);
    } else {
        // For products, Enter adds the row's one line to the note.
        QCOMPARE(note.lines, QStringList{chosen});
    }
    QCOMPARE(p->QDialog::result(), int(QDialog::Accepted));
    QVERIFY(!p->isVisible());
    QVERIFY(m_fx->messages().texts().isEmpty());
}

void TestPickers::multiPickerByKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("numbers"); // the bulk SMS window's numbers afterwards
    // The memo's number stays first. K3 shares K2's number, so ticking K1 and K3 adds two numbers,
    // and ticking K2 as well adds nothing more.
    QTest::newRow("two of three ticked") << "商行" << QStringList{"K1", "K3"} << true
                                         << "13800138000,13900000001,13900000002";
    QTest::newRow("all ticked, one number shared")
        << "商行" << QStringList{"K1", "K2", "K3"} << true << "13800138000,13900000001,13900000002";
    // Nothing is listed, so Enter hands nothing over and the memo keeps only its number.
    QTest::newRow("a search that finds nothing") << "没有这个客户" << QStringList{} << false << "13800138000";
}

// The customer multi-picker by keys: Enter in the search box searches, Down moves into the list, and
// Enter on a row there hands over the ticked customers and closes, as 确定 does.
void TestPickers::multiPickerByKeys()
{
    using FocusKeys::commitText;
    using FocusKeys::press;
    QFETCH(QString, typed);
    QFETCH(QStringList, ticked);
    QFETCH(bool, accepted);
    QFETCH(QString, numbers);
    TFrmSMSSend sms;
    auto *memo = sms.findChild<QPlainTextEdit *>("MemoNumbers");
    memo->setPlainText("13800138000");
    FakeStatement statement;
    TFrmCustomerSelect p(nullptr, {&sms, nullptr, &statement});
    p.show();
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    QCOMPARE(QApplication::focusWidget(), p.searchBox());
    commitText(typed);
    press(Qt::Key_Return);
    QVERIFY(p.isVisible());
    // Rows are looked up by code after the search, since the search decides their order.
    for (const QString &code : ticked)
        QVERIFY(p.setTicked(rowOf(p, code), true));
    // Down moves into the list, and Enter there hands over whatever is ticked.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // With an empty list, Enter leaves the dialog open and Rejected.
    QCOMPARE(p.isVisible(), !accepted);
    QCOMPARE(p.QDialog::result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(statement.handed, accepted ? QList<QStringList>{ticked} : QList<QStringList>{});
    QCOMPARE(memo->toPlainText(), numbers);
    QVERIFY(m_fx->messages().texts().isEmpty());
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
