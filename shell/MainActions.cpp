/*
 * Keeps the main window's actions, menus and tool bar as static tables built once on first use,
 * with a name index for lookups. buildTable lists the actions in menu order, menus() and toolBar()
 * refer to actions by name, and isSeparator recognises separator names. hiddenByRights turns the
 * rights module's visibility map into a set of actions to hide plus the separators and menus those
 * leave empty. featureOn decides whether a settings row lets an ordinary user use an action.
 */
#include "shell/MainActions.h"

#include "platform/db/SqlConventions.h"
#include "shell/LoginContext.h"
#include "shell/RightsTree.h"
#include "shell/SettingsRows.h"

#include <QHash>

namespace MainActions {

namespace {
using O = Opening;

// Converts the UTF-8 literals to QString; the shortcut defaults to empty (no key) and featureRow
// to 0 (no feature switch).
ActionInfo act(const char *name, const char *caption, const char *menuText, bool log, bool title, O opening,
               const char *shortcut = "", int featureRow = 0)
{
    ActionInfo a;
    a.name = QString::fromUtf8(name);
    a.caption = QString::fromUtf8(caption);
    a.menuText = QString::fromUtf8(menuText);
    a.shortcut = QString::fromUtf8(shortcut);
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
    t << act("Act_CoInfo", "公司信息", "公司信息(&Z)", true, false, O::Modal)
      << act("Act_SysSet", "系统参数设置", "系统参数设置(&V)", true, false, O::Modal)
      << act("Act_PrintStyle", "打印样式设计", "打印样式设计(&Q)", true, false, O::Modal, "",
             SettingsRow::kFeaturePrintStyle)
      << act("Act_SysLog", "系统日志查询", "系统日志查询(&P)", true, false, O::Single, "", SettingsRow::kFeatureSysLog)
      << act("Act_ChangePWD", "更改密码", "更改密码(&Y)", false, false, O::Modal)
      << act("Act_User", "用户管理", "用户管理(&X)", true, false, O::Single)
      << act("Act_UserRight", "用户授权", "用户授权(&W)", true, false, O::Single)
      << act("Act_DataBackup", "数据备份", "数据备份(&N)", true, false, O::Modal)
      << act("Act_DataRecovery", "数据恢复", "数据恢复(&U)", true, false, O::Modal)
      << act("Act_SysInit", "系统初始化", "系统初始化(&O)", true, false, O::Modal, "", SettingsRow::kFeatureSysInit)
      << act("Act_Compression", "压缩整理数据库", "压缩整理数据库(&T)", false, false, O::Handler, "",
             SettingsRow::kFeatureCompression)
      << act("Act_LogOut", "重新登录", "重新登录(&S)", false, false, O::Handler)
      << act("Act_Exit", "退出系统", "退出系统(&R)", false, false, O::Handler, "Esc");
    // 基础数据
    t << act("Act_Class", "产品类别", "产品类别(&Z)", true, true, O::Modal)
      << act("Act_Product", "产品资料", "产品资料(&Y)", true, true, O::Modal)
      << act("Act_Client", "客户资料", "客户资料(&X)", true, true, O::Modal)
      << act("Act_Options", "其他资料", "其他资料(&W)", true, false, O::Modal)
      << act("Act_BaseSMS", "短信常用短语", "短信常用短语(&V)", true, false, O::Modal);
    // 送货管理
    t << act("Act_Sales", "送货开单", "送货开单(&Z)", true, true, O::Modal)
      << act("Act_BatchBack", "批量签回", "批量签回(&U)", true, false, O::Modal, "", SettingsRow::kFeatureBatchBack)
      << act("Act_SalesParam", "送货单参数设置", "送货单参数设置(&Y)", true, true, O::Modal)
      << act("Act_SMSSend", "短信发送", "短信发送(&W)", true, false, O::Modal)
      << act("Act_SMSInfo", "短信功能设置", "短信功能设置(&X)", true, false, O::Modal)
      << act("Act_SMSSendQuery", "短信发送查询", "短信发送查询(&V)", true, false, O::Modal);
    // 报表中心
    t << act("Act_SaleReport", "送货报表", "送货报表(&Z)", true, true, O::Modal);
    // 辅助
    ActionInfo nav = act("Action13", "常用导航", "常用导航(&Z)", false, false, O::Handler);
    // Built separately so it can be marked checkable; createActions then starts it checked.
    nav.checkable = true;
    t << nav << act("Act_Word", "&Office Word", "&Office Word", false, false, O::Handler)
      << act("Act_Excel", "O&ffice Excel", "O&ffice Excel", false, false, O::Handler)
      << act("Act_Calc", "计算器", "计算器(&Y)", false, false, O::Handler)
      << act("Act_Note", "记事本", "记事本(&X)", false, false, O::Handler)
      // One calendar at a time: a second click brings the open one to the front.
      << act("Act_Calendar", "万年历", "万年历(&T)", false, false, O::Single)
      << act("Act_Screencap", "快速截图", "快速截图(&W)", false, false, O::Handler, "Ctrl+Alt+Q")
      << act("Act_Lock", "系统锁屏", "系统锁屏(&P)", false, false, O::Handler, "Ctrl+Alt+L")
      << act("Act_Mobile", "手机话费充值", "手机话费充值(&V)", false, false, O::Handler)
      << act("Act_Show", "屏幕分辨率设置", "屏幕分辨率设置(&U)", false, false, O::Handler)
      << act("Act_ZipCode", "邮政编码查询", "邮政编码查询(&S)", false, false, O::Modal)
      << act("Act_CardNO", "身份证号查询", "身份证号查询(&R)", false, false, O::Modal)
      << act("Act_Desktop", "创建桌面快捷方式", "创建桌面快捷方式(&Q)", false, false, O::Handler);
    // 帮助
    t << act("Action16", "使用帮助", "使用帮助(&Z)", false, false, O::Handler)
      << act("Action17", "在线升级", "在线升级(&Y)", false, false, O::Handler)
      << act("Action20", "关于本软件", "关于本软件(&X)", false, false, O::Modal)
      << act("Action19", "与开发者QQ交谈", "与开发者QQ交谈(&Q)", false, false, O::Handler);
    // Buttons of the tool bar only.
    t << act("ToolButton14", "在线咨询", "在线咨询", false, false, O::Modal)
      << act("ToolButton16", "隐藏导航", "隐藏导航", false, false, O::Handler);
    // This order is the order of table(), which index() maps name by name; reordering changes the
    // indices but not lookups by name.
    return t;
}

const QHash<QString, int> &index()
{
    // Built from table() on the first find; if a name were duplicated, only its last index would
    // be kept, since insert replaces the earlier entry.
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        const auto &t = table();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].name, i);
        return h;
    }();
    return idx;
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
    // Returns a pointer into the static table, valid for the life of the program; unknown names,
    // separator names among them, give null.
    return it == index().constEnd() ? nullptr : &table()[*it];
}

const QList<MenuInfo> &menus()
{
    // Item lists name actions from table() and separators; isSeparator treats every name starting
    // with "Sep" as a separator.
    static const QList<MenuInfo> m = {
        {Menu::System,
         QStringLiteral("MenuSystem"),
         QStringLiteral("系统管理(&Z)"),
         {"Act_CoInfo", "Act_SysSet", "Act_PrintStyle", "Act_SysLog", "SepSystem1", "Act_ChangePWD", "Act_User",
          "Act_UserRight", "SepSystem2", "Act_DataBackup", "Act_DataRecovery", "Act_SysInit", "Act_Compression",
          "SepSystem3", "Act_LogOut", "Act_Exit"}},
        {Menu::BaseData,
         QStringLiteral("MenuBaseData"),
         QStringLiteral("基础数据(&Y)"),
         {"Act_Class", "Act_Product", "Act_Client", "Act_Options", "Act_BaseSMS"}},
        {Menu::Sales,
         QStringLiteral("MenuSales"),
         QStringLiteral("送货管理(&X)"),
         {"Act_Sales", "Act_BatchBack", "Act_SalesParam", "Act_SMSSend", "Act_SMSInfo", "Act_SMSSendQuery"}},
        {Menu::Reports, QStringLiteral("MenuReports"), QStringLiteral("报表中心(&W)"), {"Act_SaleReport"}},
        {Menu::Tools,
         QStringLiteral("MenuTools"),
         QStringLiteral("辅助(&V)"),
         {"Action13", "Act_Word", "Act_Excel", "Act_Calc", "Act_Note", "Act_Calendar", "Act_Screencap", "Act_Lock",
          "Act_Mobile", "Act_Show", "Act_ZipCode", "Act_CardNO", "Act_Desktop"}},
        {Menu::Help,
         QStringLiteral("MenuHelp"),
         QStringLiteral("帮助(&U)"),
         {"Action16", "Action17", "Action20", "Action19"}},
    };
    return m;
}

const QStringList &toolBar()
{
    // ToolButton4, 7, 10 and 13 are separators (see isSeparator), while ToolButton14 and
    // ToolButton16 are real actions in table().
    static const QStringList t = {"Act_CoInfo",   "Act_ChangePWD",  "Act_User",        "ToolButton4",  "Act_Product",
                                  "Act_Client",   "ToolButton7",    "Act_SMSSend",     "Act_Sales",    "Act_SaleReport",
                                  "ToolButton10", "Act_DataBackup", "Act_Compression", "ToolButton13", "ToolButton14",
                                  "Act_Lock",     "Act_LogOut",     "ToolButton16",    "Act_Exit"};
    return t;
}

QString toolBarCaption(const QString &actionName)
{
    // This is the only action given a tool bar caption different from its own; any other name
    // returns its caption, or an empty string when unknown.
    if (actionName == QLatin1String("Act_Compression"))
        return QStringLiteral("压缩整理");
    const ActionInfo *a = find(actionName);
    return a ? a->caption : QString();
}

bool isSeparator(const QString &name)
{
    // Separators are every "Sep" menu name plus four fixed tool bar names; ToolButton14 and
    // ToolButton16 are not separators.
    return name.startsWith(QLatin1String("Sep")) || name == QLatin1String("ToolButton4")
           || name == QLatin1String("ToolButton7") || name == QLatin1String("ToolButton10")
           || name == QLatin1String("ToolButton13");
}

Hidden hiddenByRights(const LoginContext &ctx)
{
    Hidden out;
    // Each action mapped to false is hidden; actions absent from the map are not added to the
    // hidden set.
    const QHash<QString, bool> visibility = Rights::actionVisibility(ctx);
    for (auto it = visibility.cbegin(); it != visibility.cend(); ++it)
        if (!it.value())
            out.actions.insert(it.key());
    // Each rights group is mapped to the objectName of the separator, tool bar button or menu to
    // hide; the delivery group maps to MenuSales.
    for (Rights::Group g : Rights::groupsToHide(visibility)) {
        switch (g) {
        case Rights::Group::SeparatorAfterUserRight:
            out.groups << QStringLiteral("SepSystem2");
            break;
        case Rights::Group::ToolButton4:
            out.groups << QStringLiteral("ToolButton4");
            break;
        case Rights::Group::SeparatorAfterCompression:
            out.groups << QStringLiteral("SepSystem3");
            break;
        case Rights::Group::ToolButton13:
            out.groups << QStringLiteral("ToolButton13");
            break;
        case Rights::Group::MenuBaseData:
            out.groups << QStringLiteral("MenuBaseData");
            break;
        case Rights::Group::ToolButton7:
            out.groups << QStringLiteral("ToolButton7");
            break;
        case Rights::Group::MenuDelivery:
            out.groups << QStringLiteral("MenuSales");
            break;
        case Rights::Group::ToolButton10:
            out.groups << QStringLiteral("ToolButton10");
            break;
        case Rights::Group::MenuReports:
            out.groups << QStringLiteral("MenuReports");
            break;
        }
    }
    return out;
}

bool featureOn(const ActionInfo &info, const QString &rowValue, bool superUser)
{
    // An action with featureRow 0 is always on. With a feature row, a super user always gets true,
    // and an ordinary user gets whatever Sql::isFlagOn says of the row value.
    return info.featureRow == 0 || superUser || Sql::isFlagOn(rowValue);
}

} // namespace MainActions
