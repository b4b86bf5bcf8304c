#pragma once
#include "shell/RightsTree.h"
#include "shell/RightsTreeState.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

class DBGrid;
class DataSet;
class QAction;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "用户权限设置": the three rights strings of a user as three check trees, one per main module.
// Protected administrators are not listed (they need no rights). While a change is unsaved the user
// and the module cannot be switched.
class TFrmUserRight : public QWidget
{
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("用户权限设置");
    inline static const QString kActionCaption = QStringLiteral("用户授权");
    inline static const QString kHint =
        QStringLiteral("提示：“√”表示有权限，否则表示无权限。“执行”代表拥有该功能的所有操作权。");
    inline static const QString kAskDiscard = QStringLiteral("您确定要取消变更吗？");
    inline static const QString kSaveBeforeUser = QStringLiteral("请保存后，再进行下一个用户切换！");
    inline static const QString kSaveBeforeModule = QStringLiteral("请保存后，再进行下一个模块切换！");
    inline static const QString kUserGone = QStringLiteral("该用户已不存在！");

    // `actionCaption`: the main window's caption of the rights action, written with the "退出" log row.
    explicit TFrmUserRight(QWidget *owner = nullptr, const QString &actionCaption = kActionCaption);
    ~TFrmUserRight() override;

    // Moves the user list to `code` (any letter case). Refused with a message while modified.
    bool positionOnUser(const QString &code);
    // Moves the module list (0, 1, 2 for the three trees). Refused with a message while modified.
    bool selectModule(int index);

    bool isModified() const { return m_modified; }
    // The user list (Qry_UserRight) and the module list (Qry_Modules).
    DataSet *users() const { return m_qryUsers; }
    DataSet *modules() const { return m_qryModules; }
    QString currentUserCode() const;
    int currentModule() const;
    // The tree of a module and its state.
    QTreeWidget *tree(int module) const { return m_trees.at(module); }
    const RightsTreeState &treeState(int module) const { return m_states.at(module); }
    // The tree item of a node (1-based position).
    QTreeWidgetItem *item(int module, int pos) const;

    // The actions.
    void checkAll(bool checked); // "全选" / "清除" on the current module's tree
    bool save();                 // "存盘"
    bool discard();              // "撤销" (asks first)
    void reloadUsers();          // "刷新"
    void moveUser(int how);      // 0 first, 1 prior, 2 next, 3 last

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadModules();
    void loadCurrentUser();
    void showState(int module);
    void onItemChanged(QTreeWidgetItem *item);
    void setModified(bool modified);
    void updateNavigation();
    qint64 currentUserId() const;

    QString m_actionCaption;
    DataSet *m_qryUsers = nullptr;
    DataSet *m_qryModules = nullptr;
    DBGrid *m_users = nullptr;
    DBGrid *m_modules = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<QTreeWidget *, 3> m_trees{};
    std::array<RightsTreeState, 3> m_states{RightsTreeState(Rights::Tree::XTWH), RightsTreeState(Rights::Tree::JCSJ),
                                            RightsTreeState(Rights::Tree::XSGL)};
    QAction *m_actAll = nullptr, *m_actClear = nullptr, *m_actSave = nullptr, *m_actCancel = nullptr;
    QAction *m_actRefresh = nullptr, *m_actClose = nullptr;
    std::array<QAction *, 4> m_nav{};
    bool m_modified = false;
    bool m_painting = false;
    bool m_loadingUsers = false;
    bool m_placed = false; // centred on its owner once, when first shown
};
