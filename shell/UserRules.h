#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The rules of the user window, kept apart from the widgets so they can be tested alone.
//
// Every control's state is computed from (mode, the row, the user at the keyboard) each time the
// window changes mode or row. Nothing is toggled: a toggle that runs once too often leaves a
// protected administrator's boxes editable in browse mode.
namespace UserRules {

inline const QString kCaption = QStringLiteral("系统信息");
inline const QString kCodeEmpty = QStringLiteral("代码不能为空！");
inline const QString kNameEmpty = QStringLiteral("名称不能为空！");
inline const QString kPasswordEmpty = QStringLiteral("密码不能为空！");
inline const QString kDuplicateCode = QStringLiteral("重复的用户编号，请重新输入！");
inline const QString kAskCancel = QStringLiteral("您确定要取消修改吗？");
inline const QString kAskDeleteOne = QStringLiteral("你确定要删除当前记录吗？");
inline const QString kAskDeleteMany = QStringLiteral("您确定将所选择的数据删除? 注意：删除后不可恢复！");
inline const QString kAdminNoDelete = QStringLiteral("系统管理员用户，不允许删除！");
inline const QString kAdminNoDisable = QStringLiteral("系统管理员用户，不能将该用户停用！");
inline const QString kAdminNoUnflag = QStringLiteral("系统管理员用户，不能取消超级用户权限！");
inline const QString kAdminNoRights = QStringLiteral("系统管理员用户，无须分配权限！");
inline const QString kSuperNoRights =
    QStringLiteral("该用户分配了“超级用户”属性，\r\n\r\n请取消“超级用户”属性后，再进行操作！");
inline const QString kAskSaveOnClose = QStringLiteral("是否保存当前修改？");
// Deleting the row one is logged in with would leave the session without a user: the screen lock
// and the password change could never find it again.
inline const QString kNoDeleteSelf = QStringLiteral("不能删除当前登录的用户！");
// Shown when someone without the standing for it tries to change a protected row (the controls are
// read-only then; this guards the save itself).
inline const QString kNoChangeProtected = QStringLiteral("只有超级用户或该用户本人才能修改其代码、名称和密码！");
inline const QString kNoChangeFlag = QStringLiteral("只有超级用户才能更改“超级用户”属性！");

// Column widths of Employee as the editors limit them.
inline constexpr int kCodeWidth = 50;
inline constexpr int kNameWidth = 50;
inline constexpr int kPasswordWidth = 50; // what may be typed; the stored hash is longer
inline constexpr int kMemoWidth = 50;

enum class Mode { Browse, Edit, Insert };

// The user at the keyboard.
struct Actor
{
    QString code; // login context's user code
    bool superUser = false;
};

// What the window knows of the current row.
struct Row
{
    qint64 id = 0;
    QString code;           // as stored (before any edit)
    bool locked = false;    // A_Lock: the built-in administrator
    bool superUser = false; // A_Flag as stored
};

// Codes compare like the database compares them (without regard to case).
bool sameCode(const QString &a, const QString &b);

// A row whose code, name and password only its owner or a super user may change: the protected
// administrator and every super user (otherwise anyone with the edit right could set a super user's
// password and log in as him).
bool isGuarded(const Row &row);
bool mayChangeIdentity(const Row &row, const Actor &actor);
// Only a super user may grant or take the super-user flag; a protected row keeps it always.
bool mayChangeSuperFlag(const Row &row, const Actor &actor);
// A protected row can never be disabled.
bool mayChangeDisabled(const Row &row);

struct ControlState
{
    // Actions of the tool bar.
    bool actNew = false, actEdit = false, actDelete = false, actSave = false, actCancel = false;
    bool actRefresh = false, actFind = false, actFilter = false;
    // Editors (true: editable).
    bool code = false, name = false, password = false, memo = false;
    bool disabledBox = false, superBox = false;
    bool grid = false, rightsButton = false;
    bool editColours = false; // black text while editing, grey while browsing
};
// For the insert mode `row` is ignored: a new row is neither protected nor a super user yet.
ControlState controlState(Mode mode, const Row &row, const Actor &actor);

// Checks before saving, in this order: code, name, password (blank after trimming is empty). An
// existing row keeps its stored password when the edit box is left empty; a password of blanks is
// refused as empty. Returns the message, or an empty text when the entry may be saved.
enum class Field { None, Code, Name, Password };
struct SaveCheck
{
    Field field = Field::None;
    QString message;
};
SaveCheck checkForSave(Mode mode, const QString &code, const QString &name, const QString &password);

// The new stored password: empty when the stored one is kept (existing row, nothing typed).
bool keepsPassword(Mode mode, const QString &typed);

// Whether any selected row is the protected administrator.
bool anyLocked(const QList<Row> &rows);

// The message "权限分配" gives for the row, or empty when the rights window may open for it.
QString rightsRefusal(bool locked, bool superUser);

// True when another Employee row than `excludeId` has the code (0: a new row, nothing excluded).
// Returns false on a database error with `error` set.
bool codeTaken(QSqlDatabase db, const QString &code, qint64 excludeId, bool *taken, QString *error = nullptr);

} // namespace UserRules
