#pragma once

class QWidget;

// Input the user has typed but not finished: the box still has the focus, or a grid cell's editor is
// still open. A save started by a short cut (F6, Ctrl+S, Alt+O) or by a tool-bar button leaves the focus
// where it was, so the editor never hears "editing finished" and its data set field still holds the
// old value. Every window calls commit() first thing when it saves, before its checks run, so that
// what the clerk sees on the screen is what is checked and stored.
namespace PendingInput {

// Writes the open cell editor of the item view that holds the focus of `window` into its model (and
// closes it), then every editor bound to a data set field (DataBinding) inside `window` whose input is
// unfinished. False when a data set refused a value (the error has already been shown).
bool commit(QWidget *window);

} // namespace PendingInput
