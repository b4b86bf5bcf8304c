#include "shell/MainActions.h"

#include <QHash>

namespace MainActions {

namespace {
using RT = RightsTree;
using O = Opening;

ActionInfo act(const char *name, const char *caption, const char *menuText, RT tree, int pos, bool log, bool title,
               O opening, const char *shortcut = "", int featureRow = 0)
{
    ActionInfo a;
    a.name = QString::fromUtf8(name);
    a.caption = QString::fromUtf8(caption);
    a.menuText = QString::fromUtf8(menuText);
    a.shortcut = QString::fromUtf8(shortcut);
    a.tree = tree;
    a.pos = pos;
    a.log = log;
    a.title = title;
    a.opening = opening;
    a.featureRow = featureRow;
    return a;
}

QList<ActionInfo> buildTable()
{
    QList<ActionInfo> t;
    // 系统管理
    t << act("Act_CoInfo", "公司信息", "公司信息(&Z)", RT::XTWH, 3, true, false, O::Modal)
      << act("Act_SysSet", "系统参数设置", "系统参数设置(&V)", RT::XTWH, 6, true, false, O::Modal)
      << act("Act_PrintStyle", "打印样式设计", "打印样式设计(&Q)", RT::XTWH, 8, true, false, O::Modal, "", 1141)
      << act("Act_SysLog", "系统日志查询", "系统日志查询(&P)", RT::XTWH, 13, true, false, O::Single, "", 1140)
      << act("Act_ChangePWD", "更改密码", "更改密码(&Y)", RT::XTWH, 17, false, false, O::Modal)
      << act("Act_User", "用户管理", "用户管理(&X)", RT::XTWH, 19, true, false, O::Single)
      << act("Act_UserRight", "用户授权", "用户授权(&W)", RT::XTWH, 24, true, false, O::Single)
      << act("Act_DataBackup", "数据备份", "数据备份(&N)", RT::XTWH, 26, true, false, O::Modal)
      << act("Act_DataRecovery", "数据恢复", "数据恢复(&U)", RT::XTWH, 28, true, false, O::Modal)
      << act("Act_SysInit", "系统初始化", "系统初始化(&O)", RT::XTWH, 30, true, false, O::Modal, "", 1139)
      << act("Act_Compression", "压缩整理数据库", "压缩整理数据库(&T)", RT::XTWH, 32, false, false, O::Handler, "",
             1142)
      << act("Act_LogOut", "重新登录", "重新登录(&S)", RT::None, 0, false, false, O::Handler)
      << act("Act_Exit", "退出系统", "退出系统(&R)", RT::None, 0, false, false, O::Handler, "Esc");
    // 基础数据
    t << act("Act_Class", "产品类别", "产品类别(&Z)", RT::JCSJ, 3, true, true, O::Modal)
      << act("Act_Product", "产品资料", "产品资料(&Y)", RT::JCSJ, 8, true, true, O::Modal)
      << act("Act_Client", "客户资料", "客户资料(&X)", RT::JCSJ, 15, true, true, O::Modal)
      << act("Act_Options", "其他资料", "其他资料(&W)", RT::JCSJ, 22, true, false, O::Modal)
      << act("Act_BaseSMS", "短信常用短语", "短信常用短语(&V)", RT::JCSJ, 27, true, false, O::Modal);
    // 送货管理
    t << act("Act_Sales", "送货开单", "送货开单(&Z)", RT::XSGL, 3, true, true, O::Modal)
      << act("Act_BatchBack", "批量签回", "批量签回(&U)", RT::None, 0, true, false, O::Modal, "", 1138)
      << act("Act_SalesParam", "送货单参数设置", "送货单参数设置(&Y)", RT::XSGL, 13, true, true, O::Modal)
      << act("Act_SMSSend", "短信发送", "短信发送(&W)", RT::XSGL, 15, true, false, O::Modal)
      << act("Act_SMSInfo", "短信功能设置", "短信功能设置(&X)", RT::XSGL, 17, true, false, O::Modal)
      << act("Act_SMSSendQuery", "短信发送查询", "短信发送查询(&V)", RT::XSGL, 19, true, false, O::Handler);
    // 报表中心
    t << act("Act_SaleReport", "送货报表", "送货报表(&Z)", RT::XSGL, 24, true, true, O::Modal);
    // 辅助
    ActionInfo nav = act("Action13", "常用导航", "常用导航(&Z)", RT::None, 0, false, false, O::Handler);
    nav.checkable = true;
    t << nav << act("Act_Word", "&Office Word", "&Office Word", RT::None, 0, false, false, O::Handler)
      << act("Act_Excel", "O&ffice Excel", "O&ffice Excel", RT::None, 0, false, false, O::Handler)
      << act("Act_Calc", "计算器", "计算器(&Y)", RT::None, 0, false, false, O::Handler)
      << act("Act_Note", "记事本", "记事本(&X)", RT::None, 0, false, false, O::Handler)
      << act("Act_Calendar", "万年历", "万年历(&T)", RT::None, 0, false, false, O::Handler)
      << act("Act_Screencap", "快速截图", "快速截图(&W)", RT::None, 0, false, false, O::Handler, "Ctrl+Alt+Q")
      << act("Act_Lock", "系统锁屏", "系统锁屏(&P)", RT::None, 0, false, false, O::Handler, "Ctrl+Alt+L")
      << act("Act_Mobile", "手机话费充值", "手机话费充值(&V)", RT::None, 0, false, false, O::Handler)
      << act("Act_Show", "屏幕分辨率设置", "屏幕分辨率设置(&U)", RT::None, 0, false, false, O::Handler)
      << act("Act_ZipCode", "邮政编码查询", "邮政编码查询(&S)", RT::None, 0, false, false, O::Modal)
      << act("Act_CardNO", "身份证号查询", "身份证号查询(&R)", RT::None, 0, false, false, O::Modal)
      << act("Act_Desktop", "创建桌面快捷方式", "创建桌面快捷方式(&Q)", RT::None, 0, false, false, O::Handler);
    // 帮助
    t << act("Action16", "使用帮助", "使用帮助(&Z)", RT::None, 0, false, false, O::Handler)
      << act("Action17", "在线升级", "在线升级(&Y)", RT::None, 0, false, false, O::Handler)
      << act("Action20", "关于本软件", "关于本软件(&X)", RT::None, 0, false, false, O::Modal)
      << act("Action19", "与开发者QQ交谈", "与开发者QQ交谈(&Q)", RT::None, 0, false, false, O::Handler);
    // Buttons of the tool bar only.
    t << act("ToolButton14", "在线咨询", "在线咨询", RT::None, 0, false, false, O::Modal)
      << act("ToolButton16", "隐藏导航", "隐藏导航", RT::None, 0, false, false, O::Handler);
    return t;
}

const QHash<QString, int> &index()
{
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        const auto &t = table();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].name, i);
        return h;
    }();
    return idx;
}

bool allHidden(const QSet<QString> &hidden, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (!hidden.contains(QLatin1String(n)))
            return false;
    return true;
}
} // namespace

const QList<ActionInfo> &table()
{
    static const QList<ActionInfo> t = buildTable();
    return t;
}

const ActionInfo *find(const QString &name)
{
    const auto it = index().constFind(name);
    return it == index().constEnd() ? nullptr : &table()[*it];
}

const QList<MenuInfo> &menus()
{
    static const QList<MenuInfo> m = {
        {Menu::System, QStringLiteral("MenuSystem"), QStringLiteral("系统管理(&Z)"),
         {"Act_CoInfo", "Act_SysSet", "Act_PrintStyle", "Act_SysLog", "SepSystem1", "Act_ChangePWD", "Act_User",
          "Act_UserRight", "SepSystem2", "Act_DataBackup", "Act_DataRecovery", "Act_SysInit", "Act_Compression",
          "SepSystem3", "Act_LogOut", "Act_Exit"}},
        {Menu::BaseData, QStringLiteral("MenuBaseData"), QStringLiteral("基础数据(&Y)"),
         {"Act_Class", "Act_Product", "Act_Client", "Act_Options", "Act_BaseSMS"}},
        {Menu::Sales, QStringLiteral("MenuSales"), QStringLiteral("送货管理(&X)"),
         {"Act_Sales", "Act_BatchBack", "Act_SalesParam", "Act_SMSSend", "Act_SMSInfo", "Act_SMSSendQuery"}},
        {Menu::Reports, QStringLiteral("MenuReports"), QStringLiteral("报表中心(&W)"), {"Act_SaleReport"}},
        {Menu::Tools, QStringLiteral("MenuTools"), QStringLiteral("辅助(&V)"),
         {"Action13", "Act_Word", "Act_Excel", "Act_Calc", "Act_Note", "Act_Calendar", "Act_Screencap", "Act_Lock",
          "Act_Mobile", "Act_Show", "Act_ZipCode", "Act_CardNO", "Act_Desktop"}},
        {Menu::Help, QStringLiteral("MenuHelp"), QStringLiteral("帮助(&U)"),
         {"Action16", "Action17", "Action20", "Action19"}},
    };
    return m;
}

const QStringList &toolBar()
{
    static const QStringList t = {"Act_CoInfo", "Act_ChangePWD", "Act_User", "ToolButton4", "Act_Product",
                                  "Act_Client", "ToolButton7", "Act_SMSSend", "Act_Sales", "Act_SaleReport",
                                  "ToolButton10", "Act_DataBackup", "Act_Compression", "ToolButton13",
                                  "ToolButton14", "Act_Lock", "Act_LogOut", "ToolButton16", "Act_Exit"};
    return t;
}

QString toolBarCaption(const QString &actionName)
{
    if (actionName == QLatin1String("Act_Compression"))
        return QStringLiteral("压缩整理");
    const ActionInfo *a = find(actionName);
    return a ? a->caption : QString();
}

bool isSeparator(const QString &name)
{
    return name.startsWith(QLatin1String("Sep")) || name == QLatin1String("ToolButton4")
           || name == QLatin1String("ToolButton7") || name == QLatin1String("ToolButton10")
           || name == QLatin1String("ToolButton13");
}

bool granted(const QString &rights, int pos)
{
    return pos >= 1 && pos <= rights.size() && rights.at(pos - 1) == QLatin1Char('1');
}

QSet<QString> hiddenActions(const UserRights &rights)
{
    QSet<QString> hidden;
    if (rights.superUser)
        return hidden;
    for (const ActionInfo &a : table()) {
        const QString *s = nullptr;
        switch (a.tree) {
        case RightsTree::XTWH: s = &rights.xtwh; break;
        case RightsTree::JCSJ: s = &rights.jcsj; break;
        case RightsTree::XSGL: s = &rights.xsgl; break;
        case RightsTree::None: continue;
        }
        if (!granted(*s, a.pos))
            hidden.insert(a.name);
    }
    return hidden;
}

QStringList tidiedGroups(const QSet<QString> &hidden)
{
    QStringList out;
    if (allHidden(hidden, {"Act_ChangePWD", "Act_User", "Act_UserRight"}))
        out << QStringLiteral("SepSystem2");
    if (allHidden(hidden, {"Act_CoInfo", "Act_ChangePWD", "Act_User"}))
        out << QStringLiteral("ToolButton4");
    if (allHidden(hidden, {"Act_DataBackup", "Act_DataRecovery", "Act_SysInit", "Act_Compression"}))
        out << QStringLiteral("SepSystem3");
    if (allHidden(hidden, {"Act_DataBackup", "Act_Compression"}))
        out << QStringLiteral("ToolButton13");
    if (allHidden(hidden, {"Act_Class", "Act_Product", "Act_Client", "Act_Options", "Act_BaseSMS"}))
        out << QStringLiteral("MenuBaseData");
    if (allHidden(hidden, {"Act_Client", "Act_Product"}))
        out << QStringLiteral("ToolButton7");
    if (allHidden(hidden, {"Act_Sales", "Act_SalesParam", "Act_SMSSend", "Act_SMSInfo", "Act_SMSSendQuery"}))
        out << QStringLiteral("MenuSales");
    if (allHidden(hidden, {"Act_Sales", "Act_SaleReport"}))
        out << QStringLiteral("ToolButton10");
    if (allHidden(hidden, {"Act_SaleReport"}))
        out << QStringLiteral("MenuReports");
    return out;
}

bool featureOn(const ActionInfo &info, const QString &rowValue, bool superUser)
{
    return info.featureRow == 0 || superUser || rowValue == QLatin1String("Y");
}

} // namespace MainActions
