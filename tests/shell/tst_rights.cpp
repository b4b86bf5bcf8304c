/*
 * Checks the rights model: three trees of numbered nodes, rights strings holding one character per
 * node, and the checks and menu visibility built on them. Node positions are 1-based, so node pos
 * sits at nodes(tree).at(pos - 1), and a parent of 0 marks the root. Before every test init resets
 * LoginContext and installs a ScriptedMessageService so refusals can be counted as boxes; cleanup
 * removes both again.
 */
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/RightsCheck.h"
#include "shell/RightsTree.h"

#include <QtTest>

using Rights::Tree;
// Lets Tree be a test data column and be read with QFETCH.
Q_DECLARE_METATYPE(Rights::Tree)

class TestRights : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void treeLayout_data();
    void treeLayout();
    void everyTreeIsWellFormed();
    void actionsOpenWithTheirModulesReadRight();
    void granted_data();
    void granted();
    void encodeMarksModulesAndRoot();
    void checkRight_data();
    void checkRight();
    void checkRightReadsTheUsersString();
    void actionVisibility_data();
    void actionVisibility();

private:
    // Points at the service that MessageService holds after install; set anew in each init.
    ScriptedMessageService *m_messages = nullptr;
};

void TestRights::init()
{
    LoginContext::reset();
    auto svc = std::make_unique<ScriptedMessageService>();
    m_messages = svc.get();
    MessageService::install(std::move(svc));
}

void TestRights::cleanup()
{
    MessageService::install(nullptr);
    LoginContext::reset();
}

void TestRights::treeLayout_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("module");
    QTest::newRow("XTWH root") << Tree::XTWH << 1 << QStringLiteral("系统维护") << QString();
    QTest::newRow("XTWH 4") << Tree::XTWH << 4 << QStringLiteral("编辑") << QStringLiteral("公司信息");
    QTest::newRow("XTWH 13") << Tree::XTWH << 13 << QStringLiteral("只读") << QStringLiteral("系统日志查询");
    QTest::newRow("XTWH 23") << Tree::XTWH << 23 << QStringLiteral("用户权限") << QStringLiteral("系统维护");
    QTest::newRow("XTWH 32") << Tree::XTWH << 32 << QStringLiteral("执行") << QStringLiteral("压缩整理数据库");
    QTest::newRow("JCSJ root") << Tree::JCSJ << 1 << QStringLiteral("基础资料") << QString();
    QTest::newRow("JCSJ 13") << Tree::JCSJ << 13 << QStringLiteral("设计") << QStringLiteral("产品资料");
    QTest::newRow("JCSJ 19") << Tree::JCSJ << 19 << QStringLiteral("打印") << QStringLiteral("客户资料");
    QTest::newRow("JCSJ 25") << Tree::JCSJ << 25 << QStringLiteral("删除") << QStringLiteral("其他资料");
    QTest::newRow("JCSJ 32") << Tree::JCSJ << 32 << QStringLiteral("设计") << QStringLiteral("短信常用短语");
    QTest::newRow("XSGL root") << Tree::XSGL << 1 << QStringLiteral("送货管理") << QString();
    QTest::newRow("XSGL 8") << Tree::XSGL << 8 << QStringLiteral("签回") << QStringLiteral("送货开单");
    QTest::newRow("XSGL 11") << Tree::XSGL << 11 << QStringLiteral("批处理") << QStringLiteral("送货开单");
    QTest::newRow("XSGL 20") << Tree::XSGL << 20 << QStringLiteral("删除") << QStringLiteral("短信发送查询");
    QTest::newRow("XSGL 24") << Tree::XSGL << 24 << QStringLiteral("执行") << QStringLiteral("送货报表统计");
}

void TestRights::treeLayout()
{
    QFETCH(Tree, tree);
    QFETCH(int, pos);
    QFETCH(QString, name);
    QFETCH(QString, module);
    const Rights::Node &node = Rights::nodes(tree).at(pos - 1);
    QCOMPARE(node.pos, pos);
    QCOMPARE(node.name, name);
    // A parent of 0 means the root, which has an empty module name in the table.
    const QString parent = node.parent ? Rights::nodes(tree).at(node.parent - 1).name : QString();
    QCOMPARE(parent, module);
}

void TestRights::everyTreeIsWellFormed()
{
    // Node counts per tree: 32, 32 and 24.
    const QList<QPair<Tree, int>> sizes = {{Tree::XTWH, 32}, {Tree::JCSJ, 32}, {Tree::XSGL, 24}};
    for (const auto &[tree, size] : sizes) {
        QCOMPARE(Rights::nodeCount(tree), size);
        const auto &all = Rights::nodes(tree);
        QCOMPARE(all.first().level, 0);
        // From position 2 on, positions run without gaps, nodes sit on level 1 or 2, and each
        // parent is one level up and comes earlier.
        for (int k = 1; k < all.size(); ++k) {
            const Rights::Node &n = all.at(k);
            QCOMPARE(n.pos, k + 1);
            QVERIFY(n.level == 1 || n.level == 2);
            QCOMPARE(all.at(n.parent - 1).level, n.level - 1);
            QVERIFY(n.parent < n.pos);
        }
    }
    // JCSJ's string is stored in the column A_JCSJ.
    QCOMPARE(Rights::columnName(Tree::JCSJ), QStringLiteral("A_JCSJ"));
}

void TestRights::actionsOpenWithTheirModulesReadRight()
{
    // Each action's position is the "只读"/"执行" node that opens its module, and each module has one.
    const QList<Rights::ActionRight> &list = Rights::actionRights();
    QCOMPARE(list.size(), 22);
    QSet<QString> names;
    for (const Rights::ActionRight &a : list) {
        const Rights::Node &n = Rights::nodes(a.tree).at(a.pos - 1);
        QVERIFY2(n.name == QStringLiteral("只读") || n.name == QStringLiteral("执行"), a.action);
        // The read or execute node comes right after its module, so the module's position is the
        // action's minus 1.
        QCOMPARE(Rights::nodes(a.tree).at(n.parent - 1).pos, a.pos - 1);
        names.insert(QString::fromLatin1(a.action));
    }
    // All 22 action names are distinct.
    QCOMPARE(names.size(), list.size());
    QVERIFY(names.contains(QStringLiteral("Act_SaleReport")));
}

void TestRights::granted_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("expected");
    // Granted only where the character at the 1-based position is 1; any other character, an empty
    // string, a position past the end or one below 1 refuses.
    QTest::newRow("1 at position") << QStringLiteral("0010") << 3 << true;
    QTest::newRow("0 at position") << QStringLiteral("0010") << 4 << false;
    QTest::newRow("first") << QStringLiteral("1") << 1 << true;
    QTest::newRow("other character") << QStringLiteral("00Y") << 3 << false;
    QTest::newRow("past the end: length 10, position 13") << QStringLiteral("1111111111") << 13 << false;
    QTest::newRow("empty string") << QString() << 1 << false;
    QTest::newRow("position 0") << QStringLiteral("111") << 0 << false;
    QTest::newRow("negative position") << QStringLiteral("111") << -1 << false;
}

void TestRights::granted()
{
    QFETCH(QString, rights);
    QFETCH(int, pos);
    QFETCH(bool, expected);
    QCOMPARE(Rights::granted(rights, pos), expected);
    // allowed with true as its first argument grants every row, even the empty string and position
    // 0.
    QVERIFY(Rights::allowed(true, rights, pos));
}

void TestRights::encodeMarksModulesAndRoot()
{
    // 签回 of 送货开单 and 执行 of 送货报表统计.
    const QString s = Rights::encode(Tree::XSGL, {Rights::XSGL::SalesSignBack, Rights::XSGL::SaleReportRun});
    // Positions 1, 2, 8, 23 and 24 are set: the two rights at 8 and 24, their modules at 2 and 23,
    // and the root at 1.
    QCOMPARE(s, QStringLiteral("110000010000000000000011"));
    // No rights give all zeros, root included; out-of-range positions such as 99 and 0 are
    // ignored.
    QCOMPARE(Rights::encode(Tree::XTWH, {}), QString(32, QLatin1Char('0')));
    QCOMPARE(Rights::encode(Tree::JCSJ, {99, 0}), QString(32, QLatin1Char('0')));
}

void TestRights::checkRight_data()
{
    QTest::addColumn<bool>("super");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("showMsg");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("boxes");
    // A refusal shows one information box only when showMsg is set; a super user is granted even
    // with an empty string and a position past its end.
    QTest::newRow("granted") << false << QStringLiteral("001") << 3 << true << true << 0;
    QTest::newRow("refused, told") << false << QStringLiteral("000") << 3 << true << false << 1;
    QTest::newRow("refused quietly") << false << QStringLiteral("000") << 3 << false << false << 0;
    QTest::newRow("short string") << false << QStringLiteral("1111111111") << 13 << true << false << 1;
    QTest::newRow("super user, empty string") << true << QString() << 13 << true << true << 0;
}

void TestRights::checkRight()
{
    QFETCH(bool, super);
    QFETCH(QString, rights);
    QFETCH(int, pos);
    QFETCH(bool, showMsg);
    QFETCH(bool, expected);
    QFETCH(int, boxes);
    LoginContext::instance().IsSuperUser = super;
    // This form checks the given string, combined with LoginContext's super-user flag.
    QCOMPARE(RightsCheck::check(pos, rights, showMsg), expected);
    QCOMPARE(m_messages->boxes().size(), boxes);
    if (boxes) {
        const auto &box = m_messages->boxes().first();
        QCOMPARE(box.text, QStringLiteral("您没有该操作权限！"));
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, MessageService::Icon::Information);
    }
}

void TestRights::checkRightReadsTheUsersString()
{
    LoginContext &ctx = LoginContext::instance();
    ctx.CurRightXTWH = QString(32, QLatin1Char('0'));
    ctx.CurRightJCSJ = QStringLiteral("0000000100");
    ctx.CurRightXSGL = QStringLiteral("0001");
    // The tree forms read the logged-in user's string for that tree; the JCSJ and XSGL checks
    // pass, the XSGL one given false refuses silently, and only the XTWH refusal shows a message,
    // so one text is recorded.
    QVERIFY(RightsCheck::check(Tree::JCSJ, Rights::JCSJ::ProductRead));
    QVERIFY(RightsCheck::check(Tree::XSGL, Rights::XSGL::SalesNew));
    QVERIFY(!RightsCheck::check(Tree::XSGL, Rights::XSGL::SalesRead, false));
    QVERIFY(!RightsCheck::check(Tree::XTWH, Rights::XTWH::CoInfoRead));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您没有该操作权限！")});
}

using GroupList = QList<Rights::Group>;
// Lets a list of groups be a test data column.
Q_DECLARE_METATYPE(GroupList)

void TestRights::actionVisibility_data()
{
    using G = Rights::Group;
    QTest::addColumn<bool>("super");
    QTest::addColumn<QString>("xtwh");
    QTest::addColumn<QString>("jcsj");
    QTest::addColumn<QString>("xsgl");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<GroupList>("hiddenGroups");
    const GroupList all = {G::SeparatorAfterUserRight,
                           G::ToolButton4,
                           G::SeparatorAfterCompression,
                           G::ToolButton13,
                           G::MenuBaseData,
                           G::ToolButton7,
                           G::MenuDelivery,
                           G::ToolButton10,
                           G::MenuReports};
    // groupsToHide is compared as an ordered list, so with nothing granted every group is hidden
    // in the order of all.
    QTest::newRow("empty strings hide everything") << false << ""
                                                   << ""
                                                   << "" << QStringList{} << all;
    // A super user sees every action and no group is hidden.
    QTest::newRow("super user with empty strings") << true << ""
                                                   << ""
                                                   << "" << QStringList{"Act_CoInfo", "Act_SaleReport"} << GroupList{};
    // Only 产品资料 (JCSJ 8) and 送货报表 (XSGL 24): base-data menu stays, the report button group too.
    QTest::newRow("products and report") << false << ""
                                         << "00000001"
                                         << "000000000000000000000001" << QStringList{"Act_Product", "Act_SaleReport"}
                                         << GroupList{G::SeparatorAfterUserRight, G::ToolButton4,
                                                      G::SeparatorAfterCompression, G::ToolButton13, G::MenuDelivery};
    // Only 数据恢复 (XTWH 28) and 短信发送 (XSGL 15).
    QTest::newRow("recovery and sms") << false << "0000000000000000000000000001"
                                      << ""
                                      << "000000000000001" << QStringList{"Act_DataRecovery", "Act_SMSSend"}
                                      << GroupList{G::SeparatorAfterUserRight,
                                                   G::ToolButton4,
                                                   G::ToolButton13,
                                                   G::MenuBaseData,
                                                   G::ToolButton7,
                                                   G::ToolButton10,
                                                   G::MenuReports};
}

void TestRights::actionVisibility()
{
    QFETCH(bool, super);
    QFETCH(QString, xtwh);
    QFETCH(QString, jcsj);
    QFETCH(QString, xsgl);
    QFETCH(QStringList, shown);
    QFETCH(GroupList, hiddenGroups);
    // The context is built here and passed in, leaving the shared instance untouched.
    LoginContext ctx;
    ctx.IsSuperUser = super;
    ctx.CurRightXTWH = xtwh;
    ctx.CurRightJCSJ = jcsj;
    ctx.CurRightXSGL = xsgl;
    const QHash<QString, bool> vis = Rights::actionVisibility(ctx);
    // Every one of the 22 actions has an entry; without super user an action is visible exactly
    // when the row lists it.
    QCOMPARE(vis.size(), 22);
    for (auto it = vis.cbegin(); it != vis.cend(); ++it) {
        if (!super)
            QVERIFY2(it.value() == shown.contains(it.key()), qPrintable(it.key()));
        else
            QVERIFY(it.value());
    }
    QCOMPARE(Rights::groupsToHide(vis), hiddenGroups);
}

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
