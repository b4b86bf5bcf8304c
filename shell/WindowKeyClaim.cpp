#include "shell/WindowKeyClaim.h"

#include "platform/widgets/CellEditorKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QWidget>

WindowKeyClaim::WindowKeyClaim(QWidget *window) : QObject(window), m_window(window)
{
    // The override is asked of the focused widget itself, before any of its parents: only a filter of
    // the application sees it first, whichever box (or cell editor) has the focus.
    qApp->installEventFilter(this);
}

bool WindowKeyClaim::isCommandKey(const QWidget *window, const QKeyEvent *event)
{
    const QKeySequence pressed(event->keyCombination());
    auto uses = [&pressed](const QList<QAction *> &actions) {
        for (const QAction *a : actions)
            if (a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut
                && a->shortcutContext() != Qt::WidgetWithChildrenShortcut && a->shortcuts().contains(pressed))
                return true;
        return false;
    };
    if (uses(window->actions()))
        return true;
    const QList<QToolBar *> bars = window->findChildren<QToolBar *>();
    for (const QToolBar *bar : bars)
        if (bar->window() == window && uses(bar->actions()))
            return true;
    return false;
}

bool WindowKeyClaim::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto *w = static_cast<QWidget *>(watched);
    if (w == m_window || w->window() != m_window || qApp->activePopupWidget())
        return false;
    // Esc stays with the widget that takes it (a grid cell's editor drops the typed value); the window's
    // Esc comes when nothing does.
    if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return false;
    // A grid cell being edited keeps the keys that edit its text (Ctrl+A selects it, Ctrl+Z undoes typing).
    if (CellEditorKeys::staysInEditor(watched, static_cast<QKeyEvent *>(event)))
        return false;
    // Left unaccepted, the override lets the command's short cut fire instead of the widget's binding.
    return isCommandKey(m_window, static_cast<QKeyEvent *>(event));
}
