#pragma once
#include <QString>

// The firm's support contact as this installation knows it: AppParm.ini, section [Support], keys Email,
// QQ, Tel (the telephone for the SMS account), SmsBalanceQQ and SmsAccountQQ (the messenger numbers the SMS
// replies name for a low balance and for account or password trouble). Nothing is delivered: a contact that is not
// configured is left out wherever it would show (status-bar marquee, help page, messenger action), never replaced by a
// placeholder.
namespace SupportContact {

inline const QString kSection = QStringLiteral("Support");

QString email(); // empty when not configured
QString qq();    // the messenger number, empty when not configured
QString tel();
QString smsBalanceQq();
QString smsAccountQq();

// The contact line the SMS replies append: two line breaks, "电话：" + tel, " QQ：" + qq. A part that is not
// configured is left out; with neither configured the line is empty.
QString smsContactLine(const QString &tel, const QString &qq);

// The status bar's scrolling text: the greeting, then "【技术支持：翎澈软件" with "  服务邮箱：" and the
// address when one is configured, then "】".
QString marqueeText(const QString &email);

} // namespace SupportContact
