// Windows other than the note window save what was typed last, with the focus still in the box or the
// cell editor still open: master data, quotations, the system settings and the users.
#include "delivery/NotePricing.h"
#include "masterdata/ClientMultiPicker.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/PickerFrame.h"
#include "masterdata/QuotationPage.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/FrmSysInfo.h"
#include "shell/FrmSysInfoGrids.h"
#include "shell/MainWindow.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {
// The widget holding the focus in the top-level window of `window`, or the window itself when none
// does, so key clicks always have a target.
QWidget *focused(QWidget *window)
{
    QWidget *w = window->window()->focusWidget();
    return w ? w : window;
}

// Latin text as key presses into the focused widget, other text as the input method's commit string.
void type(QWidget *window, const QString &text)
{
    // The focus is looked up again for each character, so text typed after the focus moves goes to
    // the new holder; keyClick takes one Latin-1 character, which is why only ASCII goes that way.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused(window), c.toLatin1());
        } else {
            // A commit string inserts the character as finished input-method text, the way Chinese
            // reaches a box.
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(focused(window), &e);
        }
    }
}

// Shows and activates the window and waits until it is active, since focusWidget and key delivery
// need an active window; false if it never becomes active.
bool activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The toolbar widget showing `action`, so a test can click the button with the mouse as a user
// would; null when no toolbar of the window shows it.
QWidget *buttonFor(QWidget *window, QAction *action)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *b = bar->widgetForAction(action))
            return b;
    return nullptr;
}
} // namespace

class TestTypedSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void masterWindow_data();
    void masterWindow();
    void quotationPrice();
    void quotationGridKeepsDecimals_data();
    void quotationGridKeepsDecimals();
    void quotationDateRefusesNonDates();
    void escInACellDropsOnlyTheTyping();
    void settingsGridCell();

private:
    // A fresh fixture for each test function, made in init() and dropped in cleanup(), so every
    // case starts from the same rows.
    std::unique_ptr<TestFixture> m_fx;
    // The quotation page of the customer window (K1 current) or of the product window (P1 current),
    // shown, in edit mode on a new row (the picker ticks every row it offers) or on the stored one.
    QuotationPage *openQuotations(QWidget *window, bool newRow);
    // Opens the editor of the current cell by its key, types `text` into it and leaves it with `key`.
    void typeIntoCell(DBGrid *grid, const QString &text, Qt::Key key);
};

void TestTypedSave::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    // One customer K1 with telephone 1, one product P1 and one quotation of price 5 between them:
    // the counts and prices checked below start from these rows.
    QVERIFY(m_fx->exec("Insert Into Client (code, name, tel, Flags) Values ('K1', '甲公司', '1', -1)"));
    QVERIFY(m_fx->exec("Insert Into ItemCode (code, name) Values ('P1', '螺丝')"));
    QVERIFY(m_fx->exec("Insert Into tQuotation (fCCode, fCName, fPCode, fPName, fPrice) "
                       "Values ('K1', '甲公司', 'P1', '螺丝', 5)"));
}

void TestTypedSave::cleanup() { m_fx.reset(); }

// The typed text is added after what the field holds, so the name gains 有限 and the telephone 1
// plus 23 becomes 123; one row saves by F6, the other by the toolbar button of Act_ok.
void TestTypedSave::masterWindow_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name, F6") << false << "name" << QStringLiteral("有限") << QStringLiteral("甲公司有限");
    QTest::newRow("telephone, 存盘 button") << true << "tel"
                                            << "23"
                                            << "123";
}

void TestTypedSave::masterWindow()
{
    QFETCH(bool, byButton);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFrmClient w;
    QVERIFY(activate(&w));
    QVERIFY(w.list()->locate("code", "K1"));
    // F3 puts the located customer into edit mode and End moves the cursor past the stored text,
    // so what is typed appends; the save must then take the text still in the focused box.
    QTest::keyClick(focused(&w), Qt::Key_F3);
    QVERIFY(w.isEditing());
    w.editor(field)->setFocus();
    QTest::keyClick(focused(&w), Qt::Key_End);
    type(&w, typed);
    if (byButton)
        QTest::mouseClick(buttonFor(&w, w.command("Act_ok")), Qt::LeftButton);
    else
        QTest::keyClick(focused(&w), Qt::Key_F6);
    // On failure the recorded message texts are printed to show what the window said.
    QVERIFY2(!w.isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select " + field + " From Client Where code = 'K1'").toString(), expected);
}

void TestTypedSave::quotationPrice()
{
    TFrmClient w;
    QVERIFY(activate(&w));
    QVERIFY(w.list()->locate("code", "K1"));
    QuotationPage *page = w.quotations();
    // The quotation page is brought to the front of whichever tab widget holds it before it is
    // loaded.
    for (QTabWidget *tabs : w.findChildren<QTabWidget *>())
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    page->load();
    QVERIFY(page->modify());
    DBGrid *g = page->grid();
    g->setFocus();
    // The price cell of the first row is found by field name, so a change in column order does not
    // break the test.
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fPrice"))));
    type(&w, "6.5");
    QVERIFY(page->save()); // the page's 保存, with the price cell's editor still open
    QCOMPARE(m_fx->scalar("Select fPrice From tQuotation").toDouble(), 6.5);
}

QuotationPage *TestTypedSave::openQuotations(QWidget *window, bool newRow)
{
    auto *client = qobject_cast<TFrmClient *>(window);
    auto *product = qobject_cast<TFrmProduct *>(window);
    // A window that is not a TFrmClient is taken to be a TFrmProduct.
    QuotationPage *page = client ? client->quotations() : product->quotations();
    if (client)
        client->list()->locate("code", "K1");
    else
        product->list()->locate("code", "P1");
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    page->load();
    if (newRow) {
        // Answers every modal the page opens: a PickerFrame gets all its rows ticked, a
        // TFrmCustomerSelect is handed over, and the dialog is accepted.
        m_fx->messages().setModalHandler([](QDialog *d) {
            auto *picker = qobject_cast<PickerFrame *>(d);
            for (int i = 0; picker && i < picker->rows()->recordCount(); ++i)
                picker->setTicked(i, true);
            if (auto *multi = qobject_cast<TFrmCustomerSelect *>(d))
                multi->handOver(true);
            return int(QDialog::Accepted);
        });
        // A failed addRows or modify gives null, which callers check before using the page.
        if (!page->addRows())
            return nullptr;
    } else if (!page->modify()) {
        return nullptr;
    }
    return page;
}

void TestTypedSave::typeIntoCell(DBGrid *grid, const QString &text, Qt::Key key)
{
    // QVERIFY only leaves this helper, so callers check QTest::currentTestFailed() before going
    // on.
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        QVERIFY2(line->selectedText() == line->text(), "the editor opens with its text selected");
    // With the old text selected, the typed keys replace it, so the editor holds exactly `text`
    // before the leaving key.
    QTest::keyClicks(editor, text);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        QCOMPARE(line->text(), text);
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents(); // Enter writes the editor's text once the key has been handled
}

void TestTypedSave::quotationGridKeepsDecimals_data()
{
    QTest::addColumn<bool>("customerPage");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("stored");
    // Two pages times new or existing row times three texts times two keys gives 24 rows: 0.068
    // checks that three decimals survive and 12500 that a whole number with no point is kept.
    for (const bool customerPage : {true, false})
        for (const bool newRow : {true, false})
            for (const auto &[typed, value] :
                 {std::pair{"30.5", 30.5}, std::pair{"0.068", 0.068}, std::pair{"12500", 12500.0}})
                for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)})
                    QTest::addRow("%s, %s, %s, %s", customerPage ? "客户报价" : "产品报价",
                                  newRow ? "new row" : "existing row", typed, key == Qt::Key_Tab ? "Tab" : "Enter")
                        << customerPage << newRow << QString(typed) << key << value;
}

void TestTypedSave::quotationGridKeepsDecimals()
{
    QFETCH(bool, customerPage);
    QFETCH(bool, newRow);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(double, stored);
    std::unique_ptr<QWidget> w;
    if (customerPage)
        w = std::make_unique<TFrmClient>();
    else
        w = std::make_unique<TFrmProduct>();
    QVERIFY(activate(w.get()));
    QuotationPage *page = openQuotations(w.get(), newRow);
    QVERIFY(page);
    DBGrid *g = page->grid();
    // Either way the grid shows one row, so row 0 is the row edited.
    QCOMPARE(g->rowCountShown(), 1);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fPrice"))));
    typeIntoCell(g, typed, Qt::Key(key));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(page->command("保存")->isEnabled());
    page->command("保存")->trigger();
    QVERIFY2(!page->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    // A new row adds a second quotation to the one from init(); an edit keeps one. The highest fID
    // is the row just written.
    QCOMPARE(m_fx->scalar("Select count(*) From tQuotation").toInt(), newRow ? 2 : 1);
    QCOMPARE(m_fx->scalar("Select fPrice From tQuotation Order By fID Desc Limit 1").toDouble(), stored);
    // The latest quotation is what the quotation price rule puts on the customer's next note line.
    if (newRow) {
        // NotePricing with the Quotation source must give the price just saved for K1 and P1.
        const auto next = NotePricing::price(m_fx->db(), NotePricing::Source::Quotation, QStringLiteral("K1"),
                                             QStringLiteral("P1"), 9);
        QVERIFY(next.ok);
        QCOMPARE(next.price, stored);
    }
}

void TestTypedSave::quotationDateRefusesNonDates()
{
    TFrmClient w;
    QVERIFY(activate(&w));
    QVERIFY(m_fx->exec("Update tQuotation Set fQDate = '2026-12-01 00:00:00'"));
    QuotationPage *page = openQuotations(&w, false);
    QVERIFY(page);
    DBGrid *g = page->grid();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fQDate"))));
    typeIntoCell(g, "260.5", Qt::Key_Tab);
    // A non-date is refused at the cell with a message quoting what was typed, and saving
    // afterwards keeps the stored 2026-12-01.
    QCOMPARE(m_fx->messages().texts(), QStringList{"“260.5”不是有效的日期，请按“年-月-日”的格式输入！"});
    page->command("保存")->trigger();
    QCOMPARE(m_fx->scalar("Select fQDate From tQuotation").toString(), QString("2026-12-01 00:00:00"));
    // A date is taken, as a day.
    QVERIFY(page->modify());
    m_fx->messages().clear();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fQDate"))));
    // Slashes are accepted and the day is stored at midnight, with no message.
    typeIntoCell(g, "2026/12/9", Qt::Key_Return);
    page->command("保存")->trigger();
    QVERIFY(m_fx->messages().texts().isEmpty());
    QCOMPARE(m_fx->scalar("Select fQDate From tQuotation").toString(), QString("2026-12-09 00:00:00"));
}

// Esc in an open cell editor drops what was typed there; the window and its entry stay.
void TestTypedSave::escInACellDropsOnlyTheTyping()
{
    TFrmClient w;
    QVERIFY(activate(&w));
    QuotationPage *page = openQuotations(&w, false);
    QVERIFY(page);
    DBGrid *g = page->grid();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fPrice"))));
    // Esc closes only the cell editor: the window stays up, the page stays in edit mode, nothing
    // is said and the saved price remains the 5 from init().
    typeIntoCell(g, "999.5", Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(page->isEditing());
    QVERIFY2(m_fx->messages().texts().isEmpty(), qPrintable(m_fx->messages().texts().join('|')));
    page->command("保存")->trigger();
    QCOMPARE(m_fx->scalar("Select fPrice From tQuotation").toDouble(), 5.0);
}

void TestTypedSave::settingsGridCell()
{
    TFrmSysInfo w;
    QVERIFY(activate(&w));
    // Page index 3 shows the terms grid, which must be loaded before a cell is edited.
    w.pages()->setCurrentIndex(3);
    TSysFieldGrid *terms = w.termsGrid();
    QVERIFY(terms->isLoaded());
    terms->setFocus();
    terms->setCurrentCell(1, 2);
    QTest::keyClick(focused(&w), Qt::Key_F2); // opens the cell's editor
    QTest::keyClick(focused(&w), Qt::Key_End);
    type(&w, QStringLiteral("甲"));
    // 确定 by its key: the focus stays in the cell editor.
    QTest::keyClick(focused(&w), Qt::Key_O, Qt::AltModifier);
    // A button's key clicks it the way a mouse does, a moment later.
    QTRY_COMPARE(m_fx->messages().texts().value(0), TFrmSysInfo::kSavedMessage);
    // The saved value ends in the typed character, so the text in the still-open editor reached
    // tSysField.
    QCOMPARE(m_fx->scalar("Select fNameB From tSysField Where fCode = '002'").toString().right(1),
             QStringLiteral("甲"));
}

QTEST_MAIN(TestTypedSave)
#include "tst_typedsave.moc"
