#include "sms/SmsCommon.h"

#include "platform/widgets/MessageService.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/WindowOpener.h"

#include <QAction>

namespace SmsCommon {

QString actionCaption(const QString &actionName, const QString &fallback)
{
    if (TFMain *main = TFMain::instance())
        if (QAction *a = main->action(actionName))
            return WindowOpener::plainCaption(a->text());
    return fallback;
}

void writeLog(const QString &action, const QString &text)
{
    if (TFMain *main = TFMain::instance())
        main->WriteLog(action, text);
    else
        OperationLog::write(action, text);
}

void listLayoutUnavailable(QWidget *owner, const QString &layoutCode)
{
    MessageService::information(owner, QStringLiteral("列表打印样式“%1”暂未开放，本窗口暂时不能打印、预览或设计列表。")
                                           .arg(layoutCode));
}

} // namespace SmsCommon
