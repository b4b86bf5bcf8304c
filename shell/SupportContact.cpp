/*
 * Reads the support contacts from the [Support] section of the parameter file and builds the SMS
 * contact line and the marquee text from them. Each getter opens and reads the file again on every
 * call.
 */
#include "shell/SupportContact.h"

#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "shell/LoginContext.h"

namespace SupportContact {

namespace {
// The login context's parameter file is used when one is set, otherwise the program's AppParm.ini.
// The value is trimmed, so a key holding only blanks counts as not configured.
QString read(const QString &key)
{
    QString file = LoginContext::instance().AppParmFile;
    if (file.isEmpty())
        file = AppPaths::programFile(QStringLiteral("AppParm.ini"));
    return IniFile(file).readString(kSection, key).trimmed();
}
} // namespace

QString email() { return read(QStringLiteral("Email")); }
QString qq() { return read(QStringLiteral("QQ")); }
QString tel() { return read(QStringLiteral("Tel")); }
QString smsBalanceQq() { return read(QStringLiteral("SmsBalanceQQ")); }
QString smsAccountQq() { return read(QStringLiteral("SmsAccountQQ")); }

QString smsContactLine(const QString &telephone, const QString &messenger)
{
    QString line;
    if (!telephone.isEmpty())
        line += QStringLiteral("电话：") + telephone;
    if (!messenger.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("QQ：") + messenger;
    // Example: telephone "123" and an empty messenger give "\r\n\r\n电话：123"; with both empty the
    // result is "" and no line breaks are added.
    return line.isEmpty() ? line : QStringLiteral("\r\n\r\n") + line;
}

QString marqueeText(const QString &address)
{
    QString text = QStringLiteral("祝贵单位生意兴隆，财源滚滚。您的支持是我们最大的动力！【技术支持：翎澈软件");
    if (!address.isEmpty())
        text += QStringLiteral("  服务邮箱：") + address;
    return text + QStringLiteral("】");
}

} // namespace SupportContact
