#pragma once
#include "shell/UserRules.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class UserCheckBox;

// "用户管理": the program's users (table Employee). The built-in administrator rows are protected:
// never deleted, disabled or stripped of the super-user flag. Passwords are stored hashed; the
// password box never shows a stored password and, when editing, left empty keeps it.
class TFrmUser : public QWidget
{
    Q_OBJECT
public:
    inline static const QString kWindowCaption = QStringLiteral("用户管理");

    struct Record
    {
        qint64 id = 0;
        QString code, name, memo;
        bool disabled = false, superUser = false, locked = false;
    };

    // `actionCaption`: the main window's caption of the user action, written with the "退出" log row.
    explicit TFrmUser(QWidget *owner = nullptr, const QString &actionCaption = kWindowCaption);
    ~TFrmUser() override;

    // The main window's action: brings the open window to the front, or writes the "进入" log row and
    // opens a new one (owned by `owner`, not modal).
    static TFrmUser *open(QWidget *owner, const QString &actionCaption = kWindowCaption);
    static TFrmUser *instance();

    UserRules::Mode mode() const { return m_mode; }
    int rowCount() const { return int(m_view.size()); }
    int currentIndex() const;
    // The current row's record (a default one when the list is empty).
    Record current() const;
    bool setCurrentIndex(int row);
    // Selects these rows of the grid (the current row becomes the first one).
    void selectRows(const QList<int> &rows);

    // The actions.
    bool addNew();        // "新增"
    bool editCurrent();   // "编辑"
    bool deleteRows();    // "删除"
    bool save();          // "存盘"
    bool cancelEdit();    // "撤销" (asks first)
    void refresh();       // "刷新"
    void find();          // "查找"
    void filter();        // "过滤"
    void assignRights();  // "权限分配"
    void moveTo(int how); // 0 first, 1 prior, 2 next, 3 last

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void load(qint64 keepId);
    void fillGrid();
    void showRecord();
    void applyState();
    UserRules::Row currentRow() const;
    UserRules::Actor actor() const;
    bool checkCode();
    void enterMode(UserRules::Mode mode);
    void boxRefused(bool superBox);
    bool removeIds(const QList<qint64> &ids);

    QString m_actionCaption;
    QList<Record> m_all;     // rows of the table, by A_ID
    QList<int> m_view;       // indices into m_all shown in the grid (a filter hides the others)
    QStringList m_filter;    // name, memo, code texts of an active filter
    UserRules::Mode m_mode = UserRules::Mode::Browse;
    Record m_editing;        // the row being edited, as it was stored
    QString m_acceptedCode;  // the code as last accepted by the code check
    bool m_filling = false;

    QTableWidget *m_grid = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    UserCheckBox *m_disabledBox = nullptr;
    UserCheckBox *m_superBox = nullptr;
    QPushButton *m_rightsButton = nullptr;
    std::array<QAction *, 9> m_actions{}; // Action1 .. Action9
    std::array<QAction *, 4> m_nav{};
};
