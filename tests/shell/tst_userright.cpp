#include "shell/RightsTree.h"
#include "shell/RightsTreeState.h"

#include <QtTest>

using Rights::Tree;
Q_DECLARE_METATYPE(Rights::Tree)

// The rights trees' check rules and their strings, without the window.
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
};

// A string of the tree's length with "1" at the given positions.
static QString ones(Tree tree, const QList<int> &positions)
{
    QString s(Rights::nodeCount(tree), QLatin1Char('0'));
    for (int p : positions)
        s[p - 1] = QLatin1Char('1');
    return s;
}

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

    const Tree X = Tree::XTWH, J = Tree::JCSJ, S = Tree::XSGL;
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
    QTest::newRow("执行 alone") << X << QString() << QList<int>{6} << ones(X, {1, 5, 6});
    QTest::newRow("执行 off") << X << ones(X, {1, 5, 6, 16, 17}) << QList<int>{-6} << ones(X, {1, 16, 17});
    // Unchecking "只读" takes every operation of the module with it, and nothing else.
    QTest::newRow("用户管理 只读 off") << X << ones(X, {1, 18, 19, 20, 21, 22, 23, 24}) << QList<int>{-19}
                                   << ones(X, {1, 23, 24});
    QTest::newRow("公司信息 只读 off") << X << ones(X, {1, 2, 3, 4}) << QList<int>{-3} << QString(32, QLatin1Char('0'));
    QTest::newRow("送货开单 只读 off") << S << ones(S, range(1, 24)) << QList<int>{-3}
                                   << ones(S, QList<int>{1} + range(12, 24));
    // Unchecking another operation leaves "只读".
    QTest::newRow("用户管理 新增 off") << X << userModule << QList<int>{-20} << ones(X, {1, 18, 19, 21, 22});
    // Module and root nodes cascade.
    QTest::newRow("module on") << X << QString() << QList<int>{18} << userModule;
    QTest::newRow("module off") << X << ones(X, {1, 16, 17, 18, 19, 20, 21, 22}) << QList<int>{-18}
                                << ones(X, {1, 16, 17});
    QTest::newRow("root on") << J << QString() << QList<int>{1} << ones(J, range(1, 32));
    QTest::newRow("root off") << S << ones(S, range(1, 24)) << QList<int>{-1} << ones(S, {});
    // A sequence: grant, take the read right away, grant again.
    QTest::newRow("sequence") << X << QString() << QList<int>{21, -19, 22}
                              << ones(X, {1, 18, 19, 22});
}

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
    QTest::newRow("short, module only") << X << QStringLiteral("11") << ones(X, {});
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
    QCOMPARE(st.save().size(), Rights::nodeCount(tree));
    // What the window writes reads back unchanged.
    RightsTreeState again(tree);
    again.load(st.save());
    QCOMPARE(again.save(), shown);
}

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
    QVERIFY(st.click(7));
    QCOMPARE(st.state(1), Qt::Unchecked);
    QVERIFY(!st.setChecked(0, true));
    QVERIFY(!st.setChecked(33, true));
}

void TestUserRight::everyReadRuleFindsItsModulesReadNode()
{
    // For every operation that is neither "只读" nor "执行", checking it alone grants exactly the
    // operation, its module's "只读", the module and the root.
    for (Tree tree : {Tree::XTWH, Tree::JCSJ, Tree::XSGL}) {
        for (const Rights::Node &n : Rights::nodes(tree)) {
            if (n.level != 2 || n.name == QStringLiteral("只读") || n.name == QStringLiteral("执行"))
                continue;
            RightsTreeState st(tree);
            st.setChecked(n.pos, true);
            const int read = n.parent + 1;
            QCOMPARE(Rights::nodes(tree).at(read - 1).name, QStringLiteral("只读"));
            QCOMPARE(st.save(), ones(tree, QList<int>{1, n.parent, read, n.pos}));
        }
    }
}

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

QTEST_GUILESS_MAIN(TestUserRight)
#include "tst_userright.moc"
