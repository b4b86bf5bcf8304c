/*
 * Helpers shared by the SMS windows: a main-window action's caption, operation-log writes with or
 * without a main window, and tool-bar actions built from a table and looked up by name.
 */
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
    // Falls back when there is no main window or it has no action of that name.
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
    // The entries are copied into a vector because ActionTable::make takes a begin and end
    // pointer.
    std::vector<ActionTable::Entry> entries;
    for (const ToolAction &d : actions)
        entries.push_back(d.entry);
    const QList<QAction *> made = ActionTable::make(window, entries.data(), entries.data() + entries.size(), window,
                                                    Qt::WidgetWithChildrenShortcut);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Action i gets the run of actions[i] and is added to the bar in list order.
        QObject::connect(made.at(int(i)), &QAction::triggered, window, actions[i].run);
        bar->addAction(made.at(int(i)));
    }
    return made;
}

QAction *findAction(const QList<QAction *> &actions, const QString &name)
{
    return ActionTable::find(actions, name.toLatin1().constData());
}

} // namespace SmsCommon
