#pragma once
#include <functional>

class QAction;
class QObject;
class QString;

// A menu entry that stands for an action living elsewhere (a tool bar, another menu) under a caption of
// its own. The entry follows the action in everything else (visibility, enabled state, icon, check mark)
// and triggers it, so the command and its enabling rule exist once. The action's short cut is never
// registered on the entry: two owners of one key would make both ambiguous.
namespace ActionMirror {

// `caption` gives the entry's text each time the action changes; empty: the action's own text.
QAction *follow(QAction *action, QObject *parent, std::function<QString()> caption = {});

} // namespace ActionMirror
