#pragma once
#include <QString>

// The firm's support contact as this installation knows it: AppParm.ini, section [Support], keys Email
// and QQ. Nothing is delivered: a contact that is not configured is left out wherever it would show
// (status-bar marquee, help page, messenger action), never replaced by a placeholder.
namespace SupportContact {

inline const QString kSection = QStringLiteral("Support");

QString email(); // empty when not configured
QString qq();    // the messenger number, empty when not configured

// The status bar's scrolling text: the greeting, then "【技术支持：翎澈软件" with "  服务邮箱：" and the
// address when one is configured, then "】".
QString marqueeText(const QString &email);

} // namespace SupportContact
