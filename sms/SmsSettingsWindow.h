#pragma once
#include "shell/SettingsBinder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTimer;

// "短信设置": the SMS settings rows (account, password, four templates, signature and its place, the
// automatic sending mode), the balance query and the password change at the SMS service.
// The service password is kept in its row as typed: the gateway needs it as it is.
class TFrmSMSinfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSMSinfo(QWidget *owner = nullptr);

    // Rows and their fallbacks, as the window binds them.
    const SettingsBinder &binder() const { return m_binder; }

    void save();           // "确定(&O)"
    void queryBalance();   // "查询余额(&Q)"
    void changePassword(); // "修改密码(&S)"
    void defaultContent(); // "默认内容"
    // Inserts "[" + variable + "]" at the caret of the template shown.
    void insertVariable(const QString &variable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool accountReady();
    void handleAccountReply(const QString &reply, bool balance);
    QPlainTextEdit *currentTemplate() const;

    SettingsBinder m_binder;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QTabWidget *m_templates = nullptr;
    QPlainTextEdit *m_memos[4] = {};
    QLineEdit *m_signature = nullptr;
    QRadioButton *m_head = nullptr;
    QRadioButton *m_tail = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_blink = nullptr;
};

// "短信密码更改": asks for the old password and the new one twice and hands them to the service.
class TFrmChangeSMSPWD : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmChangeSMSPWD(const QString &account, QWidget *owner = nullptr);
    // The service's answer; empty when the dialog was cancelled (or the service gave none).
    QString reply() const { return m_reply; }
    // Whether the service was asked (OK with valid entries), so an empty answer is told apart from a cancel.
    bool asked() const { return m_asked; }
    void accept() override;

private:
    QString m_account;
    QString m_reply;
    bool m_asked = false;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QCheckBox *m_show = nullptr;
};
