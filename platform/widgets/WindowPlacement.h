#pragma once

class QWidget;

namespace WindowPlacement {

// Puts `window` in the middle of its owner's window, or of the screen's free area when it has no shown
// owner. Called as the window is first shown (before the window system maps it), so it never appears
// elsewhere first; windows the window system does not place themselves (plain windows) need it.
void centre(QWidget *window);

} // namespace WindowPlacement
