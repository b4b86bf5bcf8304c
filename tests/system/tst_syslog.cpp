/*
 * Tests the system log viewer and the rules behind it: the image index for each action, the
 * clipboard text of an entry, ordering and filtering in the grid, clearing and printing under a
 * user's rights, the detail window's navigation and copy button, and the viewer's placement over
 * the main window. Most cases build a TestFixture, log in, empty SysLog, add numbered entries with
 * addEntries, drive TFrmSysEvent through its Action methods, and check the texts the fixture's
 * message service recorded. Rights are given as a 32-character string of '1' with at most one
 * position set to '0'.
 */
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "system/LogPropertyWindow.h"
#include "system/SysEventWindow.h"
#include "system/SysLogRules.h"
#include "system/SystemWindows.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QtTest>

class TestSysLog : public QObject
{
    Q_OBJECT
private slots:
    void images_data();
    void images();
    void clipboardText();
    void order();
    void clearing_data();
    void clearing();
    void printing_data();
    void printing();
    void detailWindow();
    void opensCentred_data();
    void opensCentred();
};

namespace {
// Every entry gets the same timestamp; the first is "进入" and the rest "修改", each with A_ActLog
// "第i条", so later checks tell entries apart by their text and by the image index their type maps
// to.
void addEntries(TestFixture &fx, int n)
{
    for (int i = 1; i <= n; ++i)
        QVERIFY(fx.exec(QStringLiteral("insert into SysLog (A_Code, A_Name, A_Act, A_ActLog, A_ActDateTime) "
                                       "values ('u', '用户', ?, ?, '2026-12-14 09:00:00')"),
                        {i == 1 ? QStringLiteral("进入") : QStringLiteral("修改"), QStringLiteral("第%1条").arg(i)}));
}

// An ordinary user whose system-maintenance rights are `xtwh`.
bool loginUser(TestFixture &fx, const QString &xtwh)
{
    return fx.exec(
               QStringLiteral("insert into Employee (A_Code, A_Name, A_Flag, A_XTWH) values ('clerk', '文员', 0, ?)"),
               {xtwh})
           && fx.loginAs(QStringLiteral("clerk"));
}

// Position is 1-based: rightsWithout(15) is 32 '1' characters with index 14 set to '0'. A position
// outside 1..32 would index out of range.
QString rightsWithout(int position)
{
    QString s(32, QLatin1Char('1'));
    s[position - 1] = QLatin1Char('0');
    return s;
}
} // namespace

void TestSysLog::images_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<int>("index");
    QTest::newRow("进入") << "进入" << 40;
    QTest::newRow("退出") << "退出" << 41;
    QTest::newRow("删除") << "删除" << 44;
    QTest::newRow("打印") << "打印" << 9;
    QTest::newRow("导出") << "导出" << 8;
    QTest::newRow("导入") << "导入" << 7;
    QTest::newRow("审核") << "审核" << 42;
    QTest::newRow("反审") << "反审" << 43;
    QTest::newRow("修改") << "修改" << 39;
    QTest::newRow("新增") << "新增" << 39;
    // A trailing space gives 39, the same as 修改 and 新增, so the action must match exactly and is
    // not trimmed.
    QTest::newRow("not exact") << "进入 " << 39;
}

void TestSysLog::images()
{
    QFETCH(QString, act);
    QFETCH(int, index);
    QCOMPARE(SysLogRules::imageIndex(act), index);
}

void TestSysLog::clipboardText()
{
    const SysLogRules::Entry e{
        "2026-12-14 09:00:00", "进入", "admin", "系统管理员", "pc1", "10.0.0.1", "7", "送货开单"};
    // Labels are padded so the tabs line up, every line ends in CRLF, and the description follows
    // "描述:" on a line of its own.
    QCOMPARE(SysLogRules::clipboardText(e),
             QStringLiteral(
                 "    日期:\t2026-12-14 09:00:00\r\n    类型:\t进入\r\n用户编号:\tadmin\r\n用户名称:\t系统管理员\r\n"
                 "计 算 机:\tpc1\r\n  IP地址:\t10.0.0.1\r\n  日志ID:\t7\r\n    描述:\r\n送货开单\r\n"));
}

void TestSysLog::order()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    QVERIFY(fx.exec(QStringLiteral("delete from SysLog")));
    addEntries(fx, 3);
    TFrmSysEvent w;
    w.show();
    DataSet *q = w.query();
    QCOMPARE(q->recordCount(), 3);
    QCOMPARE(q->value(QStringLiteral("A_ActLog")).toString(), QStringLiteral("第3条"));
    // The newest entry is a "修改" one, so its Types value is the image index for that action.
    QCOMPARE(q->value(QStringLiteral("Types")).toInt(), 39);
    // The filter leaves only the row whose text is 第2条. Triggering an order action afterwards must
    // bring all three rows back.
    w.grid()->setRowFilter(
        [q](int row) { return q->valueAt(row, QStringLiteral("A_ActLog")) == QStringLiteral("第2条"); });
    QCOMPARE(w.grid()->rowCountShown(), 1);
    // The footer row leaves the titles and row numbers their room.
    QVERIFY(w.grid()->viewport()->geometry().top() >= w.grid()->horizontalHeader()->height());
    QVERIFY(w.grid()->viewport()->geometry().left() >= w.grid()->verticalHeader()->width());
    w.findChild<QAction *>("oldestFirst")->trigger();
    // A filter is dropped by every change of order.
    QCOMPARE(w.grid()->rowCountShown(), 3);
    QCOMPARE(q->value(QStringLiteral("A_ActLog")).toString(), QStringLiteral("第1条"));
    // Oldest first puts the single "进入" entry on top, which maps to index 40.
    QCOMPARE(q->value(QStringLiteral("Types")).toInt(), 40);
    w.findChild<QAction *>("newestFirst")->trigger();
    QCOMPARE(q->value(QStringLiteral("A_ActLog")).toString(), QStringLiteral("第3条"));
    w.close();
}

void TestSysLog::clearing_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("message");
    QTest::newRow("granted, yes") << true << true << 0 << "您确定要清空日志记录吗？";
    QTest::newRow("granted, no") << true << false << 2 << "您确定要清空日志记录吗？";
    QTest::newRow("refused") << false << true << 2 << "您没有该操作权限！";
}

void TestSysLog::clearing()
{
    QFETCH(bool, right);
    QFETCH(bool, yes);
    QFETCH(int, left);
    QFETCH(QString, message);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The granted user lacks only position 15 and the refused user only position 14. Clearing
    // therefore depends on position 14, and the first case shows that position 15 plays no part in
    // it.
    QVERIFY(loginUser(fx, right ? rightsWithout(15) : rightsWithout(14)));
    QVERIFY(fx.exec(QStringLiteral("delete from SysLog")));
    addEntries(fx, 2);
    TFrmSysEvent w;
    w.show();
    fx.messages().queueAnswer(yes ? MessageService::Answer::Yes : MessageService::Answer::No);
    w.Action1Execute();
    QCOMPARE(fx.messages().texts().last(), message);
    // The clearing itself writes nothing.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog")).toInt(), left);
    // The open query must agree with the table, so a granted clear with Yes also empties the grid.
    QCOMPARE(w.query()->recordCount(), left);
}

void TestSysLog::printing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("该打印样式不存在，请重新设置编号为“S001”的打印样式！");
    QTest::newRow("print, refused") << "print" << false << 2 << "您没有该操作权限！";
    QTest::newRow("preview, refused") << "preview" << false << 2 << "您没有该操作权限！";
    QTest::newRow("print, empty") << "print" << true << 0 << "表记录为空，操作无效！";
    QTest::newRow("preview, empty") << "preview" << true << 0 << "表记录为空，操作无效！";
    QTest::newRow("print") << "print" << true << 2 << missing;
    // Design is run without position 15 and on an empty table, yet it still reaches the
    // missing-layout message: neither the print right nor the empty-table check applies to it.
    QTest::newRow("design without the right, empty") << "design" << false << 0 << missing;
}

void TestSysLog::printing()
{
    QFETCH(QString, action);
    QFETCH(bool, right);
    QFETCH(int, rows);
    QFETCH(QString, message);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // Printing and preview are refused when position 15 is '0'. The granted user holds every
    // right.
    QVERIFY(loginUser(fx, right ? QString(32, QLatin1Char('1')) : rightsWithout(15)));
    QVERIFY(fx.exec(QStringLiteral("delete from SysLog")));
    addEntries(fx, rows);
    // With the layout rows cleared, a print with rows reaches the message that layout S001 is
    // missing.
    QVERIFY(ListLayoutRows::clear(fx));
    TFrmSysEvent w;
    w.show();
    if (action == QLatin1String("print"))
        w.Action5Execute();
    else if (action == QLatin1String("preview"))
        w.Action2Execute();
    else
        w.Action3Execute();
    // Each action shows exactly one message box, whichever check stops it.
    QCOMPARE(fx.messages().boxes().size(), 1);
    // A missing layout is said plainly.
    QVERIFY2(fx.messages().texts().last().contains(message), qPrintable(fx.messages().texts().last()));
}

void TestSysLog::detailWindow()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.loginAdmin());
    QVERIFY(fx.exec(QStringLiteral("delete from SysLog")));
    addEntries(fx, 3);
    TFrmSysEvent w;
    w.show();
    // After moveTo(3) the grid's current row is the oldest entry, and the detail window opens on
    // that row.
    QVERIFY(w.moveTo(3)); // last shown: the oldest entry
    TFrmLogProperty d(&w);
    QCOMPARE(d.findChild<QLineEdit *>("DBEdit2")->text(), QStringLiteral("进入"));
    d.next(); // F3 on the last entry stays on it
    QCOMPARE(d.findChild<QPlainTextEdit *>("DBMemo1")->toPlainText(), QStringLiteral("第1条"));
    d.prior();
    QCOMPARE(d.findChild<QPlainTextEdit *>("DBMemo1")->toPlainText(), QStringLiteral("第2条"));
    // Stepping in the detail window moves the grid's current row with it.
    QCOMPARE(w.query()->value(QStringLiteral("A_ActLog")).toString(), QStringLiteral("第2条"));
    // Copies the current entry in the clipboardText format and confirms with a message.
    d.BitBtn3Click();
    QVERIFY(QApplication::clipboard()->text().startsWith(
        QStringLiteral("    日期:\t2026-12-14 09:00:00\r\n    类型:\t修改")));
    QCOMPARE(fx.messages().texts().last(), QStringLiteral("属性已经复制到剪贴板！"));
}

void TestSysLog::opensCentred_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("over a maximised main window") << true;
    QTest::newRow("over a main window moved aside") << false;
}

void TestSysLog::opensCentred()
{
    QFETCH(bool, maximised);
    TestFixture fx;
    QVERIFY(fx.loginAdmin());
    TFMain main;
    if (maximised) {
        main.showMaximized();
    } else {
        // A placed, non-maximised main window checks that centring follows the main window rather
        // than the screen.
        main.setGeometry(60, 40, 1200, 760);
        main.show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    System::registerWindows(main);
    main.action("Act_SysLog")->trigger();
    auto *viewer = main.findChild<TFrmSysEvent *>();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    const QPoint offset = viewer->frameGeometry().center() - main.frameGeometry().center();
    // Allows a few pixels of rounding between the two frame centres.
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    // The viewer must not be left at the screen's default top-left position.
    QVERIFY(viewer->frameGeometry().topLeft() != main.screen()->availableGeometry().topLeft());
    delete viewer;
}

QTEST_MAIN(TestSysLog)
#include "tst_syslog.moc"
