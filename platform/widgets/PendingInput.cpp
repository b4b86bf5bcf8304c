#include "platform/widgets/PendingInput.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DataBinding.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QPointer>
#include <QWidget>

namespace PendingInput {

namespace {
// The focus widget of the top-level window holding `w` when it lies inside `w`: a window that is not
// active (a test, a message box just closed) still knows which of its children has the focus.
QWidget *focusInside(QWidget *w)
{
    QWidget *focus = w->window()->focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus)) ? focus : nullptr;
}

// A cell editor is a child of its view's viewport; the view asks its delegate to write the editor's
// value into the model and closes it. For a widget that is not one of the view's editors, both requests
// do nothing.
void commitCellEditor(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport)
            continue;
        QAbstractItemDelegate *delegate = view->itemDelegate();
        if (!delegate)
            return;
        QPointer<QWidget> editor(w);
        emit delegate->commitData(editor);
        if (editor)
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}
} // namespace

bool commit(QWidget *window)
{
    if (!window)
        return true;
    if (QWidget *focus = focusInside(window))
        commitCellEditor(focus);
    bool ok = true;
    const QList<DataBinding *> bindings = window->findChildren<DataBinding *>();
    for (DataBinding *b : bindings)
        if (b->isDirty() && !b->commit())
            ok = false;
    return ok;
}

} // namespace PendingInput
