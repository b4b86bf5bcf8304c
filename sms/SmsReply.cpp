/*
 * Turns gateway answers into the Send and Account enums and shows the matching message boxes. The
 * no-balance and bad-account boxes add the configured support contact line.
 */
#include "sms/SmsReply.h"

#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/MessageService.h"
#include "shell/SupportContact.h"

namespace SmsReply {

namespace {
// Who the firm calls about its SMS account, as this installation has it configured.
QString contactLine(const QString &qq) { return SupportContact::smsContactLine(SupportContact::tel(), qq); }
} // namespace

std::optional<int> sendReplyCode(const QString &reply)
{
    bool ok = false;
    int code = reply.toInt(&ok);
    if (ok)
        return code;
    // Second try on the first three characters: "-12 busy" fails as a whole but reads as -12
    // (UnknownError), while "-1x" fails both ways and gives nullopt.
    code = reply.left(3).toInt(&ok);
    if (ok)
        return code;
    return std::nullopt;
}

Send readSendReply(const QString &reply)
{
    const std::optional<int> code = sendReplyCode(reply);
    if (!code)
        return Send::NetworkFailure;
    // Any other number, such as 5, falls to default and counts as a network failure.
    switch (*code) {
    case 0:
        return Send::Sent;
    case -1:
        return Send::NoBalance;
    case -2:
    case -3:
        return Send::BadAccount;
    case -9:
        return Send::Maintenance;
    case -12:
        return Send::UnknownError;
    default:
        return Send::NetworkFailure;
    }
}

Account readAccountReply(const QString &reply)
{
    // The comparison is exact, so "-2" or " 000" give Other.
    if (reply == QLatin1String("-02") || reply == QLatin1String("-03"))
        return Account::BadAccount;
    if (reply == QLatin1String("000"))
        return Account::PasswordChanged;
    return Account::Other;
}

std::optional<double> readBalance(const QString &reply)
{
    bool ok = false;
    const double v = reply.trimmed().toDouble(&ok);
    // A blank answer gives nullopt; " 12.50 " is trimmed and gives 12.5, while "abc" gives
    // nullopt.
    if (!ok || reply.trimmed().isEmpty())
        return std::nullopt;
    return v;
}

void reportBadAccount(QWidget *owner)
{
    MessageService::information(owner, kBadAccountMessage + contactLine(SupportContact::smsAccountQq()));
}

void reportSendFailure(QWidget *owner, Send result)
{
    // Every Send value has a case. Sent shows nothing because the caller shows the success box
    // after logging.
    switch (result) {
    case Send::Sent:
        return;
    case Send::NoBalance:
        MessageService::error(owner, kNoBalanceMessage + contactLine(SupportContact::smsBalanceQq()),
                              QStringLiteral("系统信息"));
        return;
    case Send::BadAccount:
        reportBadAccount(owner);
        return;
    case Send::Maintenance:
        MessageService::information(owner, QStringLiteral("系统维护中！"));
        return;
    case Send::UnknownError:
        MessageService::information(owner, QStringLiteral("未知错误，请联系翎澈工作人员！"));
        return;
    case Send::NetworkFailure:
        MessageService::warning(owner, kNetworkMessage, QStringLiteral("提示"));
        return;
    case Send::NoGateway:
        reportNoGateway(owner, QString());
        return;
    }
}

void reportNoGateway(QWidget *owner, const QString &why)
{
    // An empty reason, as reportSendFailure passes for NoGateway, gives the library-not-found
    // text.
    MessageService::error(owner, why.isEmpty() ? QStringLiteral("未找到短信网关库，短信功能暂不能使用。") : why,
                          QStringLiteral("提示"));
}

bool gatewayReady(QWidget *owner, SmsGateway &gateway)
{
    QString why;
    if (gateway.ready(&why))
        return true;
    reportNoGateway(owner, why);
    return false;
}

} // namespace SmsReply
