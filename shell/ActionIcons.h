#pragma once
#include <QIcon>
#include <QString>

// The pictures of the main window's actions: each says what its action does, in the two sizes the window
// uses (16 pixels in the menus, 32 on the tool bar). They come from the Tango icon library (public domain,
// see resources/icons/COPYING) and are built into the program.
namespace ActionIcons {

// The icon of the action with this objectName ("Act_Sales"); a null icon for an action that has none
// (the check item "常用导航") or a name that is not a main-window action.
QIcon actionIcon(const QString &actionName);

// The library name of the picture behind an action ("document-new"), empty when it has none.
QString iconName(const QString &actionName);

} // namespace ActionIcons
