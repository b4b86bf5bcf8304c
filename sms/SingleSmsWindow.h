#pragma once
#include "shell/SettingsBinder.h"
#include "shell/SettingsService.h"
#include "sms/SmsSender.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabBar;

// What a note tells its customer's message.
struct NoteSmsValues
{
    QString contact;  // replaces "[联系人]"
    QString noteCode; // replaces "[送货单号]"
    QDate noteDate;   // replaces "[送货日期]"
    QString receiver; // the customer's mobile number
};

// "短信发送": one message after a note, from one of the four templates filled with the note's values.
class TFrmSMS : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSMS(const NoteSmsValues &values, QWidget *owner = nullptr);
    // The note's values the window was opened with.
    const NoteSmsValues &values() const { return m_values; }

    // Fills the memo from template `index` (0-3); what was typed there is replaced.
    void showTemplate(int index);
    // "确定(&O)".
    void send();
    void done(int result) override;

private:
    NoteSmsValues m_values;
    SmsSender::Account m_account;
    SettingsBinder m_state; // the dialog's own tick (SettingsRow::kSmsAutoSign)
    QLineEdit *m_receiver = nullptr;
    QTabBar *m_tabs = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_signature = nullptr;
    QCheckBox *m_autoSign = nullptr;
    bool m_closed = false;
};

// The single SMS the note window offers after a note is saved or printed: when the SMS mode asks for a
// message at this moment (Settings::smsWanted), the single-SMS window is shown modally for the note.
namespace NoteSms {
using Moment = Settings::SmsMoment;
// Whether the SMS mode asks for a message at `moment`.
bool wanted(Moment moment);
// The mobile number of the customer with this code; empty when there is no such customer.
QString customerMobile(const QString &clientCode);
// Shows the window when wanted; returns true when it was shown.
bool offer(Moment moment, const NoteSmsValues &values, QWidget *owner);
} // namespace NoteSms
