// Windows other than the note window save what was typed last, with the focus still in the box or the
// cell editor still open: master data, quotations, the system settings and the users.
#include "masterdata/FrmClient.h"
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
QWidget *focused(QWidget *window)
{
    QWidget *w = window->window()->focusWidget();
    return w ? w : window;
}

// Latin text as key presses into the focused widget, other text as the input method's commit string.
void type(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused(window), c.toLatin1());
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(focused(window), &e);
        }
    }
}

bool activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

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
    void settingsGridCell();

private:
    std::unique_ptr<TestFixture> m_fx;
};

void TestTypedSave::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(m_fx->exec("Insert Into Client (code, name, tel, Flags) Values ('K1', '甲公司', '1', -1)"));
    QVERIFY(m_fx->exec("Insert Into ItemCode (code, name) Values ('P1', '螺丝')"));
    QVERIFY(m_fx->exec("Insert Into tQuotation (fCCode, fCName, fPCode, fPName, fPrice) "
                       "Values ('K1', '甲公司', 'P1', '螺丝', 5)"));
}

void TestTypedSave::cleanup() { m_fx.reset(); }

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
    QTest::keyClick(focused(&w), Qt::Key_F3);
    QVERIFY(w.isEditing());
    w.editor(field)->setFocus();
    QTest::keyClick(focused(&w), Qt::Key_End);
    type(&w, typed);
    if (byButton)
        QTest::mouseClick(buttonFor(&w, w.command("Act_ok")), Qt::LeftButton);
    else
        QTest::keyClick(focused(&w), Qt::Key_F6);
    QVERIFY2(!w.isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    QCOMPARE(m_fx->scalar("Select " + field + " From Client Where code = 'K1'").toString(), expected);
}

void TestTypedSave::quotationPrice()
{
    TFrmClient w;
    QVERIFY(activate(&w));
    QVERIFY(w.list()->locate("code", "K1"));
    QuotationPage *page = w.quotations();
    for (QTabWidget *tabs : w.findChildren<QTabWidget *>())
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    page->load();
    QVERIFY(page->modify());
    DBGrid *g = page->grid();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->logicalColumnAt(g->findColumn("fPrice"))));
    type(&w, "6.5");
    QVERIFY(page->save()); // the page's 保存, with the price cell's editor still open
    QCOMPARE(m_fx->scalar("Select fPrice From tQuotation").toDouble(), 6.5);
}

void TestTypedSave::settingsGridCell()
{
    TFrmSysInfo w;
    QVERIFY(activate(&w));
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
    QCOMPARE(m_fx->scalar("Select fNameB From tSysField Where fCode = '002'").toString().right(1),
             QStringLiteral("甲"));
}

QTEST_MAIN(TestTypedSave)
#include "tst_typedsave.moc"
