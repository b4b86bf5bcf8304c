/*
 * Keeps registered actions, widgets and editors in step with one browse/edit mode. Each
 * registration stores a rule and refreshes at once, and each setMode refreshes too, asking every
 * rule about the current mode. Actions and plain widgets get their enabled state from the rule.
 * Editors stay enabled and are switched between editable and read-only with grey text. The
 * read-only state is also kept in a dynamic property, which combo boxes check through an event
 * filter, and QPointer guards let deleted controls be skipped.
 */
#include "shell/BrowseEditController.h"

#include "platform/widgets/DBGrid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Dynamic property holding what the controller last set; it is the read-only flag for widgets
// without a native one (combo boxes) and the marker that lets repeated refreshes skip an editor.
const char *kReadOnlyProperty = "browseEditReadOnly";

// Sets both the active and inactive groups so the grey (128,128,128) stays when the window loses
// focus; Text covers edit fields, ButtonText the face of a non-editable combo box.
void setTextColour(QWidget *w, bool readOnly)
{
    QPalette p = w->palette();
    const QColor c = readOnly ? QColor(128, 128, 128) : QColor(Qt::black);
    p.setColor(QPalette::Active, QPalette::Text, c);
    p.setColor(QPalette::Inactive, QPalette::Text, c);
    p.setColor(QPalette::Active, QPalette::ButtonText, c);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, c);
    w->setPalette(p);
}

// A read-only combo box keeps its text and colour but neither opens its list nor takes typing.
class ComboReadOnlyFilter : public QObject
{
public:
    using QObject::QObject;
    // The flag is read from the object the event was sent to, so only objects carrying the
    // property swallow anything.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->property(kReadOnlyProperty).toBool())
            return false;
        // Press, double-click, key and wheel are the ways a combo opens its list or changes its
        // item; focus and paint events still pass, so the current text stays visible.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};
} // namespace

BrowseEditController::BrowseEditController(QObject *parent) : QObject(parent) {}

void BrowseEditController::setMode(Mode mode)
{
    // The refresh runs even when the mode is unchanged, so setMode with the current mode
    // re-derives every state; only a real change emits the signal.
    const bool changed = mode != m_mode;
    m_mode = mode;
    refresh();
    if (changed)
        emit modeChanged(mode);
}

void BrowseEditController::addAction(QAction *action, Rule rule)
{
    // Refreshing right after each registration puts the new control in the state for the current
    // mode.
    m_actions.append({action, std::move(rule)});
    refresh();
}

void BrowseEditController::addWidget(QWidget *widget, Rule rule)
{
    m_widgets.append({widget, std::move(rule), false});
    refresh();
}

void BrowseEditController::addEditor(QWidget *editor, Rule editable)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The filter is parented to the combo, so it is deleted with it; an editable combo also
        // gets it on its line edit.
        auto *filter = new ComboReadOnlyFilter(combo);
        combo->installEventFilter(filter);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
    }
    // The third field marks an editor, which refresh toggles between read-only and editable
    // instead of disabling.
    m_widgets.append({editor, std::move(editable), true});
    refresh();
}

void BrowseEditController::refresh()
{
    for (const ActionRule &r : std::as_const(m_actions))
        if (r.action)
            r.action->setEnabled(r.rule(m_mode));
    for (const WidgetRule &r : std::as_const(m_widgets)) {
        // A QPointer is null once its widget was deleted, so such entries are skipped rather than
        // removed.
        if (!r.widget)
            continue;
        // Editors are never disabled, so browsing still lets their text be selected and read.
        if (r.editor)
            setReadOnly(r.widget, !r.rule(m_mode));
        else
            r.widget->setEnabled(r.rule(m_mode));
    }
}

bool BrowseEditController::isReadOnly(const QWidget *editor)
{
    // Native read-only states come first; combo boxes and any other widget fall back to the
    // property, which reads false when never set.
    if (auto *e = qobject_cast<const QLineEdit *>(editor))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(editor))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(editor))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(editor))
        return e->isReadOnly();
    if (auto *g = qobject_cast<const DBGrid *>(editor))
        return g->isReadOnly();
    return editor->property(kReadOnlyProperty).toBool();
}

void BrowseEditController::setReadOnly(QWidget *editor, bool readOnly)
{
    // Refreshes come often (each change of the current row); an editor already in the asked state keeps
    // its palette, so nothing is polished or repainted for it.
    const QVariant was = editor->property(kReadOnlyProperty);
    // Skips only when the property exists, matches, and the native state agrees; the first call
    // always applies because the property is still invalid.
    if (was.isValid() && was.toBool() == readOnly && isReadOnly(editor) == readOnly)
        return;
    editor->setProperty(kReadOnlyProperty, readOnly);
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setReadOnly(readOnly);
    else if (auto *e = qobject_cast<QAbstractSpinBox *>(editor))
        e->setReadOnly(readOnly);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(editor))
        e->setReadOnly(readOnly);
    else if (auto *e = qobject_cast<QTextEdit *>(editor))
        e->setReadOnly(readOnly);
    else if (auto *g = qobject_cast<DBGrid *>(editor)) {
        // A grid returns before the palette change and keeps its own colours.
        g->setReadOnly(readOnly);
        return;
    } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        // A non-editable combo has no line edit; the property and its filter alone keep it
        // read-only.
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(readOnly);
    }
    setTextColour(editor, readOnly);
}
