#pragma once
#include <QObject>

class QKeyEvent;
class QWidget;

// Lets a window's commands win over the key bindings of its editors: Ctrl+Z in a text box is the
// window's "撤销", not the box's own undo, and Ctrl+A the window's "新增" while browsing. A key that no
// enabled command of the window uses stays with the focused widget, and so does every key while a list
// (a drop-down, the matches of a box, a menu) is open, and Esc always: a cell's editor drops what was typed
// into it, and the window's Esc comes when no widget takes the key. A grid cell being edited keeps the
// keys that edit its text (CellEditorKeys): there Ctrl+A selects the typed text and Ctrl+Z undoes typing.
//
// The window's commands are its own actions and those of its tool bars. One claim watches a window and
// every widget in it, including those added later.
class WindowKeyClaim : public QObject
{
    Q_OBJECT
public:
    explicit WindowKeyClaim(QWidget *window);

    // True when an enabled command of `window` has the key of `event` for its short cut.
    static bool isCommandKey(const QWidget *window, const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
