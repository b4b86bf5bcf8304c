#pragma once
#include "platform/widgets/LookupRows.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QComboBox;
class QModelIndex;

// The records a drop-down offers, shown in several columns with their titles. The first column is the
// value the box takes when a record is chosen; the others help to tell the records apart.
struct LookupList
{
    struct Column
    {
        QString title;
        int chars = 10; // width in characters
    };
    QList<Column> columns;
    // The records, one text per column, held by their owner and shared by every box that shows them.
    QPointer<LookupRows> rows;
    bool dropsDownWhileTyping = true; // false: the list opens only from its button (or F4, Alt+Down)
    bool isEmpty() const { return columns.isEmpty() || !rows; }
};

// An editable combo box over a LookupList: its list and the matches shown while the user types show
// every column under its title; typing matches the first column anywhere in the text, ignoring case.
namespace LookupBox {

// Makes `box` a drop-down over `list`, keeping the text it shows. The box shows the list's records
// themselves (nothing is copied), so a cell editor opens at once however many records there are.
void apply(QComboBox *box, const LookupList &list);
// One record of a box made by apply(), keeping the text it shows: replaced, inserted before record
// `index` (the record count adds it at the end) or removed. An index out of range changes nothing.
// Every other box over the same records follows.
void setRow(QComboBox *box, int index, const QStringList &row);
void insertRow(QComboBox *box, int index, const QStringList &row);
void removeRow(QComboBox *box, int index);
// The list of matches that opens while the user types (nullptr when the box has no completer).
QAbstractItemView *matchPopup(const QComboBox *box);
// The match Enter takes when nothing is highlighted: the record whose first column is exactly the
// typed text, otherwise the first match shown. Invalid when nothing matches.
QModelIndex matchForEnter(const QComboBox *box);

} // namespace LookupBox
