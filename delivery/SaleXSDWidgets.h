#pragma once
#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/PickLists.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QWidget>

// Small pieces the parts of the note window build their boxes from.
namespace SaleXSDWidgets {

// The hint of the boxes and cells that offer a pick list while a note is entered.
inline const QString kPickHint = QStringLiteral("在此选择或双击选择");

// A caption right-aligned beside its box.
inline QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// An editable drop-down that matches what is typed anywhere in its values.
inline QComboBox *dropDown(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->completer()->setCompletionMode(QCompleter::PopupCompletion);
    c->completer()->setFilterMode(Qt::MatchContains);
    c->setMinimumContentsLength(8);
    // Sized by the layout, not by measuring every value (the customer and product lists hold a hundred
    // thousand of them).
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// The width of `n` digits in the widget's font, with room for the frame.
inline int chars(const QWidget *w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 8; }

// Gives a drop-down `values`, keeping the text it shows.
inline void refillCombo(QComboBox *box, const QStringList &values)
{
    if (!box)
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    // A list model holds the values as they are: one item object per value would cost a second a
    // hundred thousand customers.
    auto *model = qobject_cast<QStringListModel *>(box->model());
    if (!model) {
        model = new QStringListModel(box);
        box->setModel(model);
        if (QCompleter *c = box->completer())
            c->setModel(model);
    }
    model->setStringList(values);
    box->setCurrentIndex(-1);
    box->setCurrentText(text);
}

// A value typed into a box with a pick list joins the list of `type`; false after an error (reported
// over `owner`).
inline bool learn(QWidget *owner, const QString &type, const QString &value)
{
    QString error;
    if (PickLists::learn(Database::con1(), type, value, &error) == PickLists::Learned::Failed) {
        MessageService::error(owner, error);
        return false;
    }
    return true;
}

} // namespace SaleXSDWidgets
