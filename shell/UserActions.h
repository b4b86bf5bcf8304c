#pragma once

class QWidget;

// Connects the main window's user actions to their windows:
//   Act_User      -> the user window (one instance, not modal, "进入" logged with the action's caption)
//   Act_UserRight -> the rights window (the same)
//   Act_ChangePWD -> the password change, modal, not logged
//   Act_Lock      -> the screen lock (asks first; hides `background`, uses the main window's tray icon
//                    named "Tray" when there is one)
// The actions are found by objectName among the main window's children and enabled; any that is
// missing is skipped. The main window calls this once after creating its actions.
namespace UserActions {
void wire(QWidget *mainWindow, QWidget *background);
} // namespace UserActions
