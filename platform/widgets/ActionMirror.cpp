/*
 * Makes a menu entry that copies another action's icon, visibility, enabled, checkable and checked
 * state, with either a given caption or the action's own text. The copy is refreshed whenever the
 * action changes or toggles, and the entry's trigger is passed on to the action.
 */
#include "platform/widgets/ActionMirror.h"

#include <QAction>

namespace ActionMirror {

QAction *follow(QAction *action, QObject *parent, std::function<QString()> caption)
{
    auto *item = new QAction(parent);
    auto sync = [item, action, caption] {
        item->setText(caption ? caption() : action->text());
        item->setIcon(action->icon());
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
        item->setCheckable(action->isCheckable());
        item->setChecked(action->isChecked());
    };
    sync();
    QObject::connect(action, &QAction::changed, item, sync);
    QObject::connect(action, &QAction::toggled, item, sync);
    // The followed action fires only while it is enabled, even if the entry's own state has fallen
    // behind.
    QObject::connect(item, &QAction::triggered, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
    return item;
}

} // namespace ActionMirror
