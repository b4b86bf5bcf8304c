#pragma once
#include <QList>
#include <Qt>
#include <initializer_list>

class QAction;
class QWidget;

// A window's commands written as a table and made into actions in one way: each entry becomes a QAction
// with the entry's objectName, caption and key, owned by the window and added to `host` (the window
// itself, so the key works wherever the focus is inside it, or the tool bar that shows them).
//
//   const ActionTable::Entry defs[] = {{"Action1", "新增", "Ctrl+A"}, {"Action9", "关闭", "Esc"}};
//   bar->addActions(ActionTable::make(this, defs)); // keys anywhere in the window, buttons on the bar
namespace ActionTable {

struct Entry
{
    const char *name;            // objectName (Latin-1)
    const char *caption;         // UTF-8
    const char *key;             // the key as written in menus ("Ctrl+S", "F5", "Esc"); "" for none
    const char *hint = nullptr;  // tool tip (UTF-8); none: the caption
    const char *image = nullptr; // the picture's name in the window's image source (Latin-1); none: no picture
};

// In the table's order. `host` defaults to the window.
QList<QAction *> make(QWidget *window, const Entry *begin, const Entry *end, QWidget *host = nullptr,
                      Qt::ShortcutContext context = Qt::WindowShortcut);

template <std::size_t N>
QList<QAction *> make(QWidget *window, const Entry (&entries)[N], QWidget *host = nullptr,
                      Qt::ShortcutContext context = Qt::WindowShortcut)
{
    return make(window, entries, entries + N, host, context);
}

// The action of `actions` named `name`, or null.
QAction *find(const QList<QAction *> &actions, const char *name);

} // namespace ActionTable
