#pragma once

// Esc while a list is open (a drop-down, the matches a box offers while the user types, a menu, a
// calendar) closes that list and nothing else: the window's own Esc (its close command) comes with the
// next press. Without this a window short cut on Esc would fire as well, because the list's key first
// goes through the window's short cuts.
namespace PopupEscape {

// Once per application (later calls do nothing). It runs by itself when the application object is made,
// in every program that has this file; a program calls it to make sure of that.
void install();

} // namespace PopupEscape
