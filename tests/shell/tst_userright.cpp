/*
 * Checks the rights-tree rules of RightsTreeState and the TFrmUserRight window built on them. The
 * data-driven cases drive a RightsTreeState through load, setChecked, click and setAll, then
 * compare the 0/1 string from save against one built by ones(), whose positions are 1-based node
 * numbers. The window cases share WindowFixture, which logs in as administrator and inserts the
 * users "full", "short" and "new" before a window is made; strings() reads the stored strings
 * back. Message boxes are answered by queueing an answer on the fixture's MessageService before
 * the call that asks, and their texts are compared afterwards.
 */
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/MessageService.h"
#include "shell/MainActions.h"
#include "shell/OperationLog.h"
#include "shell/RightsTree.h"
#include "shell/RightsTreeState.h"
#include "shell/UserRight.h"
#include "shell/UserRules.h"
#include "shell/WindowOpener.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using Rights::Tree;
// Lets Rights::Tree serve as a QTest data column, so the _data functions can hand a tree to
// QFETCH.
Q_DECLARE_METATYPE(Rights::Tree)

// The rights trees' check rules and their strings, then the window over them.
class TestUserRight : public QObject
{
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void loadAndSave_data();
    void loadAndSave();
    void shortStringNeverKeepsThePreviousUser();
    void partlyCheckedNodesShowAndSaveAsGranted();
    void everyReadRuleFindsItsModulesReadNode();
    void checkAllAndClearAll();

    // The window.
    void windowListsUsersAndLoadsTheirStrings();
    void clickSaveAndSwitchingBlocked();
    void checkAllSavesOnlyOnes();
    void discardReloads();
    void closeWhileModified_data();
    void closeWhileModified();
    void closeWithNoUserListed();
    void modulesChooseThePage();
    void clicksOnTheListsSwitch();
};

// A string of the tree's length with "1" at the given positions.
static QString ones(Tree tree, const QList<int> &positions)
{
    // Position p sets index p - 1, so callers pass positions from 1 to nodeCount(tree); for
    // example, ones(X, {1, 3}) starts "101" and is zero up to the tree's node count.
    QString s(Rights::nodeCount(tree), QLatin1Char('0'));
    for (int p : positions)
        s[p - 1] = QLatin1Char('1');
    return s;
}

// Inclusive at both ends: range(12, 24) holds the 13 numbers 12 to 24, and from > to gives an
// empty list.
static QList<int> range(int from, int to)
{
    QList<int> out;
    for (int k = from; k <= to; ++k)
        out.append(k);
    return out;
}

void TestUserRight::clicks_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("steps"); // +pos checks the node, -pos unchecks it
    QTest::addColumn<QString>("expected");

    // Short names for the three trees; every position below is a node number within the tree named
    // in its row.
    const Tree X = Tree::XTWH, J = Tree::JCSJ, S = Tree::XSGL;
    // The 用户管理 module fully granted: root 1, module 18 and its nodes 19 to 22.
    const QString userModule = ones(X, {1, 18, 19, 20, 21, 22});

    // An operation brings its module's "只读" along.
    QTest::newRow("用户管理 删除") << X << QString() << QList<int>{22} << ones(X, {1, 18, 19, 22});
    QTest::newRow("用户管理 新增") << X << QString() << QList<int>{20} << ones(X, {1, 18, 19, 20});
    QTest::newRow("打印样式设计 删除") << X << QString() << QList<int>{11} << ones(X, {1, 7, 8, 11});
    QTest::newRow("系统日志查询 打印") << X << QString() << QList<int>{15} << ones(X, {1, 12, 13, 15});
    QTest::newRow("公司信息 编辑") << X << QString() << QList<int>{4} << ones(X, {1, 2, 3, 4});
    QTest::newRow("产品资料 设计") << J << QString() << QList<int>{13} << ones(J, {1, 7, 8, 13});
    QTest::newRow("客户资料 打印") << J << QString() << QList<int>{19} << ones(J, {1, 14, 15, 19});
    QTest::newRow("短信常用短语 编辑") << J << QString() << QList<int>{29} << ones(J, {1, 26, 27, 29});
    QTest::newRow("其他资料 删除") << J << QString() << QList<int>{25} << ones(J, {1, 21, 22, 25});
    QTest::newRow("送货开单 批处理") << S << QString() << QList<int>{11} << ones(S, {1, 2, 3, 11});
    QTest::newRow("送货开单 签回") << S << QString() << QList<int>{8} << ones(S, {1, 2, 3, 8});
    QTest::newRow("短信发送查询 设计") << S << QString() << QList<int>{22} << ones(S, {1, 18, 19, 22});
    // "只读" and "执行" alone carry no rule.
    QTest::newRow("只读 alone") << X << QString() << QList<int>{19} << ones(X, {1, 18, 19});
    // Node 6 is 执行 under module 5, and checking it adds only the module and root marks.
    QTest::newRow("执行 alone") << X << QString() << QList<int>{6} << ones(X, {1, 5, 6});
    // Unchecking 执行 at 6 also drops module 5, since nothing under it stays checked, while 16 and
    // 17 keep the root set.
    QTest::newRow("执行 off") << X << ones(X, {1, 5, 6, 16, 17}) << QList<int>{-6} << ones(X, {1, 16, 17});
    // Unchecking "只读" takes every operation of the module with it, and nothing else.
    QTest::newRow("用户管理 只读 off") << X << ones(X, {1, 18, 19, 20, 21, 22, 23, 24}) << QList<int>{-19}
                                       << ones(X, {1, 23, 24});
    // With 公司信息 the only granted module, unchecking its 只读 at 3 leaves nothing at all, so even
    // root 1 saves as 0 across all 32 nodes.
    QTest::newRow("公司信息 只读 off") << X << ones(X, {1, 2, 3, 4}) << QList<int>{-3} << QString(32, QLatin1Char('0'));
    // In XSGL, 送货开单 spans 2 to 11, so unchecking its 只读 at 3 clears 2 to 11 and leaves root 1 and
    // 12 to 24.
    QTest::newRow("送货开单 只读 off") << S << ones(S, range(1, 24)) << QList<int>{-3}
                                       << ones(S, QList<int>{1} + range(12, 24));
    // Unchecking another operation leaves "只读".
    QTest::newRow("用户管理 新增 off") << X << userModule << QList<int>{-20} << ones(X, {1, 18, 19, 21, 22});
    // Module and root nodes cascade.
    QTest::newRow("module on") << X << QString() << QList<int>{18} << userModule;
    // Unchecking module 18 clears 18 to 22, leaving 16, 17 and the root.
    QTest::newRow("module off") << X << ones(X, {1, 16, 17, 18, 19, 20, 21, 22}) << QList<int>{-18}
                                << ones(X, {1, 16, 17});
    // Root on sets all 32 JCSJ nodes; root off clears all 24 XSGL nodes.
    QTest::newRow("root on") << J << QString() << QList<int>{1} << ones(J, range(1, 32));
    QTest::newRow("root off") << S << ones(S, range(1, 24)) << QList<int>{-1} << ones(S, {});
    // A sequence: grant, take the read right away, grant again.
    QTest::newRow("sequence") << X << QString() << QList<int>{21, -19, 22} << ones(X, {1, 18, 19, 22});
}

// setChecked takes a 1-based position and the wanted state, and must return true for each in-range
// step; the cascade is judged only through save().
void TestUserRight::clicks()
{
    QFETCH(Tree, tree);
    QFETCH(QString, start);
    QFETCH(QList<int>, steps);
    QFETCH(QString, expected);
    RightsTreeState st(tree);
    st.load(start);
    for (int step : steps)
        QVERIFY(st.setChecked(qAbs(step), step > 0));
    QCOMPARE(st.save(), expected);
}

// Each row pairs a stored string with what save() gives after load(); loadAndSave also reloads
// that result to check that it stays the same.
void TestUserRight::loadAndSave_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    const Tree X = Tree::XTWH, J = Tree::JCSJ, S = Tree::XSGL;
    QTest::newRow("empty") << X << QString() << ones(X, {});
    QTest::newRow("all granted") << J << ones(J, range(1, 32)) << ones(J, range(1, 32));
    QTest::newRow("full, mixed") << S << ones(S, {1, 2, 3, 4, 7, 18, 19, 21}) << ones(S, {1, 2, 3, 4, 7, 18, 19, 21});
    // Short strings: the nodes past the end are not granted.
    QTest::newRow("short") << X << QStringLiteral("1111") << ones(X, {1, 2, 3, 4});
    // "11" marks only the root and module 2 with none of its operations, so both fall away, as
    // with a stray module mark.
    QTest::newRow("short, module only") << X << QStringLiteral("11") << ones(X, {});
    // Nodes 1 to 7 are marked, but 7 is the 产品资料 module with no child marked, so 7 drops while 1
    // to 6 stay.
    QTest::newRow("short, cut in a module") << J << QStringLiteral("1111111") << ones(J, {1, 2, 3, 4, 5, 6});
    // Anything but "1" is not granted; a string longer than the tree is cut to it.
    QTest::newRow("odd characters") << X << QStringLiteral("1121x1") << ones(X, {1, 2, 4, 5, 6});
    QTest::newRow("too long") << S << QString(40, QLatin1Char('1')) << ones(S, range(1, 24));
    // A module marked "1" without any operation is not a right of its own.
    QTest::newRow("stray module mark") << X << ones(X, {1, 18}) << ones(X, {});
}

void TestUserRight::loadAndSave()
{
    QFETCH(Tree, tree);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    RightsTreeState st(tree);
    st.load(stored);
    QCOMPARE(st.save(), shown);
    // The saved string always has exactly one character per node, whether the stored one was
    // short, empty or too long.
    QCOMPARE(st.save().size(), Rights::nodeCount(tree));
    // What the window writes reads back unchanged.
    RightsTreeState again(tree);
    again.load(st.save());
    QCOMPARE(again.save(), shown);
}

// Each load replaces the whole state: after a full string, "1111" must leave 5 to 32 unchecked,
// and an empty string must clear every node.
void TestUserRight::shortStringNeverKeepsThePreviousUser()
{
    RightsTreeState st(Tree::XTWH);
    st.load(ones(Tree::XTWH, range(1, 32)));
    st.load(QStringLiteral("1111"));
    QCOMPARE(st.save(), ones(Tree::XTWH, {1, 2, 3, 4}));
    st.load(QString());
    QCOMPARE(st.save(), ones(Tree::XTWH, {}));
}

void TestUserRight::partlyCheckedNodesShowAndSaveAsGranted()
{
    RightsTreeState st(Tree::JCSJ);
    // Module 7 and root 1 are then partly checked, and save() writes them as 1, so nodes 1, 7, 8
    // and 9 are set in the first 13 characters.
    st.setChecked(9, true); // 产品资料 新增 (and 只读)
    QCOMPARE(st.state(1), Qt::PartiallyChecked);
    QCOMPARE(st.state(7), Qt::PartiallyChecked);
    QCOMPARE(st.state(8), Qt::Checked);
    QCOMPARE(st.state(10), Qt::Unchecked);
    QCOMPARE(st.save().left(13), QStringLiteral("1000001110000"));
    // A click on a partly checked module checks the whole module.
    QVERIFY(st.click(7));
    QCOMPARE(st.state(7), Qt::Checked);
    QCOMPARE(st.save().mid(6, 7), QStringLiteral("1111111"));
    // A second click on the now fully checked module unchecks all of it, and with nothing left the
    // root turns unchecked.
    QVERIFY(st.click(7));
    QCOMPARE(st.state(1), Qt::Unchecked);
    // Positions outside 1 to the node count are refused with false; 0 and 33 bracket JCSJ's 32
    // nodes.
    QVERIFY(!st.setChecked(0, true));
    QVERIFY(!st.setChecked(33, true));
}

void TestUserRight::everyReadRuleFindsItsModulesReadNode()
{
    // For every operation that is neither "只读" nor "执行", checking it alone grants exactly the
    // operation, its module's "只读", the module and the root.
    for (Tree tree : {Tree::XTWH, Tree::JCSJ, Tree::XSGL}) {
        for (const Rights::Node &n : Rights::nodes(tree)) {
            // Only level-2 nodes are operations; 只读 and 执行 are skipped because they carry no read
            // rule of their own.
            if (n.level != 2 || n.name == QStringLiteral("只读") || n.name == QStringLiteral("执行"))
                continue;
            RightsTreeState st(tree);
            st.setChecked(n.pos, true);
            // Each module's 只读 is taken to be the node right after the module, so its position is
            // the parent's plus one; the next check confirms this for every module met.
            const int read = n.parent + 1;
            QCOMPARE(Rights::nodes(tree).at(read - 1).name, QStringLiteral("只读"));
            QCOMPARE(st.save(), ones(tree, QList<int>{1, n.parent, read, n.pos}));
        }
    }
}

// setAll(true) must set every node and setAll(false) must clear every node, in each of the three
// trees.
void TestUserRight::checkAllAndClearAll()
{
    for (Tree tree : {Tree::XTWH, Tree::JCSJ, Tree::XSGL}) {
        RightsTreeState st(tree);
        st.setAll(true);
        QCOMPARE(st.save(), QString(Rights::nodeCount(tree), QLatin1Char('1')));
        st.setAll(false);
        QCOMPARE(st.save(), QString(Rights::nodeCount(tree), QLatin1Char('0')));
    }
}

namespace {
// Gives each window test a logged-in fixture database with three users: "full" with every node
// granted, "short" with short strings, and "new" with empty ones.
struct WindowFixture
{
    WindowFixture()
    {
        // ok chains each step with &&, so a failed login skips the inserts and leaves ok false for
        // the test to check.
        ok = fx.isValid() && fx.loginAdmin();
        const QString sql = QStringLiteral("Insert Into Employee (A_Code, A_Name, A_XTWH, A_JCSJ, A_XSGL) "
                                           "Values (?, ?, ?, ?, ?)");
        ok = ok && fx.exec(sql, {"full", "全部", QString(32, '1'), QString(32, '1'), QString(24, '1')});
        ok = ok && fx.exec(sql, {"short", "短", "1111", "", "11"});
        ok = ok && fx.exec(sql, {"new", "新", "", "", ""});
    }
    ~WindowFixture()
    {
        // A No is queued before deleting a window that is still alive, so any question it asks
        // while being deleted is answered without storing; the QPointer skips windows already
        // gone.
        if (window) {
            fx.messages().queueAnswer(MessageService::Answer::No);
            delete window;
        }
    }
    // Reads one user's three stored rights strings in XTWH, JCSJ, XSGL order; an unknown code or a
    // failed query gives an empty list.
    QStringList strings(const QString &code) const
    {
        QSqlQuery q(fx.db());
        q.prepare("Select A_XTWH, A_JCSJ, A_XSGL From Employee Where A_Code = ?");
        q.addBindValue(code);
        if (!q.exec() || !q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    TestFixture fx;
    bool ok = false;
    // QPointer turns null once the window is destroyed elsewhere, such as by the deferred delete
    // after a close.
    QPointer<TFrmUserRight> window;
};
} // namespace

void TestUserRight::windowListsUsersAndLoadsTheirStrings()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    // DBGridEh1 is the users grid; the first shown column is mapped through logicalColumnAt, so
    // moved columns do not change which value is read.
    auto *users = w->findChild<DBGrid *>("DBGridEh1");
    QStringList codes;
    for (int r = 0; r < users->rowCountShown(); ++r)
        codes << users->gridModel()->index(r, users->logicalColumnAt(0)).data().toString();
    QCOMPARE(codes, (QStringList{"full", "short", "new"})); // never the protected administrator
    QCOMPARE(w->currentUserCode(), QStringLiteral("full"));
    // The first listed user is current on open, and item(0, 1) is the XTWH root, checked for the
    // all-granted "full".
    QCOMPARE(w->item(0, 1)->checkState(0), Qt::Checked);
    // A short string after a full one: the missing nodes are unchecked, not left from the user before.
    QVERIFY(w->positionOnUser("SHORT"));
    QCOMPARE(w->treeState(0).save(), ones(Tree::XTWH, {1, 2, 3, 4}));
    // Node 19 is unchecked although "full" had it checked, while node 2 is checked from the "1111"
    // prefix.
    QCOMPARE(w->item(0, 19)->checkState(0), Qt::Unchecked);
    QCOMPARE(w->item(0, 2)->checkState(0), Qt::Checked);
    QCOMPARE(w->treeState(1).save(), ones(Tree::JCSJ, {}));
    QCOMPARE(w->treeState(2).save(), ones(Tree::XSGL, {}));
    QVERIFY(w->positionOnUser("new"));
    for (int m = 0; m < 3; ++m)
        QVERIFY(!w->treeState(m).save().contains('1'));
    // Moving between users loads their strings without marking the window modified and without any
    // message box.
    QVERIFY(!w->isModified());
    QVERIFY(f.fx.messages().boxes().isEmpty());
}

void TestUserRight::clickSaveAndSwitchingBlocked()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    w->show();
    QVERIFY(w->positionOnUser("new"));
    // Action4 is the save action and Action6 the refresh; save stays disabled until a node
    // changes.
    auto *save = w->findChild<QAction *>("Action4");
    auto *next = w->findChild<QAction *>("Next");
    auto *refresh = w->findChild<QAction *>("Action6");
    QVERIFY(!save->isEnabled() && refresh->isEnabled());

    // A click on "删除" under "用户管理" (as the mouse does it: the item's box changes).
    w->item(0, 22)->setCheckState(0, Qt::Checked);
    QVERIFY(w->isModified());
    // Setting the box alone runs the same rule as a click: 只读 19 follows, and module 18 shows
    // partly checked.
    QCOMPARE(w->item(0, 19)->checkState(0), Qt::Checked);
    QCOMPARE(w->item(0, 18)->checkState(0), Qt::PartiallyChecked);
    // While the window is modified, save is enabled, and both refresh and Next are disabled.
    QVERIFY(save->isEnabled() && !refresh->isEnabled() && !next->isEnabled());

    // Neither the user nor the module can be switched now.
    auto *users = w->findChild<DBGrid *>("DBGridEh1");
    auto *modules = w->findChild<DBGrid *>("DBGridEh2");
    // Clicks on another user and on another module are refused, each with its own message; the
    // positionOnUser call below shows the user message again, making three texts in that order.
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {},
                      users->visualRect(users->gridModel()->index(0, users->logicalColumnAt(0))).center());
    QTest::mouseClick(modules->viewport(), Qt::LeftButton, {},
                      modules->visualRect(modules->gridModel()->index(1, modules->logicalColumnAt(0))).center());
    QVERIFY(!w->positionOnUser("full"));
    QCOMPARE(f.fx.messages().texts(), (QStringList{TFrmUserRight::kSaveBeforeUser, TFrmUserRight::kSaveBeforeModule,
                                                   TFrmUserRight::kSaveBeforeUser}));
    QCOMPARE(w->currentUserCode(), QStringLiteral("new"));
    QCOMPARE(w->currentModule(), 0);

    // save writes all three strings for the current user only; the untouched JCSJ and XSGL trees
    // are stored as full-length zero strings.
    QVERIFY(w->save());
    QCOMPARE(f.strings("new"),
             (QStringList{ones(Tree::XTWH, {1, 18, 19, 22}), ones(Tree::JCSJ, {}), ones(Tree::XSGL, {})}));
    QCOMPARE(f.strings("full").first(), QString(32, '1')); // nobody else's
    QVERIFY(!w->isModified() && !save->isEnabled() && refresh->isEnabled());
    // With the change saved, navigation works again, and First moves back to "full".
    w->findChild<QAction *>("First")->trigger();
    QCOMPARE(w->currentUserCode(), QStringLiteral("full"));
}

void TestUserRight::checkAllSavesOnlyOnes()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    QVERIFY(w->positionOnUser("short"));
    for (int m = 0; m < 3; ++m) {
        QVERIFY(w->selectModule(m)); // a module cannot be switched while modified: save in between
        w->checkAll(true);
        // The refused switch shows that checkAll marked the window modified.
        QVERIFY(!w->selectModule((m + 1) % 3));
        QVERIFY(w->save());
    }
    QCOMPARE(f.strings("short"), (QStringList{QString(32, '1'), QString(32, '1'), QString(24, '1')}));
}

void TestUserRight::discardReloads()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    w->item(0, 19)->setCheckState(0, Qt::Unchecked); // "full": 用户管理 只读 off takes its operations
    // mid(17, 5) covers nodes 18 to 22: the module, its 只读 and 20 to 22 are all cleared.
    QCOMPARE(w->treeState(0).save().mid(17, 5), QStringLiteral("00000"));
    f.fx.messages().queueAnswer(MessageService::Answer::No);
    // Answering No keeps the edits and returns false; Yes reloads the stored string and leaves the
    // database unchanged.
    QVERIFY(!w->discard());
    QVERIFY(w->isModified());
    f.fx.messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(w->discard());
    // Both discard calls asked the same kAskDiscard question.
    QCOMPARE(f.fx.messages().texts(), QStringList(2, TFrmUserRight::kAskDiscard));
    QCOMPARE(w->treeState(0).save(), QString(32, '1'));
    QCOMPARE(f.strings("full").first(), QString(32, '1'));
    QVERIFY(!w->isModified());
}

void TestUserRight::closeWhileModified_data()
{
    // Cancel keeps the window open and stores nothing; Yes stores XSGL as root 1, module 2 and 只读
    // 3; No closes without storing and leaves the fixture's empty string.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedXsgl");
    QTest::newRow("cancel") << int(MessageService::Answer::Cancel) << false << "";
    QTest::newRow("yes") << int(MessageService::Answer::Yes) << true << "111000000000000000000000";
    QTest::newRow("no") << int(MessageService::Answer::No) << true << "";
}

void TestUserRight::closeWhileModified()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, storedXsgl);
    WindowFixture f;
    QVERIFY(f.ok);
    QWidget main;
    // The opener logs through OperationLog, which the closing check reads back from SysLog.
    WindowOpener opener(&main, [](const QString &act, const QString &text) { OperationLog::write(act, text); });
    const MainActions::ActionInfo &info = *MainActions::find("Act_UserRight");
    const auto factory = [](QWidget *owner) { return new TFrmUserRight(owner); };
    // Opening the same action twice keeps one window: both opens return 1, openWindow gives the
    // first window, and main ends with a single TFrmUserRight child.
    QCOMPARE(opener.open(info, "用户授权", factory), 1);
    f.window = qobject_cast<TFrmUserRight *>(opener.openWindow("Act_UserRight"));
    QVERIFY(f.window);
    QCOMPARE(opener.open(info, "用户授权", factory), 1);
    QCOMPARE(opener.openWindow("Act_UserRight"), f.window.data());
    QCOMPARE(main.findChildren<TFrmUserRight *>().size(), 1);
    TFrmUserRight *w = f.window;
    QVERIFY(w->positionOnUser("new"));
    QVERIFY(w->selectModule(2));
    w->item(2, 2)->setCheckState(0, Qt::Checked); // 送货开单, the whole module
    // Unchecking 4 and then 5 to 11 leaves only 只读 3 under module 2, which yields the "111" prefix
    // stored on Yes.
    w->item(2, 4)->setCheckState(0, Qt::Unchecked);
    for (int pos = 5; pos <= 11; ++pos)
        w->item(2, pos)->setCheckState(0, Qt::Unchecked);
    f.fx.messages().queueAnswer(MessageService::Answer(answer));
    // close() returns whether the window closed; it asks kAskSaveOnClose exactly once, whatever
    // the answer.
    QCOMPARE(w->close(), closed);
    QCOMPARE(f.fx.messages().texts(), QStringList{UserRules::kAskSaveOnClose});
    QCOMPARE(f.strings("new").at(2), storedXsgl.isEmpty() ? QString() : storedXsgl);
    if (closed) {
        // The window is deleted later, so posted deferred deletes are run before checking that the
        // opener has forgotten it and that one 退出 entry for 用户授权 was logged.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(opener.openWindow("Act_UserRight"), nullptr);
        QCOMPARE(f.fx.scalar("Select count(*) From SysLog Where A_Act = '退出' And A_ActLog = '用户授权'").toInt(), 1);
    }
}

void TestUserRight::closeWithNoUserListed()
{
    TestFixture fx;
    QVERIFY(fx.isValid() && fx.loginAdmin());
    // Keeps only rows with A_Lock set, which the user list does not show, so the window opens with
    // no current user.
    QVERIFY(fx.exec(QStringLiteral("Delete From Employee Where A_Lock = 0")));
    QPointer<TFrmUserRight> w = new TFrmUserRight;
    QVERIFY(w->currentUserCode().isEmpty());
    w->checkAll(true);
    QVERIFY(w->isModified());
    QVERIFY(!w->save()); // nobody to store the strings for
    // "Yes" has nothing to store and closes, rather than holding the window open for good.
    fx.messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(w->close());
    QCOMPARE(fx.messages().texts(), QStringList{UserRules::kAskSaveOnClose});
    // Running the deferred deletes must destroy the window, which the QPointer then shows as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
}

void TestUserRight::modulesChooseThePage()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    auto *modules = w->findChild<DBGrid *>("DBGridEh2");
    // DBGridEh2 lists the three modules, with 基础资料 in row 1.
    QCOMPARE(modules->rowCountShown(), 3);
    QCOMPARE(modules->gridModel()->index(1, modules->logicalColumnAt(0)).data().toString(), QStringLiteral("基础资料"));
    auto *pages = w->findChild<QTabWidget *>("PageControl1");
    // Module m must show page TabSheet(m+1) holding tree RzCheckTree(m+1); the order 1, 2, 0 also
    // checks that moving back changes the page.
    for (int m : {1, 2, 0}) {
        QVERIFY(w->selectModule(m));
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet%1").arg(m + 1));
        QVERIFY(pages->currentWidget()->findChild<QTreeWidget *>(QStringLiteral("RzCheckTree%1").arg(m + 1)));
    }
    // Without Report.db the three fixed modules still show.
    QVERIFY(f.fx.removeReportDb());
    // A second window made after Report.db is removed still lists three modules, with 送货管理 in row
    // 2.
    TFrmUserRight other;
    auto *fixed = other.findChild<DBGrid *>("DBGridEh2");
    QCOMPARE(fixed->rowCountShown(), 3);
    QCOMPARE(fixed->gridModel()->index(2, fixed->logicalColumnAt(0)).data().toString(), QStringLiteral("送货管理"));
}

void TestUserRight::clicksOnTheListsSwitch()
{
    WindowFixture f;
    QVERIFY(f.ok);
    f.window = new TFrmUserRight;
    TFrmUserRight *w = f.window;
    w->show();
    auto click = [](DBGrid *grid, int row) {
        const QModelIndex i = grid->gridModel()->index(row, grid->logicalColumnAt(0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    };
    auto *users = w->findChild<DBGrid *>("DBGridEh1");
    auto *modules = w->findChild<DBGrid *>("DBGridEh2");
    // A mouse click on users row 1 makes "short" current and loads its strings; since it is no
    // longer the first user, First is enabled.
    click(users, 1);
    QCOMPARE(w->currentUserCode(), QStringLiteral("short"));
    QCOMPARE(w->treeState(0).save(), ones(Tree::XTWH, {1, 2, 3, 4}));
    QVERIFY(w->findChild<QAction *>("First")->isEnabled());
    // Module row 2 becomes current, and its data set row carries ID 3.
    click(modules, 2);
    QCOMPARE(w->currentModule(), 2);
    QCOMPARE(w->modules()->asInt("ID"), 3);
    // Last moves to the last user, and the users grid's current source row follows to 2 without
    // any message box.
    w->findChild<QAction *>("Last")->trigger();
    QCOMPARE(users->currentSourceRow(), 2); // the grid follows the list
    QVERIFY(f.fx.messages().boxes().isEmpty());
}

// A full application object is used because the window tests create widgets.
QTEST_MAIN(TestUserRight)
#include "tst_userright.moc"
