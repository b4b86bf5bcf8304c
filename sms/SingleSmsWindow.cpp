/*
 * Runs the single-SMS window a note offers. The constructor builds the form, reads the account
 * into the signature box, binds the auto-sign tick to its settings row and fills the memo from the
 * first template. A tab switch refills the memo. send checks the number and text and hands them to
 * SmsSender, which sends, logs and reports. done lets the send log go and saves the tick once. The
 * NoteSms functions decide from settings whether to show the window, and look up a customer's
 * mobile number.
 */
#include "sms/SingleSmsWindow.h"

#include "platform/db/Database.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "shell/SettingsService.h"
#include "sms/SmsDialogParts.h"
#include "sms/SmsSender.h"
#include "sms/SmsText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabBar>
#include <QVBoxLayout>

TFrmSMS::TFrmSMS(const NoteSmsValues &values, QWidget *owner) : QDialog(owner), m_values(values)
{
    setObjectName(QStringLiteral("FrmSMS"));
    setWindowTitle(QStringLiteral("短信发送"));
    m_receiver = new QLineEdit(this);
    m_receiver->setObjectName(QStringLiteral("edtReceiver"));
    // Only digits and commas can be typed, but send still demands exactly 11 characters.
    m_receiver->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    m_receiver->setText(values.receiver);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabSet1"));
    for (const QString &t :
         {QStringLiteral("模板一"), QStringLiteral("模板二"), QStringLiteral("模板三"), QStringLiteral("模板四")})
        m_tabs->addTab(t);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setTabChangesFocus(true);
    m_signature = SmsDialogParts::signatureEdit(this);
    m_autoSign = SmsDialogParts::autoSignBox(QStringLiteral("自动签名"), this);
    const auto [ok, cancel] = DialogButtons::okCancel(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmSMS::send);

    auto *textBox = new QVBoxLayout;
    textBox->setSpacing(0);
    textBox->addWidget(m_tabs);
    textBox->addWidget(m_text);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("接收号码："), m_receiver);
    form->addRow(QStringLiteral("类    型："), textBox);
    form->addRow(QStringLiteral("签名内容："), m_signature);
    form->addRow(QString(), m_autoSign);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtons::rightAligned({ok, cancel}));
    setFixedWidth(389);

    m_account = SmsDialogParts::loadAccount(this, m_signature);
    m_state.flag(SettingsRow::kSmsAutoSign, m_autoSign);
    m_state.load(Database::con1());
    // Connected after the tabs were added, so adding them triggers nothing; the first template
    // comes from the explicit call below.
    connect(m_tabs, &QTabBar::currentChanged, this, &TFrmSMS::showTemplate);
    showTemplate(0);
}

// An index outside 0-3 is clamped: -1, which QTabBar reports when it has no current tab, gives
// template 0, and 7 gives template 3.
void TFrmSMS::showTemplate(int index)
{
    // Templates are read when shown, so an edit in the settings window counts at once.
    const QString text = Settings::text(SettingsRow::kSmsTemplates[qBound(0, index, 3)]);
    m_text->setPlainText(SmsText::fillTemplate(text, m_values.contact, m_values.noteCode, m_values.noteDate));
}

void TFrmSMS::send()
{
    const QString receiver = m_receiver->text();
    if (receiver.trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("手机号码不能为空！"));
        m_receiver->setFocus();
        return;
    }
    // A receiver must be exactly 11 characters, so two numbers joined by a comma (23 characters)
    // are refused here.
    if (receiver.size() != 11) {
        MessageService::information(this, QStringLiteral("接收号码无效！"));
        m_receiver->setFocus();
        return;
    }
    // An empty template tab leaves no text: nothing goes out and nothing is logged.
    if (SmsSender::refuseEmptyText(this, m_text, m_text->toPlainText()))
        return;
    const SmsSender::Outcome out = SmsSender::sendMessage(this, m_account, receiver, m_text->toPlainText(),
                                                          m_signature->text(), m_autoSign->isChecked());
    // NetworkFailure closes the window just as Sent does; report inside sendMessage has already
    // shown its warning.
    switch (out.result) {
    case SmsReply::Send::Sent:
    case SmsReply::Send::NetworkFailure:
        accept();
        return;
    default:
        return; // the user may try again
    }
}

void TFrmSMS::done(int result)
{
    // The flag makes the closing work run only once, even if done is reached again.
    if (!m_closed) {
        m_closed = true;
        // The tick is remembered for the next note, also when nothing was sent.
        SmsDialogParts::closeSendWindow(this, m_state);
    }
    QDialog::done(result);
}

namespace NoteSms {

bool wanted(Moment moment) { return Settings::smsWanted(moment); }

QString customerMobile(const QString &clientCode)
{
    QSqlQuery q(Database::con1());
    // A failed query and a code with no client both give the empty string.
    if (Database::execute(q, QStringLiteral("Select MobilPhone From Client Where Code = ?"), {clientCode}) && q.next())
        return q.value(0).toString();
    return QString();
}

bool offer(Moment moment, const NoteSmsValues &values, QWidget *owner)
{
    if (!wanted(moment))
        return false;
    // The dialog lives on the stack for the modal run. Its result is not used, so true means only
    // that it was shown.
    TFrmSMS dialog(values, owner);
    MessageService::modal(&dialog);
    return true;
}

} // namespace NoteSms
