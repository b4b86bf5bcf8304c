#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "密码更改": the logged-in user changes his own password. The old password must match the stored
// one; the new one is typed twice and stored hashed.
class TFrmChangePWD : public QDialog
{
    Q_OBJECT
public:
    inline static const QString kMismatch = QStringLiteral("您两次输入的新密码不匹配，请重新输入。");
    inline static const QString kWrongOld = QStringLiteral("原始密码验证错误，请重新输入。");
    inline static const QString kChanged = QStringLiteral("成功修改密码，请牢记！");
    inline static const QString kHintCaption = QStringLiteral("温馨提示");
    inline static const QString kWarnCaption = QStringLiteral("警告");

    explicit TFrmChangePWD(QWidget *owner = nullptr);

    // Creates the window owned by `owner`, runs it modally and frees it. Returns true when the
    // password was changed.
    static bool run(QWidget *owner);

    // "确定(&O)": checks and stores. Returns true when the password was changed (the window closes).
    bool confirm();

private:
    void showPasswords(bool show);

    QLineEdit *m_user = nullptr;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QCheckBox *m_show = nullptr;
};
