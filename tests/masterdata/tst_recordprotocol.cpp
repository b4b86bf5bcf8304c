#include "masterdata/FrmClient.h"
#include "masterdata/FrmOptions.h"
#include "masterdata/FrmProductType.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/FocusKeys.h"
#include "tests/common/TestFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

using Answer = MessageService::Answer;

namespace {

using FocusKeys::commitText;
using FocusKeys::press;

int exitLines(TestFixture &f) { return f.scalar("Select count(*) From SysLog Where A_Act = '退出'").toInt(); }

// The two kinds of record window: the customers frame (F-keys, numbered codes) and the categories list.
std::unique_ptr<RecordWindow> open(const QString &kind)
{
    std::unique_ptr<RecordWindow> w;
    if (kind == QLatin1String("customers"))
        w.reset(new TFrmClient);
    else if (kind == QLatin1String("options"))
        w.reset(new TFrmOptions);
    else
        w.reset(new TFrmProductType);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->activateWindow();
    return w;
}

// Starts a new row the way the clerk does and types its name into the box the window put the focus in.
void typeNewRow(const QString &kind, RecordWindow &w, const QString &name)
{
    if (kind == QLatin1String("customers")) {
        press(Qt::Key_F2);
        QVERIFY(w.isEditing());
        if (QApplication::focusWidget()->objectName() == QLatin1String("DB_code")) {
            QTest::keyClicks(QApplication::focusWidget(), "K9");
            press(Qt::Key_Return); // Enter moves on to the name
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("DB_name"));
    } else {
        QVERIFY(w.addNew());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("DBEdit_Name"));
    }
    commitText(name);
}

QString storedCount(const QString &kind, const QString &name)
{
    if (kind == QLatin1String("options"))
        return QStringLiteral("Select count(*) From Options Where A_Name = '%1'").arg(name);
    return kind == QLatin1String("customers")
               ? QStringLiteral("Select count(*) From Client Where name = '%1'").arg(name)
               : QStringLiteral("Select count(*) From tProductType Where A_Name = '%1'").arg(name);
}
} // namespace

class TestRecordProtocol : public QObject
{
    Q_OBJECT

private slots:
    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void enterMovesLikeTab_data();
    void enterMovesLikeTab();
    void windowKeysWinOverTheNameBox_data();
    void windowKeysWinOverTheNameBox();
    void escClosesOnlyTheOpenList();
};

void TestRecordProtocol::cancelAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("editing");
    QTest::newRow("cancel keeps the entry") << int(Answer::Cancel) << true;
    QTest::newRow("ok drops it") << int(Answer::Ok) << false;
}

// 撤销(F7) with typed edits asks before anything is dropped; nothing reaches the table either way.
void TestRecordProtocol::cancelAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, editing);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    auto w = open(QStringLiteral("customers"));
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    typeNewRow(QStringLiteral("customers"), *w, QStringLiteral("丁公司"));
    f.messages().clear();
    f.messages().queueAnswer(Answer(answer));
    press(Qt::Key_F7);
    QCOMPARE(f.messages().texts(), QStringList{"您确定要取消修改吗？"});
    QCOMPARE(w->isEditing(), editing);
    QCOMPARE(f.scalar(storedCount("customers", "丁公司")).toInt(), 0);
    if (editing) { // the entry is intact: F6 stores it
        press(Qt::Key_F6);
        QVERIFY(!w->isEditing());
        QCOMPARE(f.scalar(storedCount("customers", "丁公司")).toInt(), 1);
    }
}

void TestRecordProtocol::closeWhileEditing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("stored");
    for (const char *kind : {"customers", "categories"}) {
        QTest::addRow("%s: yes saves", kind) << kind << int(Answer::Yes) << true << 1;
        QTest::addRow("%s: no drops", kind) << kind << int(Answer::No) << true << 0;
        QTest::addRow("%s: cancel stays", kind) << kind << int(Answer::Cancel) << false << 0;
    }
}

// Esc in an editor closes the window: with edits it asks the close question once (the categories window
// used to ask twice after "取消", its close command being wired twice), and a closing window writes its
// exit line once.
void TestRecordProtocol::closeWhileEditing()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, stored);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    auto w = open(kind);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    typeNewRow(kind, *w, QStringLiteral("新行"));
    f.messages().clear();
    const int before = exitLines(f);
    f.messages().queueAnswer(Answer(answer));
    press(Qt::Key_Escape);
    QCOMPARE(f.messages().texts(), QStringList{"是否保存当前修改？"});
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(w->isEditing(), !closed);
    QCOMPARE(f.scalar(storedCount(kind, "新行")).toInt(), stored);
    QCOMPARE(exitLines(f) - before, closed ? 1 : 0);
}

void TestRecordProtocol::enterMovesLikeTab_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("customers") << "customers";
    QTest::newRow("categories") << "categories";
}

// Enter in a box goes where Tab goes and leaves the entry as it is.
void TestRecordProtocol::enterMovesLikeTab()
{
    QFETCH(QString, kind);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    auto w = open(kind);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    typeNewRow(kind, *w, QStringLiteral("戊"));
    QWidget *start = QApplication::focusWidget();
    press(Qt::Key_Tab);
    QWidget *byTab = QApplication::focusWidget();
    QVERIFY(byTab != start);
    start->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), byTab);
    QVERIFY(w->isEditing());
    QVERIFY(f.messages().texts().isEmpty());
}

void TestRecordProtocol::windowKeysWinOverTheNameBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("categories") << "categories";
    QTest::newRow("options") << "options";
}

// The window's keys are the window's while the name box has the focus: Ctrl+A is 新增 while browsing,
// Ctrl+Z 撤销 while editing (it asks, and the typed name is not undone by the box), Ctrl+S 存盘.
void TestRecordProtocol::windowKeysWinOverTheNameBox()
{
    QFETCH(QString, kind);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    auto w = open(kind);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *name = w->findChild<QLineEdit *>(QStringLiteral("DBEdit_Name"));
    QVERIFY(name);
    name->setFocus(); // a click into the box while browsing
    QVERIFY(!w->isEditing());
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w->isEditing());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
    const QString typed = QStringLiteral("华南地区五金机电设备专用包装材料类");
    commitText(typed);

    f.messages().clear();
    f.messages().queueAnswer(Answer::Cancel);
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.messages().texts(), QStringList{"您确定要取消修改吗？"});
    QVERIFY(w->isEditing());
    QCOMPARE(name->text(), typed);

    f.messages().queueAnswer(Answer::Ok);
    press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!w->isEditing());
    QCOMPARE(f.scalar(storedCount(kind, typed)).toInt(), 0);

    // Once more, kept with Ctrl+S from the same box.
    name->setFocus();
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w->isEditing());
    commitText(typed);
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w->isEditing());
    QCOMPARE(f.scalar(storedCount(kind, typed)).toInt(), 1);
}

// Esc in an open list of a box closes the list only; the next Esc is the window's close question.
void TestRecordProtocol::escClosesOnlyTheOpenList()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into Options (A_Type, A_Name) Values ('客户类型', '五金机电批发'), "
                   "('客户类型', '建材装饰零售')"));
    auto w = open(QStringLiteral("customers"));
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    typeNewRow(QStringLiteral("customers"), *w, QStringLiteral("广州市天河区华南五金机电设备批发商行"));
    auto *box = w->findChild<QComboBox *>(QStringLiteral("DB_ctype"));
    QVERIFY(box);
    box->setFocus();
    f.messages().clear();
    press(Qt::Key_Down, Qt::AltModifier);
    QVERIFY(box->view()->isVisible());
    QWidget *list = QApplication::activePopupWidget();
    QVERIFY(list);
    QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    QVERIFY(!box->view()->isVisible());
    QVERIFY(f.messages().texts().isEmpty());
    QVERIFY(w->isVisible() && w->isEditing());

    f.messages().queueAnswer(Answer::Cancel);
    press(Qt::Key_Escape);
    QCOMPARE(f.messages().texts(), QStringList{"是否保存当前修改？"});
    QVERIFY(w->isVisible() && w->isEditing());
}

QTEST_MAIN(TestRecordProtocol)
#include "tst_recordprotocol.moc"
