#pragma once
#include "shell/RecordWindow.h"
#include "shell/UserRules.h"

#include <QList>
#include <QPointer>

class DBGrid;
class DataSet;
class DataSetModel;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RecordToolBar;
class TFrmUserRight;
class UserCheckBox;
class WindowOpener;

// "用户管理": the program's users (table Employee). The built-in administrator rows are protected:
// never deleted, disabled or stripped of the super-user flag. Passwords are stored hashed; the
// password box never shows a stored password and, when editing, left empty keeps it.
//
// New, edit, delete, save, cancel, the close question, Enter and the exit line follow the record windows'
// protocol; what is the user window's own lives in the hooks: every control's state derived from
// (mode, row, user at the keyboard), the code check, the guarded save, deleting all chosen rows or none,
// and the rights window that goes with it when it closes. The window frees itself when closed.
class TFrmUser : public RecordWindow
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

    // Where "权限分配" looks for a rights window that is open already (the main window's opener, set by the
    // registration). Without one, the user window keeps to the rights window it opened itself.
    void setOpener(WindowOpener *opener) { m_opener = opener; }
    // The rights window "权限分配" opened or brought to the front, while it is open.
    TFrmUserRight *rightsWindow() const;

    // Browse, or the kind of entry being made (a new row or an existing one).
    UserRules::Mode mode() const;
    // Rows of the list as shown (a filter hides the others; a row being added counts).
    int rowCount() const;
    int currentIndex() const;
    // The current row's record (a default one when the list is empty).
    Record current() const;
    bool setCurrentIndex(int row);
    // Selects these rows of the grid in this order (the current row becomes the first one).
    void selectRows(const QList<int> &rows);
    // The data set behind the list (Qry_User).
    DataSet *query() const { return m_qry; }

    // The actions besides addNew(), modify(), removeRows(), save() and cancelEdit().
    void refresh();       // "刷新"
    void find();          // "查找"
    void filter();        // "过滤"
    void assignRights();  // "权限分配"
    void moveTo(int how); // 0 first, 1 prior, 2 next, 3 last

protected:
    bool mayStart(Start what) override;
    void entryBegun(bool adding) override;
    void focusEntry(bool adding) override;
    bool checkEntry() override;
    bool store() override;
    bool removeChosen() override;
    void statesChanged() override;
    bool mayClose() override;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void load(qint64 keepId);
    Record recordAt(int row) const;
    void showRecord();
    void applyState();
    UserRules::Row currentRow() const;
    UserRules::Actor actor() const;
    bool checkCode();
    void boxRefused(bool superBox);
    bool deleteAllOrNone(const QList<int> &rows);

    WindowOpener *m_opener = nullptr;
    QPointer<TFrmUserRight> m_rights;
    bool m_adding = false;  // the entry is a new row
    Record m_editing;       // the row being edited, as it was stored
    QString m_acceptedCode; // the code as last accepted by the code check
    bool m_checkingCode = false;
    bool m_placed = false; // centred on the owner at the first show

    DataSet *m_qry = nullptr;
    DataSetModel *m_model = nullptr;
    DBGrid *m_grid = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    UserCheckBox *m_disabledBox = nullptr;
    UserCheckBox *m_superBox = nullptr;
    QPushButton *m_rightsButton = nullptr;
    RecordToolBar *m_bar = nullptr;
};
