// The note window driven from the keyboard: what is typed is saved at once by F6 or the 存盘 button,
// Enter walks the line grid, the line commands follow the mode, and the drop-downs offer their records.
#include "delivery/NoteDescription.h"
#include "delivery/NoteHeaderLayout.h"
#include "delivery/NoteHeaderRules.h"
#include "delivery/NotePrintData.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/GridCells.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {
const QString kEdited = QStringLiteral("XSD-2026-12-01-001");

bool addFixtureData(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name, address, tel, Flags) Values "
                  "('KH001', '华南五金', '广州天河路1号', '020-1111', -1), ('KH002', '华南五金二店', '', '', -1)")
           && f.exec("Insert Into ItemCode (code, name, spec, color, unit, tysj, cbj) Values "
                     "('CP001', '螺丝', 'M6', '银', '个', 2.5, 1.0), ('CP002', '螺母', 'M8', '黑', '个', 1.5, 0.5), "
                     "('CP003', '垫片', '', '', '片', 0.2, 0.1)")
           && f.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, bz, Total) Values "
                     "('XSD-2026-12-01-001', 'KH001', '华南五金', '2026-12-01 00:00:00', '2026-12-01 09:00:00', "
                     "'旧备注', 10)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money, cbj, cb, lr) "
                     "Values ('XSD-2026-12-01-001', 'CP001', '螺丝', 4, 2.5, 100, 10, 1, 4, 6)");
}

// Keys go where the keyboard sends them: to the widget holding the focus of the window.
QWidget *focused(QWidget *window)
{
    QWidget *w = window->focusWidget();
    if (!w)
        qWarning("nothing has the focus");
    return w ? w : window;
}

// Types `text` into the focused widget: Latin characters as key presses, other text as the input
// method's commit string (how Chinese reaches a box).
void type(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = focused(window);
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            // An input method composes first, then commits.
            QInputMethodEvent compose(QString(c), {});
            QApplication::sendEvent(target, &compose);
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(focused(window), &e);
        }
    }
}

// While a list is open the keyboard's keys go to the list (the open pop-up), otherwise to the focus.
QWidget *keyTarget(QWidget *window)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return focused(window);
}

void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(focused(window), key, mods);
    QCoreApplication::processEvents(); // Enter in a drop-down finishes once the list has taken the record
}

// Types a customer name into the header's name box and takes it with Enter (in the list of matches when
// it is open).
void typeCustomer(TFSaleXSD &w, const QString &name)
{
    auto *box = w.findChild<QComboBox *>("wwDBLookupCombo2");
    box->setFocus();
    type(&w, name);
    QAbstractItemView *popup = LookupBox::matchPopup(box);
    QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : focused(&w), Qt::Key_Return);
    QCoreApplication::processEvents(); // the box takes the chosen customer
}

// The drop-down editor of the cell being typed into (the focus is in it or in its text box).
QComboBox *cellCombo(QWidget *window)
{
    QWidget *f = focused(window);
    if (auto *c = qobject_cast<QComboBox *>(f))
        return c;
    return qobject_cast<QComboBox *>(f->parentWidget());
}

// Puts the line grid's cursor on a cell and the focus into the grid, as a click on the cell does.
void goToCell(TFSaleXSD &w, int row, const QString &field)
{
    DBGrid *g = w.lineGrid();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, g->logicalColumnAt(g->findColumn(field))));
}

QString currentField(TFSaleXSD &w)
{
    DBGrid *g = w.lineGrid();
    const QModelIndex i = g->currentIndex();
    for (int p = 0; p < g->columnCount(); ++p)
        if (g->logicalColumnAt(p) == i.column())
            return g->columnAt(p).fieldName;
    return {};
}

// Sets a line value as a finished cell edit does (for the lines a case only needs to exist).
bool setCell(TFSaleXSD &w, int row, const QString &field, const QVariant &value)
{
    DBGrid *g = w.lineGrid();
    QAbstractItemModel *m = g->model();
    return m->setData(m->index(row, g->logicalColumnAt(g->findColumn(field))), value, Qt::EditRole);
}

QAction *action(QWidget &w, const char *name) { return w.findChild<QAction *>(QString::fromLatin1(name)); }

QWidget *toolButton(TFSaleXSD &w, const char *actionName)
{
    for (QToolBar *bar : w.findChildren<QToolBar *>())
        if (QWidget *b = bar->widgetForAction(action(w, actionName)))
            return b;
    return nullptr;
}

QStringList headerTitles(const QAbstractItemView *view)
{
    QStringList titles;
    const QAbstractItemModel *m = view->model();
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    return titles;
}

QStringList rowTexts(const QAbstractItemModel *m, int row)
{
    QStringList texts;
    for (int c = 0; c < m->columnCount(); ++c)
        texts << m->index(row, c).data().toString();
    return texts;
}

// What the note list shows: every row's texts, then the footer's texts as the last entry.
QList<QStringList> listShown(TFSaleXSD &w)
{
    QList<QStringList> shown;
    const QAbstractItemModel *m = w.listGrid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        shown << rowTexts(m, r);
    QStringList footer;
    for (int p = 0; p < w.listGrid()->columnCount(); ++p)
        footer << w.listGrid()->footerText(0, p);
    shown << footer;
    return shown;
}

// The rows of the list of matches that drop down while `text` is typed into the focused box or cell.
QList<QStringList> matchesFor(TFSaleXSD &w, const QString &text)
{
    type(&w, text);
    QCoreApplication::processEvents();
    QWidget *f = focused(&w);
    auto *box =
        qobject_cast<QComboBox *>(f) ? qobject_cast<QComboBox *>(f) : qobject_cast<QComboBox *>(f->parentWidget());
    QAbstractItemView *popup = LookupBox::matchPopup(box);
    QList<QStringList> rows;
    if (!popup || !popup->isVisible())
        return rows;
    for (int r = 0; r < popup->model()->rowCount(); ++r)
        rows << rowTexts(popup->model(), r);
    return rows;
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

const QString kOther = QStringLiteral("XSD-2026-12-02-001");

bool addOtherNote(TestFixture &f)
{
    return f.exec(
               "Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, Total, cbtotal, lrtotal) Values "
               "('XSD-2026-12-02-001', 'KH002', '华南五金二店', '2026-12-02 00:00:00', '2026-12-02 09:00:00', 3, 1, 2)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money) "
                     "Values ('XSD-2026-12-02-001', 'CP002', '螺母', 2, 1.5, 100, 3)");
}

bool setOption(TestFixture &f, int row, const QString &value)
{
    return f.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {value, row});
}
} // namespace

class TestSaleXSDEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedValueSavedAtOnce_data();
    void typedValueSavedAtOnce();
    void closeQuestionKeepsTypedValue();
    void numericCellsKeepDecimals_data();
    void numericCellsKeepDecimals();
    void lineFiguresShownWhole();
    void lineFootersCountTheLineBeingTyped();
    void enterWalksTheLine_data();
    void enterWalksTheLine();
    void enterPicksTheCompletion_data();
    void enterPicksTheCompletion();
    void threeLinesByNumberPad();
    void lineCommandsFollowMode();
    void customerDropDowns();
    void productDropDowns();
    void newNoteRowAfterSave_data();
    void newNoteRowAfterSave();
    void newNoteLinesKeptAfterSave();
    void editedNoteRowAfterSave();
    void savedCustomerAndProductOffered();
    void renamedCustomerAndProductOffered();
    void productAddedElsewhereOfferedAfterSave();
    void escClosesOnlyTheList_data();
    void escClosesOnlyTheList();
    void codeCellOffersTheSameInEveryLine();
    void refusedScanIsReplaced_data();
    void refusedScanIsReplaced();
    void columnAddedToTheDescription();

private:
    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<TFSaleXSD> open();
    // A new note for 华南五金 with one line of 螺丝 (quantity 2 unless `quantity` is empty).
    void startNewNote(TFSaleXSD &w, const QVariant &quantity = 2);
    void startEdit(TFSaleXSD &w);
};

void TestSaleXSDEntry::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(addFixtureData(*m_fx));
}

void TestSaleXSDEntry::cleanup() { m_fx.reset(); }

std::unique_ptr<TFSaleXSD> TestSaleXSDEntry::open()
{
    auto w = std::make_unique<TFSaleXSD>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the note window is not active");
    return w;
}

void TestSaleXSDEntry::startNewNote(TFSaleXSD &w, const QVariant &quantity)
{
    press(&w, Qt::Key_F2);
    QVERIFY(w.isEditing());
    typeCustomer(w, QStringLiteral("华南五金"));
    QVERIFY(setCell(w, 0, "itemname", QStringLiteral("螺丝")));
    if (!quantity.isNull())
        QVERIFY(setCell(w, 0, "countt", quantity));
}

void TestSaleXSDEntry::startEdit(TFSaleXSD &w)
{
    QVERIFY(w.Qry_Xsfh()->locate("code", kEdited));
    press(&w, Qt::Key_F3);
    QVERIFY(w.isEditing());
}

void TestSaleXSDEntry::typedValueSavedAtOnce_data()
{
    QTest::addColumn<bool>("newNote");
    QTest::addColumn<QString>("field"); // a header box by object name, or a line column
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    const QString newBz = "Select bz From xsfh Where code <> '" + kEdited + "'";
    const QString newLine =
        "Select countt || '/' || price || '/' || money From xsfh_content Where mainform <> '" + kEdited + "'";
    const QString editedBz = "Select bz From xsfh Where code = '" + kEdited + "'";
    const QString editedLine = "Select countt || '/' || price || '/' || money || '/' || (Select Total From xsfh "
                               "Where code = mainform) From xsfh_content Where mainform = '"
                               + kEdited + "'";
    for (const bool button : {false, true}) {
        const char *how = button ? "button" : "F6";
        auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, how); };
        row("new note, remark") << true << "DBEdit6" << QStringLiteral("请当面点清 ok") << button << newBz
                                << QStringLiteral("请当面点清 ok");
        row("new note, first quantity") << true << "countt"
                                        << "20" << button << newLine << "20.0/2.5/50.0";
        row("new note, price") << true << "price"
                               << "3.5" << button << newLine << "2.0/3.5/7.0";
        row("edited note, remark appended")
            << false << "DBEdit6" << QStringLiteral("加急") << button << editedBz << QStringLiteral("旧备注加急");
        row("edited note, quantity 4 to 3") << false << "countt"
                                            << "3" << button << editedLine << "3.0/2.5/7.5/7.5";
        row("edited note, price") << false << "price"
                                  << "2" << button << editedLine << "4.0/2.0/8.0/8.0";
    }
}

void TestSaleXSDEntry::typedValueSavedAtOnce()
{
    QFETCH(bool, newNote);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    auto w = open();
    if (newNote)
        startNewNote(*w, field == QLatin1String("countt") ? QVariant() : QVariant(2));
    else
        startEdit(*w);
    if (field.startsWith(QLatin1String("DBEdit"))) {
        auto *box = w->findChild<QLineEdit *>(field);
        box->setFocus();
        press(w.get(), Qt::Key_End);
    } else {
        goToCell(*w, 0, field);
    }
    type(w.get(), typed);
    // Saved at once: the focus is still in the box (or the cell editor is open).
    if (byButton) {
        QWidget *button = toolButton(*w, "act_ok");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        press(w.get(), Qt::Key_F6);
    }
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar(query).toString(), expected);
}

void TestSaleXSDEntry::numericCellsKeepDecimals_data()
{
    QTest::addColumn<bool>("newNote");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("stored");
    for (const bool newNote : {true, false})
        for (const char *field : {"countt", "price", "zk", "money", "cbj"})
            for (const auto &[typed, value] :
                 {std::pair{"30.5", 30.5}, std::pair{"0.068", 0.068}, std::pair{"12500", 12500.0}})
                QTest::addRow("%s, %s, %s", newNote ? "new note" : "edited note", field, typed)
                    << newNote << QString(field) << QString(typed) << int(newNote ? Qt::Key_Return : Qt::Key_Tab)
                    << value;
}

void TestSaleXSDEntry::numericCellsKeepDecimals()
{
    QFETCH(bool, newNote);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(double, stored);
    auto w = open();
    if (newNote)
        startNewNote(*w);
    else
        startEdit(*w);
    goToCell(*w, 0, field);
    // The first key opens the cell's editor with its text replaced, the others go into it.
    type(w.get(), typed);
    auto *editor = qobject_cast<QLineEdit *>(focused(w.get()));
    QVERIFY(editor);
    QCOMPARE(editor->text(), typed);
    press(w.get(), Qt::Key(key));
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    const QString note = newNote ? "<> '" + kEdited + "'" : "= '" + kEdited + "'";
    QCOMPARE(m_fx->scalar("Select " + field + " From xsfh_content Where mainform " + note).toDouble(), stored);
}

// A trader's figures stand whole in the line grid: an eight-digit amount with separators, a price of
// seven digits with decimals, a quantity with a half.
void TestSaleXSDEntry::lineFiguresShownWhole()
{
    auto w = open();
    startNewNote(*w, QVariant());
    goToCell(*w, 0, "countt");
    type(w.get(), "8800.25");
    press(w.get(), Qt::Key_Return);
    QCOMPARE(currentField(*w), QString("price"));
    type(w.get(), "1250");
    press(w.get(), Qt::Key_Return);
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select money From xsfh_content Where countt = 8800.25").toDouble(), 11000312.5);
    DBGrid *g = w->lineGrid();
    QString why;
    for (const char *field : {"countt", "price", "money"})
        QVERIFY2(showsWhole(g, 0, g->findColumn(field), &why), qPrintable(why));

    press(w.get(), Qt::Key_F3);
    goToCell(*w, 0, "price");
    type(w.get(), "1234567.89");
    press(w.get(), Qt::Key_Tab);
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QVERIFY2(showsWhole(g, 0, g->findColumn("price"), &why), qPrintable(why));
}

// The line grid's footers add up every line, the one still being typed as it stands in its cells: what
// they show while typing is what they show once the note is saved.
void TestSaleXSDEntry::lineFootersCountTheLineBeingTyped()
{
    auto w = open();
    startNewNote(*w, QVariant());
    DBGrid *g = w->lineGrid();
    auto footers = [g] {
        QStringList out;
        for (const char *field : {"itemcode", "countt", "money"})
            out << g->footerText(0, g->findColumn(field));
        return out;
    };
    const QStringList empty = footers();
    goToCell(*w, 0, "countt");
    type(w.get(), "8800.25");
    press(w.get(), Qt::Key_Return);
    type(w.get(), "1250.125");
    press(w.get(), Qt::Key_Return);
    QVERIFY(w->qry_xsfh_content()->isEditing());
    const QStringList typing = footers();
    QVERIFY2(typing.at(1) != empty.at(1) && typing.at(2) != empty.at(2), qPrintable(typing.join('|')));
    QVERIFY2(typing.at(2).contains(QStringLiteral("11,001,412.53")), qPrintable(typing.at(2)));
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(footers(), typing);
}

void TestSaleXSDEntry::closeQuestionKeepsTypedValue()
{
    auto w = open();
    startEdit(*w);
    goToCell(*w, 0, "countt");
    type(w.get(), "7");
    m_fx->messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(w->close());
    QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("是否保存当前修改？"));
    QCOMPARE(m_fx->scalar("Select countt From xsfh_content").toDouble(), 7.0);
    QCOMPARE(m_fx->scalar("Select Total From xsfh").toDouble(), 17.5);
}

void TestSaleXSDEntry::enterWalksTheLine_data()
{
    QTest::addColumn<QString>("hidden");   // a line column hidden by the options, or empty
    QTest::addColumn<QString>("readOnly"); // a line column made read-only, or empty
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("typeFirst"); // a value is typed (editor open) before Enter
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QString>("to");

    QTest::newRow("code to name, nothing typed") << ""
                                                 << "" << 0 << "itemcode" << false << false << 0 << "itemname";
    QTest::newRow("quantity typed to price") << ""
                                             << "" << 0 << "countt" << true << false << 0 << "price";
    QTest::newRow("number pad Enter") << ""
                                      << "" << 0 << "countt" << true << true << 0 << "price";
    QTest::newRow("hidden colour skipped") << "color"
                                           << "" << 0 << "spec" << false << false << 0 << "unit";
    QTest::newRow("read-only discount skipped") << ""
                                                << "zk" << 0 << "price" << true << false << 0 << "money";
    QTest::newRow("last cell to next line") << ""
                                            << "" << 0 << "Custom5" << false << false << 1 << "itemcode";
    QTest::newRow("last cell of the last line adds one") << ""
                                                         << "" << 1 << "Custom5" << false << true << 2 << "itemcode";
}

void TestSaleXSDEntry::enterWalksTheLine()
{
    QFETCH(QString, hidden);
    QFETCH(QString, readOnly);
    QFETCH(int, row);
    QFETCH(QString, from);
    QFETCH(bool, typeFirst);
    QFETCH(bool, keypad);
    QFETCH(int, toRow);
    QFETCH(QString, to);

    QVERIFY(m_fx->exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk) "
                       "Values ('XSD-2026-12-01-001', 'CP002', '螺母', 1, 1.5, 100)"));
    auto w = open();
    startEdit(*w);
    DBGrid *g = w->lineGrid();
    for (int p = 0; p < g->columnCount(); ++p) {
        g->setColumnVisibleAt(p, g->columnAt(p).fieldName != hidden); // every column shown but the hidden one
        if (g->columnAt(p).fieldName == readOnly)
            g->setColumnReadOnlyAt(p, true);
    }
    goToCell(*w, row, from);
    if (typeFirst)
        type(w.get(), "5");
    press(w.get(), Qt::Key_Enter, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(g->currentIndex().row(), toRow);
    QCOMPARE(currentField(*w), to);
    if (typeFirst)
        QCOMPARE(w->qry_xsfh_content()->value(from).toDouble(), 5.0);
}

void TestSaleXSDEntry::enterPicksTheCompletion_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("highlightSecond"); // Down pressed in the list of matches before Enter
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("next");

    // No default quantity (as delivered): a product found moves the cursor to the quantity.
    QTest::newRow("code, the one match") << "itemcode"
                                         << "cp002" << false << "CP002"
                                         << "countt";
    QTest::newRow("code, first of several matches") << "itemcode"
                                                    << "CP00" << false << "CP001"
                                                    << "countt";
    QTest::newRow("name, first match") << "itemname" << QStringLiteral("螺") << false << "CP001"
                                       << "countt";
    QTest::newRow("name, the highlighted match") << "itemname" << QStringLiteral("螺") << true << "CP002"
                                                 << "countt";
}

void TestSaleXSDEntry::enterPicksTheCompletion()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, highlightSecond);
    QFETCH(QString, code);
    QFETCH(QString, next);

    auto w = open();
    press(w.get(), Qt::Key_F2);
    goToCell(*w, 0, field);
    type(w.get(), typed);
    QCoreApplication::processEvents();
    auto *editor = cellCombo(w.get());
    QVERIFY(editor);
    QAbstractItemView *popup = LookupBox::matchPopup(editor);
    QVERIFY(popup && popup->isVisible());
    if (highlightSecond) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
    }
    QTest::keyClick(popup, Qt::Key_Return); // one Enter
    QCoreApplication::processEvents();
    QCOMPARE(w->qry_xsfh_content()->value("itemcode").toString(), code);
    QCOMPARE(currentField(*w), next);
    QCOMPARE(w->lineGrid()->currentIndex().row(), 0);
}

void TestSaleXSDEntry::threeLinesByNumberPad()
{
    auto w = open();
    press(w.get(), Qt::Key_F2);
    typeCustomer(*w, QStringLiteral("华南五金"));
    goToCell(*w, 0, "itemcode");
    const char *codes[] = {"CP001", "CP002", "CP003"};
    const char *quantities[] = {"2", "10", "3"};
    for (int line = 0; line < 3; ++line) {
        type(w.get(), QString::fromLatin1(codes[line]));
        QCoreApplication::processEvents();
        QAbstractItemView *popup = LookupBox::matchPopup(cellCombo(w.get()));
        QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : focused(w.get()), Qt::Key_Enter,
                        Qt::KeypadModifier);
        QCoreApplication::processEvents();
        QCOMPARE(currentField(*w), QStringLiteral("countt"));
        type(w.get(), QString::fromLatin1(quantities[line]));
        if (line == 2)
            break; // the last quantity typed, then F6 at once
        // Enter through the rest of the line to the next one.
        for (int presses = 0; presses < 30 && w->lineGrid()->currentIndex().row() == line; ++presses)
            press(w.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(currentField(*w), QStringLiteral("itemcode"));
    }
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select group_concat(itemcode || 'x' || countt, ' ') From (Select * From xsfh_content "
                          "Where mainform <> ? Order By sid)",
                          {kEdited})
                 .toString(),
             QStringLiteral("CP001x2.0 CP002x10.0 CP003x3.0"));
    QCOMPARE(m_fx->scalar("Select Total From xsfh Where code <> ?", {kEdited}).toDouble(),
             2 * 2.5 + 10 * 1.5 + 3 * 0.2);
}

void TestSaleXSDEntry::lineCommandsFollowMode()
{
    auto w = open();
    QAction *menuAdd = action(*w, "LineMenu_Add");
    QAction *menuDelete = action(*w, "LineMenu_Delete");
    QVERIFY(menuAdd && menuDelete);
    const QList<QAction *> commands{menuAdd, menuDelete, action(*w, "Act_zjyh"), action(*w, "Act_scyh")};
    auto enabled = [&] {
        QList<bool> states;
        for (QAction *a : commands)
            states << a->isEnabled();
        states << w->findChild<QToolButton *>("SpeedButton_Add")->isEnabled()
               << w->findChild<QToolButton *>("SpeedButton_Delete")->isEnabled();
        return states;
    };
    const QList<bool> off(6, false), on(6, true);
    // Browse mode, on a note with a line: nothing to do for the line commands.
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QCOMPARE(enabled(), off);
    goToCell(*w, 0, "itemname");
    press(w.get(), Qt::Key_D, Qt::ControlModifier);
    press(w.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    // Edit mode with a line.
    startEdit(*w);
    QCOMPARE(enabled(), on);
    goToCell(*w, 0, "itemname");
    press(w.get(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 0);
    // Edit mode without a line: disabled again, the product picker stays.
    QCOMPARE(enabled(), off);
    QVERIFY(action(*w, "Act_xzcp")->isEnabled());
    m_fx->messages().queueAnswer(MessageService::Answer::Ok);
    press(w.get(), Qt::Key_F7);
    QVERIFY(!w->isEditing());
    QCOMPARE(enabled(), off);
    // A new note starts with a line.
    press(w.get(), Qt::Key_F2);
    QCOMPARE(enabled(), on);
}

void TestSaleXSDEntry::customerDropDowns()
{
    auto w = open();
    auto *code = w->findChild<QComboBox *>("wwDBLookupCombo1");
    auto *name = w->findChild<QComboBox *>("wwDBLookupCombo2");
    QCOMPARE(headerTitles(code->view()), QStringList({"客户编号", "客户名称"}));
    QCOMPARE(headerTitles(name->view()), QStringList({"客户名称", "客户编号"}));
    QCOMPARE(rowTexts(name->model(), 1), QStringList({"华南五金二店", "KH002"}));
    auto *view = qobject_cast<QTreeView *>(name->view());
    QVERIFY(view && !view->header()->isHidden());
    QVERIFY(view->columnWidth(0) > 2 * view->columnWidth(1)); // name 35 characters, code 10
    QVERIFY(view->minimumWidth() >= view->columnWidth(0) + view->columnWidth(1));

    // Typing drops the matches down, with both columns; choosing one fills the header.
    press(w.get(), Qt::Key_F2);
    name->setFocus();
    type(w.get(), QStringLiteral("二店"));
    QAbstractItemView *popup = LookupBox::matchPopup(name);
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 1);
    QCOMPARE(rowTexts(popup->model(), 0), QStringList({"华南五金二店", "KH002"}));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(w->Qry_Xsfh()->value("clientname").toString(), QStringLiteral("华南五金二店"));
    QCOMPARE(w->Qry_Xsfh()->value("clientcode").toString(), QStringLiteral("KH002"));
    QCOMPARE(code->currentText(), QStringLiteral("KH002"));

    // Esc in the open list closes the list, not the window.
    m_fx->messages().clear();
    name->showPopup();
    QVERIFY(name->view()->isVisible());
    QTest::keyClick(name->view(), Qt::Key_Escape);
    QVERIFY(!name->view()->isVisible());
    QVERIFY(w->isVisible() && w->isEditing());
    QVERIFY(m_fx->messages().texts().isEmpty());
}

void TestSaleXSDEntry::productDropDowns()
{
    auto w = open();
    press(w.get(), Qt::Key_F2);
    struct Expect
    {
        const char *field;
        QStringList titles;
        QStringList firstRow;
        bool dropsWhileTyping;
    };
    const Expect expects[] = {
        {"itemcode", {"产品编号", "产品名称", "规格"}, {"CP001", "螺丝", "M6"}, true},
        {"itemname", {"产品名称", "产品编号", "规格"}, {"螺丝", "CP001", "M6"}, true},
        {"spec", {"规格", "产品编号", "产品名称"}, {"M6", "CP001", "螺丝"}, false},
    };
    for (const Expect &e : expects) {
        goToCell(*w, 0, QString::fromLatin1(e.field));
        press(w.get(), Qt::Key_F2); // F2 opens the cell's editor
        auto *combo = cellCombo(w.get());
        QVERIFY2(combo, e.field);
        QCOMPARE(combo->toolTip(), QStringLiteral("在此选择或双击选择"));
        QCOMPARE(headerTitles(combo->view()), e.titles);
        QCOMPARE(rowTexts(combo->model(), 0), e.firstRow);
        QCOMPARE(combo->completer()->completionMode() == QCompleter::PopupCompletion, e.dropsWhileTyping);
        if (QLatin1String(e.field) == QLatin1String("spec"))
            QCOMPARE(combo->model()->rowCount(), 2); // a product without a spec is not offered by spec
    }
}

void TestSaleXSDEntry::newNoteRowAfterSave_data()
{
    // The list in its own order, or sorted by a click on the number's title (a title click sorts the
    // list itself, so the saved note goes where the order puts it).
    QTest::addColumn<bool>("sortedByNumber");
    QTest::newRow("own order") << false;
    QTest::newRow("sorted by number") << true;
}

void TestSaleXSDEntry::newNoteRowAfterSave()
{
    QFETCH(bool, sortedByNumber);
    QVERIFY(addOtherNote(*m_fx));
    auto w = open();
    DataSet *list = w->Qry_Xsfh();
    DBGrid *grid = w->listGrid();
    if (sortedByNumber) {
        QHeaderView *titles = grid->horizontalHeader();
        const int column = grid->logicalColumnAt(grid->findColumn("code"));
        QTest::mouseClick(
            titles->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2));
        QCOMPARE(list->sortKeys().size(), 1);
    }
    const bool newNoteFirst = sortedByNumber && list->sortKeys().first().order == Qt::DescendingOrder;
    const QList<QStringList> before = listShown(*w);
    QCOMPARE(before.size(), 3); // two notes and the footer
    press(w.get(), Qt::Key_F2);
    typeCustomer(*w, QStringLiteral("华南五金"));
    goToCell(*w, 0, "itemcode");
    type(w.get(), "CP002");
    QCoreApplication::processEvents();
    QAbstractItemView *popup = LookupBox::matchPopup(cellCombo(w.get()));
    QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : focused(w.get()), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(currentField(*w), QStringLiteral("countt"));
    type(w.get(), "4");
    QSignalSpy removed(grid->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));

    // The new note shows once, where the list's order puts it, current, its line shown; the other rows
    // are as they were. In the list's own order the row it was typed in became the note: no row went.
    const QString code = QStringLiteral("XSD-2026-12-14-001");
    const int row = newNoteFirst ? 0 : 2;
    QCOMPARE(list->recordCount(), 3);
    QCOMPARE(list->findRow("code", {code}), row);
    QCOMPARE(list->findRow("code", {code}, DataSet::NoLocateOptions, row + 1), -1);
    QCOMPARE(list->currentRow(), row);
    QCOMPARE(grid->currentSourceRow(), row);
    QCOMPARE(list->value("code").toString(), code);
    QCOMPARE(list->value("Total").toDouble(), 6.0);
    QCOMPARE(w->findChild<QLineEdit *>("DBEdit1")->text(), code);
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QCOMPARE(w->qry_xsfh_content()->value("itemcode").toString(), QStringLiteral("CP002"));
    QCOMPARE(w->lineGrid()->model()->rowCount(), 1);
    if (!sortedByNumber) {
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
    }
    const QList<QStringList> after = listShown(*w);
    QCOMPARE(after.mid(newNoteFirst ? 1 : 0, 2), before.mid(0, 2));
    QVERIFY(after.last().contains(QStringLiteral("3"))); // the count in the footer
    QVERIFY(after.last() != before.last());
    // Exactly what the list query shows.
    w->act_cxExecute();
    QCOMPARE(listShown(*w), after);
}

// A new note's lines, typed, stay on screen as they were when F6 stores them: they become the stored lines
// where they are (no line removed, added or read anew, no shown value repainted that did not change), and
// the note can be edited again at once.
void TestSaleXSDEntry::newNoteLinesKeptAfterSave()
{
    auto w = open();
    press(w.get(), Qt::Key_F2);
    typeCustomer(*w, QStringLiteral("华南五金"));
    const struct
    {
        const char *code, *quantity, *price;
        QString remark;
    } typed[] = {{"CP002", "150000.5", "268.5", QStringLiteral("请于周三上午送达深圳市南山区科技园仓库二号门")},
                 {"CP001", "1250000", "0.068", QStringLiteral("随货附质检报告")},
                 {"CP003", "3", "1999999.99", QString()}};
    for (int line = 0; line < 3; ++line) {
        if (line > 0)
            QVERIFY(w->appendLine());
        goToCell(*w, line, "itemcode");
        type(w.get(), QString::fromLatin1(typed[line].code));
        QCoreApplication::processEvents();
        QAbstractItemView *popup = LookupBox::matchPopup(cellCombo(w.get()));
        QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : focused(w.get()), Qt::Key_Return);
        QCoreApplication::processEvents();
        for (const auto &[field, text] :
             {std::pair{"countt", QString::fromLatin1(typed[line].quantity)},
              std::pair{"price", QString::fromLatin1(typed[line].price)}, std::pair{"bz", typed[line].remark}}) {
            if (text.isEmpty())
                continue;
            goToCell(*w, line, field);
            type(w.get(), text);
            press(w.get(), Qt::Key_Return);
        }
    }
    // The clerk leaves the last line for the first one, so that it is finished before F6.
    goToCell(*w, 0, "countt");
    QCoreApplication::processEvents();
    DBGrid *grid = w->lineGrid();
    QAbstractItemModel *model = grid->model();
    QList<QStringList> shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << rowTexts(model, r);
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown.at(0).contains(QStringLiteral("￥40,275,134.25")), qPrintable(shown.at(0).join('|')));
    const int currentLine = w->qry_xsfh_content()->currentRow();
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));

    QCOMPARE(reset.count() + removed.count() + inserted.count(), 0);
    for (const QList<QVariant> &c : std::as_const(changed))
        for (int column = c.at(0).toModelIndex().column(); column <= c.at(1).toModelIndex().column(); ++column)
            QVERIFY2(grid->isColumnHidden(column), qPrintable(model->headerData(column, Qt::Horizontal).toString()));
    QList<QStringList> after;
    for (int r = 0; r < model->rowCount(); ++r)
        after << rowTexts(model, r);
    QCOMPARE(after, shown);
    QCOMPARE(w->qry_xsfh_content()->currentRow(), currentLine);
    DataSet *lines = w->qry_xsfh_content();
    QVERIFY(!lines->updatesPending());
    const QString code = w->Qry_Xsfh()->value("code").toString();
    QSqlQuery q(Database::con1());
    QVERIFY(q.exec("Select sid, itemcode, countt, price, money, bz From xsfh_content Where mainform = '" + code
                   + "' Order By sid"));
    for (int line = 0; line < 3; ++line) {
        QVERIFY(q.next());
        QCOMPARE(lines->valueAt(line, "sid").toLongLong(), q.value(0).toLongLong());
        QCOMPARE(q.value(1).toString(), QString::fromLatin1(typed[line].code));
        QCOMPARE(q.value(2).toDouble(), QString::fromLatin1(typed[line].quantity).toDouble());
        QCOMPARE(q.value(3).toDouble(), QString::fromLatin1(typed[line].price).toDouble());
        QCOMPARE(q.value(5).toString(), typed[line].remark);
    }
    QVERIFY(!q.next());

    // Edited again at once: the lines are the stored ones.
    press(w.get(), Qt::Key_F3);
    QVERIFY(w->isEditing());
    goToCell(*w, 1, "countt");
    type(w.get(), "7");
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QVERIFY(q.exec("Select count(*), sum(countt) From xsfh_content Where mainform = '" + code + "'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(q.value(1).toDouble(), 150000.5 + 7 + 3);
}

void TestSaleXSDEntry::editedNoteRowAfterSave()
{
    QVERIFY(addOtherNote(*m_fx));
    auto w = open();
    const QList<QStringList> before = listShown(*w);
    startEdit(*w);
    goToCell(*w, 0, "countt");
    type(w.get(), "3");
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));

    DataSet *list = w->Qry_Xsfh();
    QCOMPARE(list->recordCount(), 2);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->value("code").toString(), kEdited);
    QCOMPARE(list->value("Total").toDouble(), 7.5);
    QCOMPARE(w->qry_xsfh_content()->value("countt").toDouble(), 3.0);
    const QList<QStringList> after = listShown(*w);
    QVERIFY(after.at(0) != before.at(0));
    QCOMPARE(after.at(1), before.at(1));
    QVERIFY(after.last() != before.last()); // the sums
    w->act_cxExecute();
    QVERIFY(list->locate("code", kEdited));
    QCOMPARE(listShown(*w), after);
}

void TestSaleXSDEntry::savedCustomerAndProductOffered()
{
    QVERIFY(setOption(*m_fx, 1104, "Y")); // a new customer is kept
    QVERIFY(setOption(*m_fx, 1105, "Y")); // a new product is kept
    auto w = open();
    press(w.get(), Qt::Key_F2);
    typeCustomer(*w, QStringLiteral("新客户"));
    goToCell(*w, 0, "itemname");
    type(w.get(), QStringLiteral("新产品"));
    press(w.get(), Qt::Key_Enter);
    goToCell(*w, 0, "countt");
    type(w.get(), "2");
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    const QString client = m_fx->scalar("Select code From Client Where name = '新客户'").toString();
    const QString product = m_fx->scalar("Select code From ItemCode Where name = '新产品'").toString();
    QVERIFY(!client.isEmpty() && !product.isEmpty());
    // The saved note shows its customer as the record just added.
    auto *shownName = w->findChild<QComboBox *>("wwDBLookupCombo2");
    QCOMPARE(shownName->currentText(), QStringLiteral("新客户"));
    QCOMPARE(shownName->currentIndex(), shownName->count() - 1);

    // The next note is offered both, by typing.
    press(w.get(), Qt::Key_F2);
    auto *name = w->findChild<QComboBox *>("wwDBLookupCombo2");
    name->setFocus();
    QCOMPARE(matchesFor(*w, QStringLiteral("新客")),
             (QList<QStringList>{QStringList{QStringLiteral("新客户"), client}}));
    auto *code = w->findChild<QComboBox *>("wwDBLookupCombo1");
    QCOMPARE(rowTexts(code->model(), code->count() - 1), QStringList({client, QStringLiteral("新客户")}));
    goToCell(*w, 0, "itemname");
    QCOMPARE(matchesFor(*w, QStringLiteral("新产")),
             (QList<QStringList>{QStringList{QStringLiteral("新产品"), product, QString()}}));
    // The search boxes as well.
    QVERIFY(itemsOf(w->findChild<QComboBox *>("Search_clientname")).contains(QStringLiteral("新客户")));
    QVERIFY(itemsOf(w->findChild<QComboBox *>("Search_itemname")).contains(QStringLiteral("新产品")));
}

void TestSaleXSDEntry::renamedCustomerAndProductOffered()
{
    QVERIFY(setOption(*m_fx, 1065, "Y")); // a known customer takes the note's texts
    auto w = open();
    auto *name = w->findChild<QComboBox *>("wwDBLookupCombo2");
    const int customers = name->count();
    startEdit(*w);
    name->setFocus();
    press(w.get(), Qt::Key_End);
    type(w.get(), QStringLiteral("总店"));
    goToCell(*w, 0, "itemname");
    press(w.get(), Qt::Key_F2); // the cell's editor, with its text
    press(w.get(), Qt::Key_End);
    type(w.get(), QStringLiteral("钉"));
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select name From Client Where code = 'KH001'").toString(), QStringLiteral("华南五金总店"));
    QCOMPARE(m_fx->scalar("Select name From ItemCode Where code = 'CP001'").toString(), QStringLiteral("螺丝钉"));

    // Offered under the new names, in their places; nothing added.
    QCOMPARE(name->count(), customers);
    QCOMPARE(rowTexts(name->model(), 0), QStringList({QStringLiteral("华南五金总店"), QStringLiteral("KH001")}));
    QCOMPARE(name->currentIndex(), 0); // the note shown is of that customer
    press(w.get(), Qt::Key_F2);
    name->setFocus();
    QCOMPARE(matchesFor(*w, QStringLiteral("总店")),
             (QList<QStringList>{QStringList{QStringLiteral("华南五金总店"), QStringLiteral("KH001")}}));
    goToCell(*w, 0, "itemname");
    QCOMPARE(matchesFor(*w, QStringLiteral("螺丝")),
             (QList<QStringList>{QStringList{QStringLiteral("螺丝钉"), QStringLiteral("CP001"), QString()}}));
    QCOMPARE(w->lineGrid()->columnAt(w->lineGrid()->findColumn("itemname")).lookup.rows->rowCount(), 3);
    // The note's line has no 规格, so the product has none now: no longer offered by 规格.
    QCOMPARE(w->lineGrid()->columnAt(w->lineGrid()->findColumn("spec")).lookup.rows->rowCount(), 1);
    QCOMPARE(itemsOf(w->findChild<QComboBox *>("Search_itemname")).value(0), QStringLiteral("螺丝钉"));
}

void TestSaleXSDEntry::productAddedElsewhereOfferedAfterSave()
{
    auto w = open();
    // The product window (or another workstation) adds a product while the note window is open.
    QVERIFY(m_fx->exec(
        "Insert Into ItemCode (code, name, spec, unit, tysj, cbj) Values ('CP777', '扳手', '12寸', '把', 30, 20)"));
    startEdit(*w);
    goToCell(*w, 0, "countt");
    type(w.get(), "5");
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    press(w.get(), Qt::Key_F2);
    goToCell(*w, 0, "itemname");
    QCOMPARE(
        matchesFor(*w, QStringLiteral("扳")),
        (QList<QStringList>{QStringList{QStringLiteral("扳手"), QStringLiteral("CP777"), QStringLiteral("12寸")}}));
}

void TestSaleXSDEntry::escClosesOnlyTheList_data()
{
    QTest::addColumn<int>("start"); // F2 a new note, F3 the note edited, 0 browsing
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("new note, 客户编号") << int(Qt::Key_F2) << "wwDBLookupCombo1"
                                        << "KH0000";
    QTest::newRow("new note, 客户名称") << int(Qt::Key_F2) << "wwDBLookupCombo2"
                                        << "华南五金机电";
    QTest::newRow("note edited, 客户编号") << int(Qt::Key_F3) << "wwDBLookupCombo1"
                                           << "KH0000";
    QTest::newRow("note edited, 客户名称") << int(Qt::Key_F3) << "wwDBLookupCombo2"
                                           << "华南五金机电";
    QTest::newRow("browsing, 速查通道 客户名称") << 0 << "Search_clientname"
                                                 << "华南五金机电";
}

// Esc in the suggestions of a box closes the suggestions and nothing else: no question, the window stays
// as it was. The next Esc is the window's: while editing it asks "是否保存当前修改？" (here answered
// 取消, so the note stays open), while browsing it closes the window.
void TestSaleXSDEntry::escClosesOnlyTheList()
{
    QFETCH(int, start);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    const bool editing = start != 0;
    QVERIFY(m_fx->exec("Insert Into Client (code, name, Flags) Values "
                       "('KH00001', '广州市天河区华南五金机电设备批发商行', -1), "
                       "('KH00002', '佛山市南海区华南五金机电建材经营部', -1)"));
    auto w = open();
    if (start == Qt::Key_F3)
        startEdit(*w);
    else if (start == Qt::Key_F2)
        press(w.get(), Qt::Key_F2);
    QCOMPARE(w->isEditing(), editing);
    auto *combo = w->findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setFocus();
    combo->lineEdit()->selectAll(); // what the box holds is typed over
    type(w.get(), typed);
    QCoreApplication::processEvents();
    QAbstractItemView *popup = combo->completer() ? combo->completer()->popup() : nullptr;
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 2);

    m_fx->messages().clear();
    QTest::keyClick(keyTarget(w.get()), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!popup->isVisible());
    QVERIFY(m_fx->messages().texts().isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->isEditing(), editing);
    QCOMPARE(combo->currentText(), typed);

    m_fx->messages().queueAnswer(MessageService::Answer::Cancel);
    QTest::keyClick(keyTarget(w.get()), Qt::Key_Escape);
    QCoreApplication::processEvents();
    if (editing) {
        QCOMPARE(m_fx->messages().texts(), QStringList{"是否保存当前修改？"});
        QVERIFY(w->isVisible() && w->isEditing());
    } else {
        QVERIFY(m_fx->messages().texts().isEmpty());
        QVERIFY(!w->isVisible());
    }
}

// The code cell of each line offers what the first line's did: the matches of what is typed, in order,
// Enter taking the exact match, Esc closing only the list, Alt+Down the whole list from its top. The
// editor the first key lands in is made while the cursor waits on the cell.
void TestSaleXSDEntry::codeCellOffersTheSameInEveryLine()
{
    QVERIFY(m_fx->exec("Insert Into ItemCode (code, name, spec, unit, tysj, Flags) Values "
                       "('BP000101', '不锈钢内六角圆柱头螺钉加长型工业级', 'M12×150 A2-70 DIN912 全牙', '个', "
                       "0.068, -1), "
                       "('BP000102', '镀锌六角法兰面螺栓高强度八点八级', 'M10×1.25×80 10.9级 发黑', '个', 1.2345, -1), "
                       "('BP001010', '尼龙自锁螺母防松型重型设备专用', 'M16 GB889 304不锈钢', '个', 12.5, -1)"));
    auto w = open();
    press(w.get(), Qt::Key_F2);
    typeCustomer(*w, QStringLiteral("华南五金"));
    DBGrid *g = w->lineGrid();
    struct Line
    {
        const char *typed;
        QStringList matches;
        const char *taken;
    };
    const Line lines[] = {
        {"bp0001", {"BP000101", "BP000102"}, "BP000101"},
        {"BP000102", {"BP000102"}, "BP000102"},
        {"p0010", {"BP001010"}, "BP001010"},
    };
    QPointer<QComboBox> firstEditor;
    for (int l = 0; l < 3; ++l) {
        const Line &line = lines[l];
        if (l > 0)
            QVERIFY(w->appendLine());
        goToCell(*w, l, "itemcode");
        QCoreApplication::processEvents(); // the cursor waits on the cell
        const QList<QComboBox *> ready = g->viewport()->findChildren<QComboBox *>();
        QVERIFY(!ready.isEmpty());
        type(w.get(), QString::fromLatin1(line.typed));
        QCoreApplication::processEvents();
        QComboBox *editor = cellCombo(w.get());
        QVERIFY(editor);
        QVERIFY(ready.contains(editor));
        if (l == 0)
            firstEditor = editor;
        QCOMPARE(editor->currentText(), QString::fromLatin1(line.typed));
        QAbstractItemView *popup = LookupBox::matchPopup(editor);
        QVERIFY(popup && popup->isVisible());
        QStringList shown;
        for (int r = 0; r < popup->model()->rowCount(); ++r)
            shown << popup->model()->index(r, 0).data().toString();
        QCOMPARE(shown, line.matches);

        // Esc closes the list only; typing on opens it again.
        QTest::keyClick(keyTarget(w.get()), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!popup->isVisible());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->currentText(), QString::fromLatin1(line.typed));
        QVERIFY(w->isEditing());
        QTest::keyClick(focused(w.get()), Qt::Key_Backspace);
        type(w.get(), QString(QLatin1Char(line.typed[strlen(line.typed) - 1])));
        QCoreApplication::processEvents();
        QVERIFY(popup->isVisible());

        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w->qry_xsfh_content()->valueAt(l, "itemcode").toString(), QString::fromLatin1(line.taken));
        QVERIFY(!w->qry_xsfh_content()->valueAt(l, "itemname").toString().isEmpty());
        QCOMPARE(currentField(*w), QStringLiteral("countt"));
        QVERIFY(!editor->isVisible());
        QVERIFY(!popup->isVisible());
    }
    // The same editor served every line, and its whole list opens at the top with the cell's value.
    QVERIFY(firstEditor);
    goToCell(*w, 1, "itemcode");
    press(w.get(), Qt::Key_F2);
    QComboBox *editor = cellCombo(w.get());
    QCOMPARE(editor, firstEditor.data());
    QCOMPARE(editor->currentText(), QStringLiteral("BP000102"));
    QTest::keyClick(focused(w.get()), Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    QVERIFY(editor->view()->isVisible());
    QCOMPARE(editor->view()->indexAt(QPoint(4, 4)).row(), 0);
    QCOMPARE(editor->view()->model()->rowCount(), editor->model()->rowCount());
    QTest::keyClick(editor->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!editor->view()->isVisible());
    QCOMPARE(w->qry_xsfh_content()->valueAt(1, "itemcode").toString(), QStringLiteral("BP000102"));
}

void TestSaleXSDEntry::refusedScanIsReplaced_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("products"); // of the lines afterwards
    const QString present = QStringLiteral("当前表格已存在该产品。");
    QTest::newRow("a product already on the note, scanned again twice")
        << QStringList{"6901234567892", "6901234567892", "6901234567892"} << QStringList{present, present}
        << QStringList{"CP001", "CP002"};
    QTest::newRow("an unknown code, then a known one")
        << QStringList{"6909999999999", "6901234567892"} << QStringList{"该条形码不存在！"}
        << QStringList{"CP001", "CP002"};
    QTest::newRow("an unknown code twice")
        << QStringList{"6909999999999", "6909999999999"} << QStringList{"该条形码不存在！", "该条形码不存在！"}
        << QStringList{"CP001"};
}

// Codes scanned into the bar-code box (typed, then Enter): after a refusal the code stays selected, so
// the next scan replaces it instead of being added to it.
void TestSaleXSDEntry::refusedScanIsReplaced()
{
    QFETCH(QStringList, scans);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, products);
    QVERIFY(m_fx->exec("Update ItemCode Set BarCode = '6901234567892' Where code = 'CP002'"));
    auto w = open();
    startNewNote(*w);
    auto *bar = w->findChild<QLineEdit *>("AdvEdit1");
    QVERIFY(bar);
    bar->setFocus();
    m_fx->messages().clear();
    for (const QString &code : scans) {
        const qsizetype before = m_fx->messages().texts().size();
        type(w.get(), code);
        QCOMPARE(bar->text(), code);
        press(w.get(), Qt::Key_Return);
        if (m_fx->messages().texts().size() > before) { // refused: selected, with the focus, for the next scan
            QCOMPARE(focused(w.get()), static_cast<QWidget *>(bar));
            QCOMPARE(bar->selectedText(), code);
        } else {
            QVERIFY(bar->text().isEmpty());
            bar->setFocus();
        }
    }
    QCOMPARE(m_fx->messages().texts(), messages);
    QStringList lines;
    DataSet *l = w->qry_xsfh_content();
    for (int r = 0; r < l->recordCount(); ++r)
        lines << l->valueAt(r, "itemcode").toString();
    QCOMPARE(lines, products);
}

namespace {
// Where a widget sits in a grid layout: row, column, columns spanned.
NoteHeaderLayout::Place placeOf(QGridLayout *layout, QWidget *w)
{
    int row = -1, column = -1, rows = 0, columns = 0;
    layout->getItemPosition(layout->indexOf(w), &row, &column, &rows, &columns);
    return NoteHeaderLayout::Place{row, column, columns};
}
} // namespace

void TestSaleXSDEntry::columnAddedToTheDescription()
{
    // A column added as README says, each in the place it should take: a quality-check number before the
    // header's remark and a batch number before the line remark, in a copy of the description. The window
    // shows them there, the remark after the new box, lists and searches the header's, and saves
    // what the clerk types into both. Their names are the trial's own, so that a maintainer who really
    // adds a quality-check or batch number does not meet them here.
    using NoteDescription::Column;
    using NoteDescription::Table;
    QVERIFY(m_fx->exec("Alter Table xsfh Add Column trialqcno Text Collate NoCase"));
    QVERIFY(m_fx->exec("Alter Table xsfh_content Add Column trialbatchno Text Collate NoCase"));
    QList<Column> copy = NoteDescription::columns();
    auto before = [&copy](Table table, const QString &field) {
        for (qsizetype i = 0; i < copy.size(); ++i)
            if (copy.at(i).table == table && copy.at(i).field == field)
                return i;
        return copy.size();
    };
    copy.insert(before(Table::Header, "bz"), Column{.table = Table::Header,
                                                    .field = "trialqcno",
                                                    .caption = "试加单号",
                                                    .value = NoteDescription::Value::Text,
                                                    .size = 50,
                                                    .written = NoteDescription::Written::Entry,
                                                    .editor = NoteDescription::Editor::Text,
                                                    .label = "试加单号：",
                                                    .copied = true,
                                                    .printed = true,
                                                    .search = NoteDescription::Search::Text});
    copy.insert(before(Table::Line, "bz"), Column{.table = Table::Line,
                                                  .field = "trialbatchno",
                                                  .caption = "试加批号",
                                                  .value = NoteDescription::Value::Text,
                                                  .size = 50,
                                                  .written = NoteDescription::Written::Entry,
                                                  .editor = NoteDescription::Editor::Text,
                                                  .width = 14,
                                                  .printed = true});
    NoteDescription::useColumns(copy);
    const auto delivered = qScopeGuard([] { NoteDescription::useDeliveredColumns(); });

    auto w = open();
    auto *group = w->findChild<QGroupBox *>(QStringLiteral("GroupBox_Note"));
    auto *layout = qobject_cast<QGridLayout *>(group->layout());
    auto *qcBox = group->findChild<QLineEdit *>(QStringLiteral("Edit_trialqcno"));
    QVERIFY(qcBox);
    // The boxes stand where the header's layout rule puts them for the description as it is now: the new
    // box just after the box before it, then the remark, which reaches the right edge.
    const QList<const Column *> boxes = NoteDescription::entered(Table::Header);
    const NoteHeaderLayout::Layout places = NoteHeaderLayout::noteWindowPlaces();
    qsizetype qc = 0;
    while (qc < boxes.size() && boxes.at(qc)->field != QLatin1String("trialqcno"))
        ++qc;
    QVERIFY(qc > 0 && qc + 1 < boxes.size());
    QCOMPARE(boxes.at(qc + 1)->field, QStringLiteral("bz"));
    for (qsizetype i = 0; i < boxes.size(); ++i)
        QVERIFY2(placeOf(layout, group->findChild<QWidget *>(NoteDescription::boxName(*boxes.at(i))))
                     == places.boxes.at(i),
                 qPrintable(boxes.at(i)->field));
    auto follows = [](const NoteHeaderLayout::Place &a, const NoteHeaderLayout::Place &b) {
        return b.row > a.row || (b.row == a.row && b.column > a.column);
    };
    QVERIFY(follows(places.boxes.at(qc - 1), places.boxes.at(qc)));
    QVERIFY(follows(places.boxes.at(qc), places.boxes.at(qc + 1)));
    QCOMPARE(places.boxes.at(qc + 1).column + places.boxes.at(qc + 1).columns, NoteHeaderLayout::kGridColumns);
    QVERIFY(placeOf(layout, qcBox) == places.boxes.at(qc));
    QCOMPARE(w->lineGrid()->findColumn("trialbatchno") + 1, w->lineGrid()->findColumn("bz"));
    QVERIFY(w->listGrid()->findColumn("trialqcno") >= 0);
    QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("Search_trialqcno")));
    QVERIFY(NotePrintData::xsReportFields().contains("trialqcno"));
    QVERIFY(NoteHeaderRules::copiedHeaderFields().contains("trialqcno"));

    startNewNote(*w);
    qcBox->setFocus();
    type(w.get(), QStringLiteral("QC-2026-12-0001复检"));
    goToCell(*w, 0, "trialbatchno");
    type(w.get(), QStringLiteral("B20261214-07甲班"));
    press(w.get(), Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    const QString saved = m_fx->scalar("Select code From xsfh Where trialqcno Is Not Null").toString();
    QVERIFY(!saved.isEmpty());
    QCOMPARE(m_fx->scalar("Select trialqcno From xsfh Where code = ?", {saved}).toString(),
             QStringLiteral("QC-2026-12-0001复检"));
    QCOMPARE(m_fx->scalar("Select trialbatchno From xsfh_content Where mainform = ?", {saved}).toString(),
             QStringLiteral("B20261214-07甲班"));

    // The quick search finds the note by what its box holds. The clerk clicks into it: the window is
    // active again (the offscreen platform leaves the customer list's pop-up the active window).
    auto *search = w->findChild<QLineEdit *>(QStringLiteral("Search_trialqcno"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    search->setFocus();
    type(w.get(), QStringLiteral("0001复"));
    QCOMPARE(search->text(), QStringLiteral("0001复"));
    press(w.get(), Qt::Key_Return);
    QCOMPARE(w->Qry_Xsfh()->recordCount(), 1);
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), saved);
}

QTEST_MAIN(TestSaleXSDEntry)
#include "tst_salexsdentry.moc"
