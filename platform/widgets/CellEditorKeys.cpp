#include "platform/widgets/CellEditorKeys.h"
#include "platform/widgets/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace CellEditorKeys {

bool isEditingKey(const QKeyEvent *key)
{
    static const QKeySequence::StandardKey kEditing[] = {
        QKeySequence::SelectAll,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
    };
    for (QKeySequence::StandardKey k : kEditing)
        if (key->matches(k))
            return true;
    // Home and End (with Shift: selecting) whatever the platform's key bindings call them.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool lineKey = key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Delete
                         || key->key() == Qt::Key_Backspace;
    return lineKey && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
}

QAbstractItemView *editingView(const QWidget *w)
{
    if (!w)
        return nullptr;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow())
            return nullptr;
        auto *view = qobject_cast<QAbstractItemView *>(p);
        if (!view)
            continue;
        // The editor of the current cell, while it is open (a closed editor is no longer the cell's).
        const QWidget *editor = view->indexWidget(view->currentIndex());
        if (editor && editor->isVisible() && (editor == w || editor->isAncestorOf(w)))
            return view;
    }
    return nullptr;
}

bool staysInEditor(const QObject *receiver, const QKeyEvent *key)
{
    if (!receiver || !receiver->isWidgetType() || QApplication::activePopupWidget())
        return false;
    return isEditingKey(key) && editingView(static_cast<const QWidget *>(receiver));
}

namespace {
class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !staysInEditor(watched, static_cast<QKeyEvent *>(event)))
            return false;
        // Accepted: no short cut takes the key, which goes on to the editor as a key press.
        event->accept();
        return true;
    }
};
} // namespace

void install() { installApplicationFilter<Filter>(); }

} // namespace CellEditorKeys

namespace {
// Every application with windows has it from its start, whichever windows it opens.
void installAtStart() { CellEditorKeys::install(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
