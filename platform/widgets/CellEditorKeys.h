#pragma once

class QAbstractItemView;
class QKeyEvent;
class QObject;
class QWidget;

// While a cell of a grid is being edited, the keys that edit text act on the editor's text: select all,
// undo and redo, copy, cut and paste, start and end of the line (with Shift: select to there), word
// moves, Delete and Backspace. No short cut of the grid or of its window takes them then: Ctrl+A selects
// the typed text instead of appending a line, Ctrl+Z undoes typing instead of the window's 撤销. Other keys
// (F-keys, Ctrl+S, Ctrl+D, Esc) keep their commands, and with no editor open every key has its usual
// meaning in the grid and the window.
//
// Every grid has it: an application filter, made when the application object is, keeps the key from the
// short cuts. A filter of a window that claims keys for its own commands (they see the key first) asks
// staysInEditor() and leaves such a key alone.
namespace CellEditorKeys {

// Whether `key` is one of the keys that edit text.
bool isEditingKey(const QKeyEvent *key);
// The grid (any item view) whose open cell editor `w` is or is inside; nullptr when none.
QAbstractItemView *editingView(const QWidget *w);
// True when `key`, on its way to `receiver`, is an editing key inside an open cell editor.
bool staysInEditor(const QObject *receiver, const QKeyEvent *key);

// Once per application (later calls do nothing); runs by itself when the application object is made.
void install();

} // namespace CellEditorKeys
