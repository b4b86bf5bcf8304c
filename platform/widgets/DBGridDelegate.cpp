#include "platform/widgets/DBGridDelegate.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

namespace {
// A line edit with a "..." button; the edit keeps the focus.
class EllipsisEditor : public QWidget
{
public:
    explicit EllipsisEditor(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("EllipsisButton"));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        setFocusProxy(edit);
        setAutoFillBackground(true);
    }
    QLineEdit *edit;
    QToolButton *button;
};

// The kind and the text a typed cell's editor started with, kept on the editor: leaving the text as it was
// writes nothing.
constexpr const char *kKindProperty = "cellKind";
constexpr const char *kStartTextProperty = "cellStartText";

// The line edit a cell is typed into: the editor itself, or the edit beside the "..." button.
QLineEdit *typingEdit(QWidget *editor)
{
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
        return e->edit;
    return qobject_cast<QLineEdit *>(editor);
}

void prepareTyping(QLineEdit *edit, CellKind kind)
{
    const QRegularExpression pattern = CellKinds::typingPattern(kind);
    if (!pattern.pattern().isEmpty())
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    if (CellKinds::isNumber(kind))
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter in the list a drop-down editor opens (its own list, or the matches shown while typing): the list
// takes the record as usual, then the grid moves on. With nothing highlighted among the matches, the one
// Enter takes is the exact match, else the first one shown, so one Enter is always enough.
class DropDownEnter : public QObject
{
public:
    DropDownEnter(QComboBox *editor, DBGridDelegate *delegate) : QObject(editor), m_editor(editor), m_delegate(delegate)
    {
        if (QAbstractItemView *popup = LookupBox::matchPopup(editor))
            popup->installEventFilter(this);
        editor->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent *>(event)))
            return false;
        auto *popup = qobject_cast<QAbstractItemView *>(object);
        if (popup && popup == LookupBox::matchPopup(m_editor) && !popup->currentIndex().isValid()) {
            const QModelIndex match = LookupBox::matchForEnter(m_editor);
            if (match.isValid())
                popup->setCurrentIndex(match);
        }
        QPointer<QComboBox> editor(m_editor);
        QPointer<DBGridDelegate> delegate(m_delegate);
        QMetaObject::invokeMethod(
            m_delegate,
            [editor, delegate] {
                if (editor && delegate)
                    delegate->finishAndMoveOn(editor);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QComboBox *m_editor;
    DBGridDelegate *m_delegate;
};
} // namespace

DBGridDelegate::DBGridDelegate(DBGrid *grid) : TextCellDelegate(grid), m_grid(grid)
{
    if (QItemSelectionModel *selection = grid->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { makeAheadWhenIdle(current); });
}

void DBGridDelegate::makeAheadWhenIdle(const QModelIndex &current)
{
    if (m_makingAhead || !current.isValid() || m_grid->editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    m_makingAhead = true;
    QTimer::singleShot(0, this, [this] {
        m_makingAhead = false;
        // Where the cursor stands by now, unless a cell is being typed into already.
        const QModelIndex at = m_grid->currentIndex();
        const QWidget *focus = QApplication::focusWidget();
        if (!at.isValid() || (focus && m_grid->viewport()->isAncestorOf(focus))
            || m_grid->editTriggers() == QAbstractItemView::NoEditTriggers || !m_grid->isVisible())
            return;
        const DBGridColumn *c = m_grid->columnForField(m_grid->gridModel()->fieldName(at.column()));
        if (!c || c->readOnly || (c->lookup.isEmpty() && c->pickList.isEmpty()))
            return;
        QWidget *viewport = m_grid->viewport();
        if (m_spares.has(viewport, DBGridDelegateSpares::shapeOf(*c, m_grid->enterMovesToNextCell())))
            return;
        QComboBox *editor = makeDropDown(viewport, *c);
        editor->hide();
        // Its list of matches is made ready too (styled, its window made), so that the first key only
        // shows it.
        if (QAbstractItemView *popup = LookupBox::matchPopup(editor)) {
            popup->ensurePolished();
            popup->winId();
        }
        destroyEditor(editor, at);
    });
}

QComboBox *DBGridDelegate::makeDropDown(QWidget *parent, const DBGridColumn &column) const
{
    const DBGridDelegateSpares::Shape shape = DBGridDelegateSpares::shapeOf(column, m_grid->enterMovesToNextCell());
    if (QComboBox *kept = m_spares.take(parent, shape))
        return kept;
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(qMax(1, column.dropDownRows));
    if (!column.lookup.isEmpty()) {
        LookupBox::apply(combo, column.lookup);
    } else {
        combo->addItems(column.pickList);
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setFilterMode(Qt::MatchContains);
    }
    if (shape.enterMovesOn)
        new DropDownEnter(combo, const_cast<DBGridDelegate *>(this));
    m_spares.made(combo, shape);
    return combo;
}

void DBGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (!m_spares.keep(editor))
        TextCellDelegate::destroyEditor(editor, index);
}

CellKind DBGridDelegate::kindOf(const QModelIndex &index) const
{
    DBGridModel *model = m_grid->gridModel();
    const DBGridColumn *c = m_grid->columnForField(model->fieldName(index.column()));
    if (c && c->kind != CellKind::Auto)
        return c->kind;
    // Undeclared: the field's declared type, never the value in this cell.
    const int sourceColumn = model->mapToSource(index).column();
    const bool numeric =
        model->sourceModel()
        && model->sourceModel()->headerData(sourceColumn, Qt::Horizontal, DataSetModel::FieldNumericRole).toBool();
    return numeric ? CellKind::Number : CellKind::Text;
}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const DBGridColumn *c = m_grid->columnForField(m_grid->gridModel()->fieldName(index.column()));
    const CellKind kind = kindOf(index);
    QWidget *editor = nullptr;
    if (c && (!c->lookup.isEmpty() || !c->pickList.isEmpty())) {
        editor = makeDropDown(parent, *c);
    } else if (c && c->ellipsis) {
        auto *e = new EllipsisEditor(parent);
        prepareTyping(e->edit, kind);
        const int sourceRow = m_grid->gridModel()->mapToSource(index).row();
        const QString field = c->fieldName;
        DBGrid *grid = m_grid;
        connect(e->button, &QToolButton::clicked, grid,
                [grid, sourceRow, field] { emit grid->ellipsisClicked(sourceRow, field); });
        editor = e;
    } else {
        // A plain line edit for every kind: a spin box would round the decimals typed, or refuse the
        // point when the cell happened to hold a whole number.
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        prepareTyping(edit, kind);
        editor = edit;
    }
    editor->setProperty(kKindProperty, int(kind));
    // A kept editor takes the column's hint as it is now.
    editor->setToolTip(c ? c->hint : QString());
    return editor;
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        return;
    }
    if (QLineEdit *edit = typingEdit(editor)) {
        const QString shown =
            CellKinds::editText(CellKind(editor->property(kKindProperty).toInt()), index.data(Qt::EditRole));
        edit->setText(shown);
        editor->setProperty(kStartTextProperty, shown);
        return;
    }
    TextCellDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QVariant value;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        value = combo->currentText();
    } else if (QLineEdit *edit = typingEdit(editor)) {
        const QString text = edit->text();
        if (text == editor->property(kStartTextProperty).toString())
            return;
        // Whatever comes of it, this text has had its answer: the focus leaving for the message below
        // commits the editor again, which must neither ask twice nor store it.
        editor->setProperty(kStartTextProperty, text);
        const CellKind kind = CellKind(editor->property(kKindProperty).toInt());
        if (!CellKinds::parse(kind, text, &value)) {
            MessageService::information(m_grid->window(), CellKinds::refusal(kind, text));
            return;
        }
    } else if (const QMetaProperty p = editor->metaObject()->userProperty(); p.isValid())
        value = p.read(editor);
    else
        return TextCellDelegate::setModelData(editor, model, index);
    // Only a real change is written: leaving a cell as it was must not run the field's handlers again
    // (a product fill would put back the price the clerk has just typed over).
    const QVariant old = index.data(Qt::EditRole);
    const bool bothEmpty = old.isNull() && value.typeId() == QMetaType::QString && value.toString().isEmpty();
    if (bothEmpty || (!old.isNull() && DataSet::sameValue(old, value)))
        return;
    model->setData(index, value, Qt::EditRole);
}

void DBGridDelegate::finishAndMoveOn(QWidget *editor)
{
    const QPersistentModelIndex from = m_grid->currentIndex();
    // An editor the grid has closed meanwhile (it hides it at once) has been written already.
    QPointer<QWidget> guard(editor);
    if (editor->isVisible())
        emit commitData(editor);
    if (guard && guard->isVisible())
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The focus stays in the grid, whoever closed the editor.
    if (QWidget *f = m_grid->window()->focusWidget(); !f || !f->isVisible())
        m_grid->setFocus();
    // Writing the value may have placed the cursor itself (a product without a default quantity goes
    // to the quantity): that is where the clerk goes on.
    if (m_grid->currentIndex() == from)
        m_grid->moveToNextEditableCell();
}

bool DBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_grid->enterMovesToNextCell()
        && isEnter(static_cast<QKeyEvent *>(event))) {
        if (auto *editor = qobject_cast<QWidget *>(object)) {
            finishAndMoveOn(editor);
            return true;
        }
    }
    return TextCellDelegate::eventFilter(object, event);
}
