#pragma once
#include "shell/WindowOpener.h"

class TFMain;

// How the windows of a part of the program join the main window. Each part (Shell, Delivery, MasterData,
// Sms, System) has one registerWindows(TFMain &) in its folder; app/main.cpp calls each of them once the
// main window exists and before its first show. A registration does one of:
//
//   main.registerWindow("Act_Client", [](QWidget *owner) { return new TFrmClient(owner); });
//       The action opens the window made by the factory in the way the actions table says (modal and
//       freed, or one non-modal instance brought to the front when it is open already), logs "进入" and
//       sets the title where the table says so. The window opener is the program's one single-instance
//       mechanism: a window never keeps a static pointer to itself.
//
//   main.shell()->registerHandler("Act_Lock", [&main] { ... });
//       The action runs a handler of its own (questions first, no window of its own, ...).
//
//   main.shell()->openAtFirstActivation("Act_Sales", [](QWidget *noteWindow) { ...start a new note... });
//       Settings row 1071 opens the window of this (already registered) action at the first activation
//       after the login: "2" just opens it, "1" also calls the function on the window before it shows.
//
// Until its registration an action is present with its caption, key and rights, but disabled.
namespace Shell {

// The user, rights, password-change and screen-lock windows.
void registerWindows(TFMain &main);

} // namespace Shell
