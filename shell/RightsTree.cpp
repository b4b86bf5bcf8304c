/*
 * Builds the three rights trees from fixed tables of levels and names, deriving each node's
 * position and parent, and answers rights questions against the user's "1"/"0" strings. encode
 * turns granted positions into a string and marks their ancestors. actionVisibility runs every
 * main-window action through allowed, and groupsToHide then hides each menu or tool-bar group
 * whose actions are all hidden. The trees are built on the first call to nodes.
 */
#include "shell/RightsTree.h"

#include "shell/LoginContext.h"

#include <algorithm>

namespace Rights {
namespace {

// One table row: its depth (0 to 2) and its caption; position and parent are not stored but
// derived by build.
struct Entry
{
    int level;
    const char *name;
};

// Display order of each tree: the root, then each module followed by its operations.
const Entry kXtwh[] = {
    {0, "系统维护"},       {1, "公司信息"}, {2, "只读"},     {2, "编辑"},     {1, "系统参数设置"}, {2, "执行"},
    {1, "打印样式设计"},   {2, "只读"},     {2, "新增"},     {2, "编辑"},     {2, "删除"},         {1, "系统日志查询"},
    {2, "只读"},           {2, "删除"},     {2, "打印"},     {1, "更改密码"}, {2, "执行"},         {1, "用户管理"},
    {2, "只读"},           {2, "新增"},     {2, "编辑"},     {2, "删除"},     {1, "用户权限"},     {2, "执行"},
    {1, "数据备份"},       {2, "执行"},     {1, "数据恢复"}, {2, "执行"},     {1, "系统初始化"},   {2, "执行"},
    {1, "压缩整理数据库"}, {2, "执行"},
};

const Entry kJcsj[] = {
    {0, "基础资料"}, {1, "产品类别"}, {2, "只读"}, {2, "新增"}, {2, "编辑"},         {2, "删除"}, {1, "产品资料"},
    {2, "只读"},     {2, "新增"},     {2, "编辑"}, {2, "删除"}, {2, "打印"},         {2, "设计"}, {1, "客户资料"},
    {2, "只读"},     {2, "新增"},     {2, "编辑"}, {2, "删除"}, {2, "打印"},         {2, "设计"}, {1, "其他资料"},
    {2, "只读"},     {2, "新增"},     {2, "编辑"}, {2, "删除"}, {1, "短信常用短语"}, {2, "只读"}, {2, "新增"},
    {2, "编辑"},     {2, "删除"},     {2, "打印"}, {2, "设计"},
};

const Entry kXsgl[] = {
    {0, "送货管理"}, {1, "送货开单"}, {2, "只读"}, {2, "新增"},         {2, "编辑"},         {2, "删除"},
    {2, "打印"},     {2, "签回"},     {2, "收款"}, {2, "作废"},         {2, "批处理"},       {1, "送货单参数设置"},
    {2, "执行"},     {1, "短信发送"}, {2, "执行"}, {1, "短信功能设置"}, {2, "执行"},         {1, "短信发送查询"},
    {2, "只读"},     {2, "删除"},     {2, "打印"}, {2, "设计"},         {1, "送货报表统计"}, {2, "执行"},
};

// Numbers the entries from 1 in table order and takes each node's parent as the last node seen one
// level up. Example: levels 0,1,2,2,1,2 give parents 0,1,2,2,1,5.
template <size_t N> QList<Node> build(const Entry (&entries)[N])
{
    QList<Node> out;
    int lastAtLevel[3] = {0, 0, 0};
    for (size_t i = 0; i < N; ++i) {
        const int pos = int(i) + 1;
        const int level = entries[i].level;
        out.append(Node{pos, level, level == 0 ? 0 : lastAtLevel[level - 1], QString::fromUtf8(entries[i].name)});
        lastAtLevel[level] = pos;
    }
    return out;
}

} // namespace

const QList<Node> &nodes(Tree tree)
{
    // Built on the first call only and kept for the program's life, so the returned references
    // stay valid.
    static const QList<Node> xtwh = build(kXtwh);
    static const QList<Node> jcsj = build(kJcsj);
    static const QList<Node> xsgl = build(kXsgl);
    switch (tree) {
    case Tree::XTWH:
        return xtwh;
    case Tree::JCSJ:
        return jcsj;
    case Tree::XSGL:
        // XSGL breaks out so that the function ends in a return for every value.
        break;
    }
    return xsgl;
}

int nodeCount(Tree tree) { return int(nodes(tree).size()); }

QString columnName(Tree tree)
{
    switch (tree) {
    case Tree::XTWH:
        return QStringLiteral("A_XTWH");
    case Tree::JCSJ:
        return QStringLiteral("A_JCSJ");
    case Tree::XSGL:
        break;
    }
    return QStringLiteral("A_XSGL");
}

QString rightsOf(const LoginContext &ctx, Tree tree)
{
    switch (tree) {
    case Tree::XTWH:
        return ctx.CurRightXTWH;
    case Tree::JCSJ:
        return ctx.CurRightJCSJ;
    case Tree::XSGL:
        break;
    }
    return ctx.CurRightXSGL;
}

bool granted(const QString &rights, int pos)
{
    // Example: with "101", position 1 is granted, 2 is not (a "0"), and 4 is not (past the end).
    return pos >= 1 && pos <= rights.size() && rights.at(pos - 1) == QLatin1Char('1');
}

bool allowed(bool superUser, const QString &rights, int pos) { return superUser || granted(rights, pos); }

QString encode(Tree tree, const QList<int> &grantedPositions)
{
    const QList<Node> &all = nodes(tree);
    // Starts as all "0" with exactly one character per node, whatever positions are passed.
    QString out(all.size(), QLatin1Char('0'));
    for (int pos : grantedPositions) {
        // Mark the node and every node above it.
        while (pos >= 1 && pos <= all.size()) {
            out[pos - 1] = QLatin1Char('1');
            // Climbs through the parent positions until the root's parent 0 ends the loop.
            // Example: XTWH CoInfoRead (3) sets 3, then 2, then 1, giving "111" followed by 29
            // zeros; positions outside the tree are ignored.
            pos = all.at(pos - 1).parent;
        }
    }
    return out;
}

const QList<ActionRight> &actionRights()
{
    // Each action is governed by one position, either its module's "只读" node or its "执行" node.
    static const QList<ActionRight> list = {
        {"Act_CoInfo", Tree::XTWH, XTWH::CoInfoRead},
        {"Act_SysSet", Tree::XTWH, XTWH::SysSetRun},
        {"Act_PrintStyle", Tree::XTWH, XTWH::PrintStyleRead},
        {"Act_SysLog", Tree::XTWH, XTWH::SysLogRead},
        {"Act_ChangePWD", Tree::XTWH, XTWH::ChangePwdRun},
        {"Act_User", Tree::XTWH, XTWH::UserRead},
        {"Act_UserRight", Tree::XTWH, XTWH::UserRightRun},
        {"Act_DataBackup", Tree::XTWH, XTWH::BackupRun},
        {"Act_DataRecovery", Tree::XTWH, XTWH::RecoveryRun},
        {"Act_SysInit", Tree::XTWH, XTWH::SysInitRun},
        {"Act_Compression", Tree::XTWH, XTWH::CompressionRun},
        {"Act_Class", Tree::JCSJ, JCSJ::ClassRead},
        {"Act_Product", Tree::JCSJ, JCSJ::ProductRead},
        {"Act_Client", Tree::JCSJ, JCSJ::ClientRead},
        {"Act_Options", Tree::JCSJ, JCSJ::OptionsRead},
        {"Act_BaseSMS", Tree::JCSJ, JCSJ::BaseSMSRead},
        {"Act_Sales", Tree::XSGL, XSGL::SalesRead},
        {"Act_SalesParam", Tree::XSGL, XSGL::SalesParamRun},
        {"Act_SMSSend", Tree::XSGL, XSGL::SMSSendRun},
        {"Act_SMSInfo", Tree::XSGL, XSGL::SMSInfoRun},
        {"Act_SMSSendQuery", Tree::XSGL, XSGL::SMSSendQueryRead},
        {"Act_SaleReport", Tree::XSGL, XSGL::SaleReportRun},
    };
    return list;
}

QHash<QString, bool> actionVisibility(const LoginContext &ctx)
{
    QHash<QString, bool> out;
    for (const ActionRight &a : actionRights())
        out.insert(QString::fromLatin1(a.action), allowed(ctx.IsSuperUser, rightsOf(ctx, a.tree), a.pos));
    return out;
}

const QList<GroupRule> &groupRules()
{
    // Groups share actions, so one hidden action can count toward several groups.
    static const QList<GroupRule> rules = {
        {Group::SeparatorAfterUserRight, {"Act_ChangePWD", "Act_User", "Act_UserRight"}},
        {Group::ToolButton4, {"Act_CoInfo", "Act_ChangePWD", "Act_User"}},
        {Group::SeparatorAfterCompression, {"Act_DataBackup", "Act_DataRecovery", "Act_SysInit", "Act_Compression"}},
        {Group::ToolButton13, {"Act_DataBackup", "Act_Compression"}},
        {Group::MenuBaseData, {"Act_Class", "Act_Product", "Act_Client", "Act_Options", "Act_BaseSMS"}},
        {Group::ToolButton7, {"Act_Client", "Act_Product"}},
        {Group::MenuDelivery, {"Act_Sales", "Act_SalesParam", "Act_SMSSend", "Act_SMSInfo", "Act_SMSSendQuery"}},
        {Group::ToolButton10, {"Act_Sales", "Act_SaleReport"}},
        {Group::MenuReports, {"Act_SaleReport"}},
    };
    return rules;
}

QList<Group> groupsToHide(const QHash<QString, bool> &visibility)
{
    QList<Group> out;
    for (const GroupRule &rule : groupRules()) {
        const bool allHidden = std::all_of(rule.actions.cbegin(), rule.actions.cend(),
                                           [&](const QString &a) { return !visibility.value(a, true); });
        if (allHidden)
            out.append(rule.group);
    }
    return out;
}

} // namespace Rights
