#pragma once
#include <QDialog>
#include <memory>

class IniFile;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFMain;

// The login window, run modally by the main window's first show. A successful check fills the login
// context, remembers the code (and on request the password) in AppParm.ini, loads the settings cache and
// the user-defined terms into the main window and writes "进入" to the operation log. Closing it any
// other way means: no login (the main window then ends the program).
class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogin(TFMain *main);
    ~TFrmLogin() override;

    bool loginSucceeded() const { return m_succeeded; }

    QLabel *ShockwaveFlash1 = nullptr; // the banner picture
    QTreeWidget *ListView1 = nullptr;  // users: name, code; icon 1 for a disabled user
    QLineEdit *LabeledEdit1 = nullptr; // "用户帐号："
    QLineEdit *LabeledEdit2 = nullptr; // "登录密码："
    QCheckBox *CheckBox1 = nullptr;    // "记住我的密码(&R)"
    QPushButton *AdvGlowButton1 = nullptr; // "确定"
    QPushButton *AdvGlowButton2 = nullptr; // "取消"

    // The icon index a list item carries (0 enabled, 1 disabled).
    static int iconIndex(const QTreeWidgetItem *item);

public slots:
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void LabeledEdit1Change(const QString &text);
    void ListView1Change();
    void fillUserList();
    QTreeWidgetItem *findUser(const QString &code, Qt::CaseSensitivity cs) const;
    void selectItem(QTreeWidgetItem *item);

    TFMain *m_main;
    std::unique_ptr<IniFile> m_ini;
    bool m_succeeded = false;
    bool m_inChange = false;
    bool m_shown = false;
};
