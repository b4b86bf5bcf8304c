/*
 * Checks the main window's static action table against its menus, tool bar, rights and feature
 * switches. Each `_data` slot fills rows that its paired slot reads back through QFETCH. Actions
 * are looked up by name with find(). tableRows compares single fields. layoutNamesExist checks
 * that every name used by the rights, menus and tool bar resolves to a table entry. rights builds
 * a LoginContext from three right strings and a super-user flag, then compares hiddenByRights with
 * Rights::actionVisibility; featureSwitches asks featureOn about one action, one setting text and
 * the super-user flag.
 */
#include "shell/LoginContext.h"
#include "shell/MainActions.h"
#include "shell/RightsTree.h"

#include <QKeySequence>
#include <QtTest>

using namespace MainActions;

namespace {
// Builds a right string of `length` '0' characters with a '1' at each 1-based position in `ones`;
// for example only(5, {2, 4}) gives "01010".
QString only(int length, QList<int> ones)
{
    QString s(length, QLatin1Char('0'));
    for (int p : ones)
        s[p - 1] = QLatin1Char('1');
    return s;
}
// Every group hiddenByRights can tidy away, in the order it reports them; rows where no governed
// action survives expect exactly this list, because the comparison is order-sensitive.
const QStringList kAllGroups = {"SepSystem2",  "ToolButton4", "SepSystem3",   "ToolButton13", "MenuBaseData",
                                "ToolButton7", "MenuSales",   "ToolButton10", "MenuReports"};
} // namespace

class TestMainActions : public QObject
{
    Q_OBJECT
private slots:
    void tableRows_data();
    void tableRows();
    void layoutNamesExist();
    void rights_data();
    void rights();
    void featureSwitches_data();
    void featureSwitches();
};

// Opening is carried as an int, so the enum can travel in a QTest column.
void TestMainActions::tableRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<bool>("log");
    QTest::addColumn<bool>("title");
    QTest::addColumn<int>("opening");
    QTest::addColumn<QString>("shortcut");
    // The three opening kinds as ints, matching the column type.
    const int M = int(Opening::Modal), S = int(Opening::Single), H = int(Opening::Handler);
    QTest::newRow("CoInfo") << "Act_CoInfo"
                            << "公司信息(&Z)" << true << false << M << "";
    QTest::newRow("SysLog single") << "Act_SysLog"
                                   << "系统日志查询(&P)" << true << false << S << "";
    QTest::newRow("ChangePWD not logged") << "Act_ChangePWD"
                                          << "更改密码(&Y)" << false << false << M << "";
    QTest::newRow("UserRight") << "Act_UserRight"
                               << "用户授权(&W)" << true << false << S << "";
    QTest::newRow("Compression") << "Act_Compression"
                                 << "压缩整理数据库(&T)" << false << false << H << "";
    // Shortcuts are written in portable text, which tableRows parses to prove the key name is
    // real.
    QTest::newRow("Exit on Esc") << "Act_Exit"
                                 << "退出系统(&R)" << false << false << H << "Esc";
    QTest::newRow("Class titled") << "Act_Class"
                                  << "产品类别(&Z)" << true << true << M << "";
    QTest::newRow("Client titled") << "Act_Client"
                                   << "客户资料(&X)" << true << true << M << "";
    QTest::newRow("BaseSMS") << "Act_BaseSMS"
                             << "短信常用短语(&V)" << true << false << M << "";
    QTest::newRow("Sales titled") << "Act_Sales"
                                  << "送货开单(&Z)" << true << true << M << "";
    QTest::newRow("BatchBack no rights") << "Act_BatchBack"
                                         << "批量签回(&U)" << true << false << M << "";
    QTest::newRow("SalesParam titled") << "Act_SalesParam"
                                       << "送货单参数设置(&Y)" << true << true << M << "";
    QTest::newRow("SMSSendQuery") << "Act_SMSSendQuery"
                                  << "短信发送查询(&V)" << true << false << M << "";
    QTest::newRow("SaleReport titled") << "Act_SaleReport"
                                       << "送货报表(&Z)" << true << true << M << "";
    QTest::newRow("Screencap") << "Act_Screencap"
                               << "快速截图(&W)" << false << false << H << "Ctrl+Alt+Q";
    QTest::newRow("Lock") << "Act_Lock"
                          << "系统锁屏(&P)" << false << false << H << "Ctrl+Alt+L";
    QTest::newRow("Excel") << "Act_Excel"
                           << "O&ffice Excel" << false << false << H << "";
}

void TestMainActions::tableRows()
{
    QFETCH(QString, name);
    QFETCH(QString, menuText);
    QFETCH(bool, log);
    QFETCH(bool, title);
    QFETCH(int, opening);
    QFETCH(QString, shortcut);
    const ActionInfo *a = find(name);
    QVERIFY(a);
    QCOMPARE(a->menuText, menuText);
    QCOMPARE(a->log, log);
    QCOMPARE(a->title, title);
    QCOMPARE(int(a->opening), opening);
    QCOMPARE(a->shortcut, shortcut);
    // An empty shortcut passes; a non-empty one must parse to a non-empty key sequence, so a
    // misspelt key name fails here.
    QVERIFY(shortcut.isEmpty() || !QKeySequence::fromString(shortcut, QKeySequence::PortableText).isEmpty());
}

void TestMainActions::layoutNamesExist()
{
    QSet<QString> names;
    for (const ActionInfo &a : table()) {
        // Names must be unique, or find() could return the wrong row for a duplicate.
        QVERIFY2(!names.contains(a.name), qPrintable(a.name));
        names.insert(a.name);
    }
    // The rights table stores action names as Latin-1 C strings, so they are converted before
    // lookup and printed raw on failure.
    for (const Rights::ActionRight &r : Rights::actionRights())
        QVERIFY2(find(QString::fromLatin1(r.action)), r.action);
    // A menu or tool-bar item is accepted if it is either a separator or an action in the table.
    for (const MenuInfo &m : menus())
        for (const QString &item : m.items)
            QVERIFY2(isSeparator(item) || find(item), qPrintable(item));
    for (const QString &item : toolBar())
        QVERIFY2(isSeparator(item) || find(item), qPrintable(item));
    // Six menus, and nineteen tool-bar items counting separators.
    QCOMPARE(menus().size(), 6);
    QCOMPARE(toolBar().size(), 19);
    // The tool bar can carry a shorter caption than the menu text.
    QCOMPARE(toolBarCaption("Act_Compression"), QStringLiteral("压缩整理"));
}

void TestMainActions::rights_data()
{
    // The three right strings are 32, 32 and 24 characters long when fully granted.
    QTest::addColumn<QString>("xtwh");
    QTest::addColumn<QString>("jcsj");
    QTest::addColumn<QString>("xsgl");
    QTest::addColumn<bool>("superUser");
    QTest::addColumn<QStringList>("visible"); // actions with a position that stay visible
    QTest::addColumn<QStringList>("tidied");

    // Every action that some right governs; rows where everything is shown expect this list.
    QStringList all;
    for (const Rights::ActionRight &r : Rights::actionRights())
        all << QString::fromLatin1(r.action);

    // A super user sees every governed action even with empty strings, and nothing is tidied.
    QTest::newRow("super user, empty strings") << ""
                                               << ""
                                               << "" << true << all << QStringList{};
    QTest::newRow("empty strings") << ""
                                   << ""
                                   << "" << false << QStringList{} << kAllGroups;
    QTest::newRow("everything granted") << QString(32, '1') << QString(32, '1') << QString(24, '1') << false << all
                                        << QStringList{};
    // Positions past the end of a short string count as not granted: only CoInfo, SysSet and
    // PrintStyle fall within the first ten characters. With CoInfo visible, ToolButton4 stays.
    QTest::newRow("length 10 does not reach 13")
        << QString(10, '1') << ""
        << "" << false << QStringList{"Act_CoInfo", "Act_SysSet", "Act_PrintStyle"}
        << QStringList{"SepSystem2",  "SepSystem3", "ToolButton13", "MenuBaseData",
                       "ToolButton7", "MenuSales",  "ToolButton10", "MenuReports"};
    // Granting one action keeps the separators that border it: here SepSystem2 and ToolButton4
    // leave the tidied list.
    QTest::newRow("only change password") << only(32, {17}) << ""
                                          << "" << false << QStringList{"Act_ChangePWD"}
                                          << QStringList{"SepSystem3", "ToolButton13", "MenuBaseData", "ToolButton7",
                                                         "MenuSales",  "ToolButton10", "MenuReports"};
    QTest::newRow("only company info keeps its tool separator")
        << only(32, {3}) << ""
        << "" << false << QStringList{"Act_CoInfo"}
        << QStringList{"SepSystem2",  "SepSystem3", "ToolButton13", "MenuBaseData",
                       "ToolButton7", "MenuSales",  "ToolButton10", "MenuReports"};
    // Position 32 of the first string grants compaction; SepSystem3 and ToolButton13 stay beside
    // it.
    QTest::newRow("only compaction") << only(32, {32}) << ""
                                     << "" << false << QStringList{"Act_Compression"}
                                     << QStringList{"SepSystem2", "ToolButton4",  "MenuBaseData", "ToolButton7",
                                                    "MenuSales",  "ToolButton10", "MenuReports"};
    // Position 22 of the second string grants Options. That alone keeps the base-data menu
    // visible.
    QTest::newRow("only other lists keeps base data menu")
        << "" << only(32, {22}) << "" << false << QStringList{"Act_Options"}
        << QStringList{"SepSystem2",  "ToolButton4", "SepSystem3",   "ToolButton13",
                       "ToolButton7", "MenuSales",   "ToolButton10", "MenuReports"};
    // Position 24 of the third string grants the sales report, so MenuReports and ToolButton10
    // stay.
    QTest::newRow("only the report") << ""
                                     << "" << only(24, {24}) << false << QStringList{"Act_SaleReport"}
                                     << QStringList{"SepSystem2",   "ToolButton4", "SepSystem3", "ToolButton13",
                                                    "MenuBaseData", "ToolButton7", "MenuSales"};
    QTest::newRow("only the SMS log") << ""
                                      << "" << only(24, {19}) << false << QStringList{"Act_SMSSendQuery"}
                                      << QStringList{"SepSystem2",   "ToolButton4", "SepSystem3",   "ToolButton13",
                                                     "MenuBaseData", "ToolButton7", "ToolButton10", "MenuReports"};
    // These positions grant no action in any string: the result is the same as with empty strings.
    QTest::newRow("module nodes alone grant nothing") << only(32, {1, 2, 5, 7}) << only(32, {1, 2, 7, 14})
                                                      << only(24, {1, 2, 23}) << false << QStringList{} << kAllGroups;
    // Only the character '1' grants a right: 'Y', a blank and '2' all count as refused.
    QTest::newRow("other characters are not granted")
        << QString(32, 'Y') << QString(32, ' ') << QString(24, '2') << false << QStringList{} << kAllGroups;
}

void TestMainActions::rights()
{
    QFETCH(QString, xtwh);
    QFETCH(QString, jcsj);
    QFETCH(QString, xsgl);
    QFETCH(bool, superUser);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, tidied);

    LoginContext ctx;
    ctx.CurRightXTWH = xtwh;
    ctx.CurRightJCSJ = jcsj;
    ctx.CurRightXSGL = xsgl;
    ctx.IsSuperUser = superUser;
    const Hidden hidden = hiddenByRights(ctx);
    for (const ActionInfo &a : table()) {
        // An action no right governs must always show; a governed one shows only if the row lists
        // it as visible.
        const bool governed = Rights::actionVisibility(ctx).contains(a.name);
        const bool shouldShow = !governed || visible.contains(a.name);
        // For each action, exactly one holds: it is in the hidden set, or it should show.
        QVERIFY2(hidden.actions.contains(a.name) != shouldShow, qPrintable(a.name));
    }
    // Groups are compared as an ordered list, not as a set.
    QCOMPARE(hidden.groups, tidied);
}

void TestMainActions::featureSwitches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("superUser");
    QTest::addColumn<bool>("on");
    // Only an upper-case "Y" switches batch sign-back on; "N" and "y" leave it off.
    QTest::newRow("batch sign-back off") << "Act_BatchBack"
                                         << "N" << false << false;
    QTest::newRow("batch sign-back lower-case y") << "Act_BatchBack"
                                                  << "y" << false << false;
    QTest::newRow("batch sign-back on") << "Act_BatchBack"
                                        << "Y" << false << true;
    // For a super user, featureOn returns true whatever the setting text says.
    QTest::newRow("super user ignores the row") << "Act_BatchBack"
                                                << "N" << true << true;
    // An empty setting counts as off.
    QTest::newRow("system init off") << "Act_SysInit"
                                     << "" << false << false;
    QTest::newRow("log viewer off") << "Act_SysLog"
                                    << "N" << false << false;
    QTest::newRow("layouts off") << "Act_PrintStyle"
                                 << "N" << false << false;
    QTest::newRow("compaction off") << "Act_Compression"
                                    << "N" << false << false;
    // An action without a switch stays on even when the setting says "N".
    QTest::newRow("no switch") << "Act_Sales"
                               << "N" << false << true;
}

void TestMainActions::featureSwitches()
{
    QFETCH(QString, name);
    QFETCH(QString, row);
    QFETCH(bool, superUser);
    QFETCH(bool, on);
    const ActionInfo *a = find(name);
    QVERIFY(a);
    QCOMPARE(featureOn(*a, row, superUser), on);
}

QTEST_GUILESS_MAIN(TestMainActions)
#include "tst_mainactions.moc"
