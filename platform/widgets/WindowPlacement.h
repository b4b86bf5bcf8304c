#pragma once

class QWidget;

namespace WindowPlacement {

// Puts `window` in the middle of its owner's window, or of the screen's free area when it has no owner
// that is shown or has been placed. Called as the window is first shown (before the window system maps it), so it never
// appears elsewhere first; windows the window system does not place themselves (plain windows) need it.
void centre(QWidget *window);
// The same over `over`'s window instead of the owner's (a window that belongs over the main window
// whoever opened it).
void centreOver(QWidget *window, const QWidget *over);

} // namespace WindowPlacement
