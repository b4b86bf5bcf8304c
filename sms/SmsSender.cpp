/*
 * Sends one message and tells the user the result. sendMessage composes the text with the
 * signature, calls send and then report. send checks the gateway, reads its answer and appends a
 * send-log row only for an accepted message. readAccount reads the account rows from the settings
 * database.
 */
#include "sms/SmsSender.h"

#include "platform/db/Database.h"
#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/MessageService.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsText.h"

#include <QWidget>

namespace SmsSender {

Outcome send(SmsGateway &gateway, const QString &account, const QString &password, const QString &receivers,
             const QString &message)
{
    Outcome out;
    // Without a gateway nothing is called and reply stays empty; the reason is kept in
    // gatewayError for report.
    if (!gateway.ready(&out.gatewayError)) {
        out.result = SmsReply::Send::NoGateway;
        return out;
    }
    out.reply = gateway.sendSms(account, password, receivers, message);
    out.result = SmsReply::readSendReply(out.reply);
    if (out.sent())
        out.logged = SmsSendLog::append(receivers, message, &out.logError);
    return out;
}

Account readAccount(QString *error)
{
    using namespace SettingsRow;
    const QHash<int, QString> rows =
        DataBaseInfo::read(Database::con1(), {kSmsAccount, kSmsPassword, kSmsSignature, kSmsSignatureAtHead}, error);
    // A missing row reads as an empty string, and an unreadable head flag as false.
    return {rows.value(kSmsAccount), rows.value(kSmsPassword), rows.value(kSmsSignature),
            SettingsEncoding::textToBool(rows.value(kSmsSignatureAtHead), false)};
}

bool refuseEmptyText(QWidget *owner, QWidget *textBox, const QString &text)
{
    // Text made only of spaces or line breaks counts as empty.
    if (!text.trimmed().isEmpty())
        return false;
    MessageService::information(owner, QStringLiteral("短信内容不能为空！"));
    if (textBox)
        textBox->setFocus();
    return true;
}

Outcome sendMessage(QWidget *owner, const Account &account, const QString &receivers, const QString &text,
                    const QString &signature, bool signatureOn)
{
    const QString message = SmsText::compose(text, signature, signatureOn, account.signatureAtHead);
    const Outcome out = send(SmsGateway::instance(), account.account, account.password, receivers, message);
    report(owner, out);
    return out;
}

QString logFailureText(const QString &error)
{
    // The reason follows the first sentence after a carriage return.
    return QStringLiteral("短信已发出，但未能写入短信发送记录，原因：") + QLatin1Char('\r') + error;
}

void report(QWidget *owner, const Outcome &outcome)
{
    // NoGateway is handled first, so the box shows the gateway's own reason instead of the generic
    // text reportSendFailure would give.
    if (outcome.result == SmsReply::Send::NoGateway) {
        SmsReply::reportNoGateway(owner, outcome.gatewayError);
        return;
    }
    if (!outcome.sent()) {
        SmsReply::reportSendFailure(owner, outcome.result);
        return;
    }
    MessageService::information(owner, SmsReply::kSentMessage);
    // The log-failure box comes after the success box, since the message did go out.
    if (!outcome.logged)
        MessageService::error(owner, logFailureText(outcome.logError));
}

} // namespace SmsSender
