#pragma once
#include "shell/SettingsBinder.h"
#include "shell/SmsNumberTarget.h"
#include "sms/SmsSender.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "短信发送（严禁使用本软件发送非法短信）": one text to a list of numbers in a single gateway call, logged
// as one row. Numbers come typed or from the customer multi-picker; the text typed, from the phrase
// picker, or saved as a new phrase.
class TFrmSMSSend : public QDialog, public SmsNumberTarget
{
    Q_OBJECT
public:
    explicit TFrmSMSSend(QWidget *owner = nullptr);
    ~TFrmSMSSend() override;

    void addNumbers(const QStringList &numbers) override;

    void send();            // "发送(&O)"
    void importCustomers(); // "导入客户"
    void importPhrase();    // "导入"
    void saveAsPhrase();    // "保存模板"
    void updateCounters();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    SmsSender::Account m_account;
    SettingsBinder m_state;
    QPlainTextEdit *m_numbers = nullptr;
    QLabel *m_numberCount = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_charCount = nullptr;
    QLineEdit *m_signature = nullptr;
    QCheckBox *m_autoSign = nullptr;
    bool m_closed = false;
    bool m_checkedLog = false;
};
