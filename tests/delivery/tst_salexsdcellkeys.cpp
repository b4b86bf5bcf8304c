// The note window's line grid by keyboard, with a cell's editor open: the keys that edit text act on the
// typed text (Ctrl+A selects it, Home and End move in it, Ctrl+C/X/V copy and paste it), and the grid's
// Ctrl+A (追加一行) and the window's keys come back once the editor is closed.
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {
bool addFixtureData(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name, Flags) Values ('KH001', '华南五金建材批发有限公司东莞分公司', -1)")
           && f.exec("Insert Into ItemCode (code, name, spec, unit, tysj, cbj) Values "
                     "('CP001', 'PE给水管', 'DN160×7.7×4000', '根', 368.4500, 301.2750)");
}

// The note window under test: keys go to the widget holding its focus.
QPointer<QWidget> s_window;

QWidget *focused() { return s_window ? s_window->focusWidget() : nullptr; }

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *f = focused();
    QVERIFY(f);
    QTest::keyClick(f, key, mods);
    QCoreApplication::processEvents();
}

// A step of what the clerk does: text typed ("5") or a key by its name ("Ctrl+A", "Home").
void act(const QString &step)
{
    const QKeySequence key(step, QKeySequence::PortableText);
    if (step.size() > 1 && !key.isEmpty() && key[0].key() != Qt::Key_unknown) {
        press(Qt::Key(key[0].key()), key[0].keyboardModifiers());
        return;
    }
    // Key by key to whatever has the focus: the first key opens the cell's editor, the others go into it.
    for (const QChar c : step)
        QTest::keyClick(focused(), c.toLatin1());
}

int countColumn(DBGrid *g) { return g->logicalColumnAt(g->findColumn(QStringLiteral("countt"))); }
} // namespace

class TestSaleXSDCellKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editingKeysInTheQuantity_data();
    void editingKeysInTheQuantity();
    void gridCtrlAWithoutEditor();

private:
    std::unique_ptr<TestFixture> m_fx;
    // The note window, a new note for the customer with one line of PE给水管 and the cursor on its
    // quantity, the focus in the grid.
    std::unique_ptr<TFSaleXSD> newNoteOnQuantity();
};

void TestSaleXSDCellKeys::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(addFixtureData(*m_fx));
}

void TestSaleXSDCellKeys::cleanup() { m_fx.reset(); }

std::unique_ptr<TFSaleXSD> TestSaleXSDCellKeys::newNoteOnQuantity()
{
    auto w = std::make_unique<TFSaleXSD>();
    s_window = w.get();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the note window is not active");
    press(Qt::Key_F2);
    // The customer's name as an input method brings Chinese, a character at a time, then Enter.
    auto *customer = w->findChild<QComboBox *>("wwDBLookupCombo2");
    customer->setFocus();
    for (const QChar c : QStringLiteral("华南五金建材")) {
        QInputMethodEvent compose(QString(c), {});
        QApplication::sendEvent(focused(), &compose);
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(focused(), &commit);
    }
    QAbstractItemView *popup = LookupBox::matchPopup(customer);
    if (popup && popup->isVisible()) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    if (w->Qry_Xsfh()->value(QStringLiteral("clientcode")).toString() != QLatin1String("KH001"))
        qWarning("the customer was not taken");
    // The list of matches was a window of its own: the note window is the active one again.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the note window is not active");
    DBGrid *g = w->lineGrid();
    QAbstractItemModel *m = g->model();
    m->setData(m->index(0, g->logicalColumnAt(g->findColumn(QStringLiteral("itemcode")))), QStringLiteral("CP001"),
               Qt::EditRole);
    g->setFocus();
    g->setCurrentIndex(m->index(0, countColumn(g)));
    return w;
}

void TestSaleXSDCellKeys::editingKeysInTheQuantity_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown"); // the editor's text after the steps
    QTest::addColumn<double>("stored");
    QTest::newRow("Ctrl+A selects, the typed quantity replaces it")
        << QStringList{"5", "Ctrl+A", "12.5"} << "12.5" << 12.5;
    QTest::newRow("Home, then a digit in front") << QStringList{"25", "Home", "1"} << "125" << 125.0;
    QTest::newRow("Home, End, then a digit at the end") << QStringList{"25", "Home", "End", "0"} << "250" << 250.0;
    QTest::newRow("Shift+Home selects to the start") << QStringList{"38", "Shift+Home", "7"} << "7" << 7.0;
    QTest::newRow("copied and pasted at the end")
        << QStringList{"40", "Ctrl+A", "Ctrl+C", "End", "Ctrl+V"} << "4040" << 4040.0;
    QTest::newRow("cut and pasted after a digit")
        << QStringList{"40", "Ctrl+A", "Ctrl+X", "7", "Ctrl+V"} << "740" << 740.0;
}

void TestSaleXSDCellKeys::editingKeysInTheQuantity()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    auto w = newNoteOnQuantity();
    DBGrid *g = w->lineGrid();
    for (const QString &s : steps)
        act(s);
    auto *editor = qobject_cast<QLineEdit *>(focused());
    QVERIFY(editor);
    QVERIFY(g->isAncestorOf(editor));
    QCOMPARE(editor->text(), shown);
    // Still one line, the cursor on its quantity; no question of the window.
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QCOMPARE(g->currentIndex().column(), countColumn(g));
    QVERIFY(m_fx->messages().texts().isEmpty());
    press(Qt::Key_Return);
    press(Qt::Key_F6);
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select Count(*) From xsfh_content").toInt(), 1);
    QCOMPARE(m_fx->scalar("Select countt From xsfh_content Where itemcode = 'CP001'").toDouble(), stored);
    QVERIFY(qAbs(m_fx->scalar("Select money From xsfh_content").toDouble() - stored * 368.45) < 0.01);
}

// With no editor open Ctrl+A is the grid's 追加一行 again.
void TestSaleXSDCellKeys::gridCtrlAWithoutEditor()
{
    auto w = newNoteOnQuantity();
    DBGrid *g = w->lineGrid();
    act("6");
    press(Qt::Key_Return); // the editor closes, the cursor moves on in the line
    QCOMPARE(focused(), static_cast<QWidget *>(g));
    press(Qt::Key_A, Qt::ControlModifier);
    DataSet *lines = w->qry_xsfh_content();
    QVERIFY2(lines->recordCount() == 2, qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(lines->valueAt(0, QStringLiteral("countt")).toDouble(), 6.0);
    QCOMPARE(lines->valueAt(0, QStringLiteral("itemcode")).toString(), QStringLiteral("CP001"));
    QVERIFY(lines->valueAt(1, QStringLiteral("itemcode")).toString().isEmpty());
}

QTEST_MAIN(TestSaleXSDCellKeys)
#include "tst_salexsdcellkeys.moc"
