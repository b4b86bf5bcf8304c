/*
 * Tests the pick lists kept in the Options table, each value filed under a type. PickLists::learn
 * stores a typed value once per type, and the TFrmOptions window browses, adds and removes those
 * values one type at a time. Each test builds its own TestFixture database, and the window tests
 * log in as admin first. Confirmation questions are answered ahead of time with queued
 * MessageService answers, and the shown message texts are then checked.
 */
#include "masterdata/FrmOptions.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/MessageService.h"
#include "shell/PickLists.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
// Types `text` into a line edit as the keyboard does (one key event carrying the text).
void typeText(QLineEdit *edit, const QString &text)
{
    // Key_unknown carries only text, so the line edit inserts exactly that text, as an input
    // method would. A matching release follows the press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}
} // namespace

class TestPickLists : public QObject
{
    Q_OBJECT

private slots:
    void learn_data();
    void learn();
    void windowTypesAndCommission();
    void windowSaveRules();
    void windowCloseWhileEditing();
};

void TestPickLists::learn_data()
{
    // `result` is a PickLists::Learned value cast to int. `rows` is how many rows with exactly
    // `value` under the type should exist afterwards.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rows");
    using L = PickLists::Learned;
    QTest::newRow("new value") << "台" << int(L::Added) << 1;
    QTest::newRow("known value") << "个" << int(L::Known) << 1;
    // A value that is nothing but spaces is refused as Blank and stores nothing.
    QTest::newRow("blank") << "   " << int(L::Blank) << 0;
    // Only all-blank text is refused. The row is counted by its exact text, so the leading spaces
    // must be stored as typed.
    QTest::newRow("leading blanks kept") << "  件" << int(L::Added) << 1;
    // The count query binds the value as a parameter, so the apostrophe needs no quoting here.
    QTest::newRow("apostrophe") << "O'Neil's" << int(L::Added) << 1;
}

void TestPickLists::learn()
{
    QFETCH(QString, value);
    QFETCH(int, result);
    QFETCH(int, rows);
    TestFixture f;
    QVERIFY(f.exec("Delete From Options Where A_Type = '测试'"));
    QVERIFY(f.exec("Insert Into Options (A_Type, A_Name) Values ('测试', '个')"));
    // Only the "known value" case keeps the seeded '个' row. Every other case starts with no row of
    // the type.
    if (value != "个")
        QVERIFY(f.exec("Delete From Options Where A_Type = '测试'"));
    QString error;
    QCOMPARE(int(PickLists::learn(f.db(), "测试", value, &error)), result);
    // Even a Blank result leaves the error text empty.
    QVERIFY(error.isEmpty());
    QCOMPARE(f.scalar("Select count(*) From Options Where A_Type = '测试' And A_Name = ?", {value}).toInt(), rows);
    // Learning again never adds a second row, and the stored text is the typed one.
    PickLists::learn(f.db(), "测试", value);
    QCOMPARE(f.scalar("Select count(*) From Options Where A_Type = '测试' And A_Name = ?", {value}).toInt(), rows);
    // A blank value has no row, so there is nothing to look for in values().
    if (rows)
        QVERIFY(PickLists::values(f.db(), "测试").contains(value));
}

void TestPickLists::windowTypesAndCommission()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmOptions w;
    w.show();
    // The window opens on the unit list, which the fixture is expected to fill with 7 values.
    QCOMPARE(w.currentType(), PickLists::kUnit);
    QCOMPARE(w.query()->recordCount(), 7);
    auto *points = w.findChild<QLineEdit *>("DBEdit_Points");
    // The points box is shown only for the salesman type. It is hidden again for payment below.
    QVERIFY(points->isHidden());
    QLabel *salesman = nullptr;
    // The shortcut label is found by its text. If several match, the last one wins.
    for (QLabel *l : w.findChildren<QLabel *>())
        if (l->text() == "[业务员]")
            salesman = l;
    QVERIFY(salesman);
    QTest::mouseClick(salesman, Qt::LeftButton);
    QCOMPARE(w.currentType(), PickLists::kSalesman);
    QVERIFY(!points->isHidden());
    w.chooseType(PickLists::kPayment);
    QVERIFY(points->isHidden());
    QCOMPARE(w.query()->recordCount(), 4);
    // A shortcut label does nothing while a row is being edited.
    QVERIFY(w.addNew());
    QTest::mouseClick(salesman, Qt::LeftButton);
    QCOMPARE(w.currentType(), PickLists::kPayment);
}

void TestPickLists::windowSaveRules()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmOptions w;
    w.show();
    auto *name = w.findChild<QLineEdit *>("DBEdit_Name");
    // The name box is read-only while browsing and writable only while a row is being edited.
    QVERIFY(name->isReadOnly());
    QVERIFY(w.addNew());
    QVERIFY(!name->isReadOnly());
    QVERIFY(!w.findChild<QAction *>("Action1")->isEnabled() && w.findChild<QAction *>("Action4")->isEnabled());
    typeText(name, "  ");
    // A name made only of spaces is refused with a message, and the row stays in editing.
    QVERIFY(!w.save());
    QCOMPARE(f.messages().texts().last(), QStringLiteral("名称不能为空！"));
    QVERIFY(w.isEditing());
    // typeText inserts at the cursor, so the blanks are cleared first.
    name->clear();
    typeText(name, "个"); // the window saves duplicates; only learning refuses them
    QVERIFY(w.save());
    QVERIFY(!w.isEditing() && name->isReadOnly());
    // Two rows show the fixture already holds a '个' unit and the window saved a second one.
    QCOMPARE(f.scalar("Select count(*) From Options Where A_Type = '单位' And A_Name = '个'").toInt(), 2);
    // The queued Yes answers the delete confirmation. removeRows then takes out the just-saved
    // row.
    f.messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(w.removeRows());
    QCOMPARE(f.scalar("Select count(*) From Options Where A_Type = '单位' And A_Name = '个'").toInt(), 1);
}

void TestPickLists::windowCloseWhileEditing()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmOptions w;
    w.show();
    QVERIFY(w.modify());
    // Cancel on the close question keeps the window open and still editing. No closes it without
    // saving.
    f.messages().queueAnswer(MessageService::Answer::Cancel);
    QVERIFY(!w.close());
    QVERIFY(w.isEditing());
    f.messages().queueAnswer(MessageService::Answer::No);
    QVERIFY(w.close());
    // Closing writes a log row whose A_ActLog names the window as "其他资料".
    QCOMPARE(f.scalar("Select A_ActLog From SysLog Order By A_ID Desc Limit 1").toString(), QStringLiteral("其他资料"));
}

QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
