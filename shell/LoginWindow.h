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
    // Told after a successful login when the login's traces could not be written.
    inline static const QString kIniNotSaved = QStringLiteral("登录信息未能保存，下次登录需重新输入。文件：");
    inline static const QString kLogNotWritten = QStringLiteral("写入系统日志失败，原因：");

    explicit TFrmLogin(TFMain *main);
    ~TFrmLogin() override;

    bool loginSucceeded() const { return m_succeeded; }

    // The icon index a list item carries (0 enabled, 1 disabled).
    static int iconIndex(const QTreeWidgetItem *item);

    // "确定": checks the code and password; on success applies the login and closes the window. A
    // refusal is shown and the window stays.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cancel();
    void FormCreate();
    void FormShow();
    void onCodeTyped(const QString &text);
    void onUserSelected();
    void fillUserList();
    QTreeWidgetItem *findUser(const QString &code, Qt::CaseSensitivity cs) const;
    void selectItem(QTreeWidgetItem *item);

    // Object names (stored layouts and tests find them): ShockwaveFlash1, ListView1, LabeledEdit1,
    // LabeledEdit2, CheckBox1, AdvGlowButton1, AdvGlowButton2.
    QLabel *m_banner = nullptr;            // the banner picture
    QTreeWidget *m_userList = nullptr;     // users: name, code; icon 1 for a disabled user
    QLineEdit *m_codeEdit = nullptr;       // "用户帐号："
    QLineEdit *m_passwordEdit = nullptr;   // "登录密码："
    QCheckBox *m_keepPassword = nullptr;   // "记住我的密码(&R)"
    QPushButton *m_okButton = nullptr;     // "确定"
    QPushButton *m_cancelButton = nullptr; // "取消"
    TFMain *m_main;
    std::unique_ptr<IniFile> m_ini;
    bool m_succeeded = false;
    bool m_inChange = false;
    bool m_shown = false;
};
