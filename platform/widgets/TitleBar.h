#pragma once
#include <Qt>

class QWidget;

// The buttons a window's title bar shows, exactly. Without CustomizeWindowHint the window system picks
// its own set (often minimise and maximise even on a small dialog); this asks for the given ones only.
// The window's type and its stay-on-top and fixed-size hints are kept.
namespace TitleBar {

enum Button { None = 0, Minimise = 1, Maximise = 2, Close = 4 };
// `buttons`: an OR of Button. The system menu comes with Close. A window minimised or maximised all the
// same (a window manager that draws its own buttons whatever a window asks for) is put back at once.
void setButtons(QWidget *window, int buttons);

} // namespace TitleBar
