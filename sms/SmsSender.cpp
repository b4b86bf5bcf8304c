#include "sms/SmsSender.h"

#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/MessageService.h"
#include "sms/SmsSendLog.h"

namespace SmsSender {

Outcome send(SmsGateway &gateway, const QString &account, const QString &password, const QString &receivers,
             const QString &message)
{
    Outcome out;
    out.reply = gateway.sendSms(account, password, receivers, message);
    out.result = SmsReply::readSendReply(out.reply);
    if (out.sent())
        out.logged = SmsSendLog::append(receivers, message, &out.logError);
    return out;
}

QString logFailureText(const QString &error)
{
    return QStringLiteral("短信已发出，但未能写入短信发送记录，原因：") + QLatin1Char('\r') + error;
}

void report(QWidget *owner, const Outcome &outcome)
{
    if (!outcome.sent()) {
        SmsReply::reportSendFailure(owner, outcome.result);
        return;
    }
    MessageService::information(owner, SmsReply::kSentMessage);
    if (!outcome.logged)
        MessageService::error(owner, logFailureText(outcome.logError));
}

} // namespace SmsSender
