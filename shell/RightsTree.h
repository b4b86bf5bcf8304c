#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct LoginContext;

// The three rights trees. A user's rights are three strings of "1"/"0", one character per node of a
// tree in display order (root first, each module followed by its operations); the k-th character is
// "1" when node k is granted. The rights window, the main window and every rights test read the node
// positions from here.
namespace Rights {

enum class Tree { XTWH, JCSJ, XSGL };

// Positions in the system-maintenance string (Employee.A_XTWH).
namespace XTWH {
enum : int {
    Root = 1,
    CoInfo = 2,
    CoInfoRead,
    CoInfoEdit,
    SysSet = 5,
    SysSetRun,
    PrintStyle = 7,
    PrintStyleRead,
    PrintStyleNew,
    PrintStyleEdit,
    PrintStyleDelete,
    SysLog = 12,
    SysLogRead,
    SysLogDelete,
    SysLogPrint,
    ChangePwd = 16,
    ChangePwdRun,
    User = 18,
    UserRead,
    UserNew,
    UserEdit,
    UserDelete,
    UserRight = 23,
    UserRightRun,
    Backup = 25,
    BackupRun,
    Recovery = 27,
    RecoveryRun,
    SysInit = 29,
    SysInitRun,
    Compression = 31,
    CompressionRun,
    Count = 32
};
}

// Positions in the base-data string (Employee.A_JCSJ).
namespace JCSJ {
enum : int {
    Root = 1,
    Class = 2,
    ClassRead,
    ClassNew,
    ClassEdit,
    ClassDelete,
    Product = 7,
    ProductRead,
    ProductNew,
    ProductEdit,
    ProductDelete,
    ProductPrint,
    ProductDesign,
    Client = 14,
    ClientRead,
    ClientNew,
    ClientEdit,
    ClientDelete,
    ClientPrint,
    ClientDesign,
    Options = 21,
    OptionsRead,
    OptionsNew,
    OptionsEdit,
    OptionsDelete,
    BaseSMS = 26,
    BaseSMSRead,
    BaseSMSNew,
    BaseSMSEdit,
    BaseSMSDelete,
    BaseSMSPrint,
    BaseSMSDesign,
    Count = 32
};
}

// Positions in the delivery-management string (Employee.A_XSGL).
namespace XSGL {
enum : int {
    Root = 1,
    Sales = 2,
    SalesRead,
    SalesNew,
    SalesEdit,
    SalesDelete,
    SalesPrint,
    SalesSignBack,
    SalesPayment,
    SalesVoid,
    SalesBatch,
    SalesParam = 12,
    SalesParamRun,
    SMSSend = 14,
    SMSSendRun,
    SMSInfo = 16,
    SMSInfoRun,
    SMSSendQuery = 18,
    SMSSendQueryRead,
    SMSSendQueryDelete,
    SMSSendQueryPrint,
    SMSSendQueryDesign,
    SaleReport = 23,
    SaleReportRun,
    Count = 24
};
}

struct Node
{
    int pos;    // 1-based position in the rights string
    int level;  // 0 root, 1 module, 2 operation
    int parent; // position of the parent node, 0 for the root
    QString name;
};

// The nodes of a tree in display order (nodes(t)[k-1].pos == k).
const QList<Node> &nodes(Tree tree);
int nodeCount(Tree tree);
// Employee column of the tree: "A_XTWH", "A_JCSJ", "A_XSGL".
QString columnName(Tree tree);
// The user's string for the tree from the login context.
QString rightsOf(const LoginContext &ctx, Tree tree);

// True when the character at `pos` (1-based) is "1"; any other character, a position past the end or a
// position below 1 is not granted.
bool granted(const QString &rights, int pos);
// The rights rule: a super user passes every test.
bool allowed(bool superUser, const QString &rights, int pos);

// A string for the tree from the granted positions: an operation's module and the root are written
// "1" as soon as one node below them is granted (the rights window writes checked and partly checked
// nodes alike).
QString encode(Tree tree, const QList<int> &grantedPositions);

// Main-window actions shown only to users holding their position.
struct ActionRight
{
    const char *action; // objectName of the QAction
    Tree tree;
    int pos;
};
const QList<ActionRight> &actionRights();

// Whether each rights-governed action is shown to the user: its position granted, or a super user.
// Keys are the actions' objectNames.
QHash<QString, bool> actionVisibility(const LoginContext &ctx);

// Menu-bar and tool-bar groups that are hidden once all of their actions are hidden, in the order the
// main window tidies them.
enum class Group {
    SeparatorAfterUserRight, // menu "系统管理(&Z)", after "用户授权(&W)"
    ToolButton4,
    SeparatorAfterCompression, // menu "系统管理(&Z)", after "压缩整理数据库(&T)"
    ToolButton13,
    MenuBaseData, // "基础数据(&Y)"
    ToolButton7,
    MenuDelivery, // "送货管理(&X)"
    ToolButton10,
    MenuReports, // "报表中心(&W)"
};
struct GroupRule
{
    Group group;
    QStringList actions; // hidden together, they hide the group
};
const QList<GroupRule> &groupRules();
// The groups to hide for the given visibility of the actions (a missing action counts as shown).
QList<Group> groupsToHide(const QHash<QString, bool> &visibility);

} // namespace Rights
