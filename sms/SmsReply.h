#pragma once
#include <QString>
#include <optional>

class QWidget;
class SmsGateway;

// How the program reads the SMS service's answers and what it tells the user about them.
namespace SmsReply {

// NoGateway: the gateway could not be called at all (its library is not installed); never an answer.
enum class Send { Sent, NoBalance, BadAccount, Maintenance, UnknownError, NetworkFailure, NoGateway };

// The answer to a send: read as a whole number, else its first three characters as one (so "000xyz"
// is 0). An answer that cannot be read either way counts like any other unknown number: a network failure.
Send readSendReply(const QString &reply);
// The code the answer stands for, when it can be read as above.
std::optional<int> sendReplyCode(const QString &reply);

enum class Account { BadAccount, PasswordChanged, Other };
// Answers of the balance and password calls: exactly "-02"/"-03", exactly "000", or anything else.
Account readAccountReply(const QString &reply);
// A balance answer as a number of yuan; nullopt when it is not one.
std::optional<double> readBalance(const QString &reply);

inline const QString kSentMessage = QStringLiteral("短信发送成功！");
inline const QString kNetworkMessage = QStringLiteral("可能由于网络原因，未能获取返回值。请重新再试一次！");
inline const QString kBadAccountMessage = QStringLiteral("您的短信账号或密码错误，请联系翎澈工作人员开户或充值！");
inline const QString kNoBalanceMessage = QStringLiteral("账户余额不足，请联系翎澈工作人员！");
inline const QString kPasswordChangedMessage = QStringLiteral("密码修改成功，请重新设定账号密码！");

// Shows the box for a failed send (nothing for Sent: the caller logs first, then says so).
void reportSendFailure(QWidget *owner, Send result);
// Before a command: true when the gateway can be called; otherwise the user is told what is missing and
// where it was looked for (not the network message: there is no network fault to chase).
bool gatewayReady(QWidget *owner, SmsGateway &gateway);
// The box for a gateway that cannot be called, with the gateway's reason.
void reportNoGateway(QWidget *owner, const QString &why);
// The box for "-02"/"-03" of any call.
void reportBadAccount(QWidget *owner);

} // namespace SmsReply
