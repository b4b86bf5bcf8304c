#include "platform/widgets/DBGridDelegate.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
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
} // namespace

DBGridDelegate::DBGridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const DBGridColumn *c = m_grid->columnForField(m_grid->gridModel()->fieldName(index.column()));
    if (c && !c->pickList.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(c->pickList);
        combo->setMaxVisibleItems(qMax(1, c->dropDownRows));
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->completer()->setFilterMode(Qt::MatchContains);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    if (c && c->ellipsis) {
        auto *editor = new EllipsisEditor(parent);
        const int sourceRow = m_grid->gridModel()->mapToSource(index).row();
        const QString field = c->fieldName;
        DBGrid *grid = m_grid;
        connect(editor->button, &QToolButton::clicked, grid,
                [grid, sourceRow, field] { emit grid->ellipsisClicked(sourceRow, field); });
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentText(text);
        return;
    }
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor)) {
        e->edit->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor)) {
        model->setData(index, e->edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
