#include "sms/SmsCommon.h"

#include "platform/widgets/MessageService.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/WindowOpener.h"

#include <QAction>
#include <QToolBar>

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

QList<QAction *> addToolActions(QWidget *window, QToolBar *bar, const std::vector<ToolAction> &actions)
{
    QList<QAction *> made;
    for (const ToolAction &d : actions) {
        auto *a = new QAction(QString::fromUtf8(d.text), window);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(d.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (d.hint)
            a->setToolTip(QString::fromUtf8(d.hint));
        QObject::connect(a, &QAction::triggered, window, d.run);
        window->addAction(a);
        bar->addAction(a);
        made << a;
    }
    return made;
}

QAction *findAction(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace SmsCommon
