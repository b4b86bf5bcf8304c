#pragma once
#include <QList>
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
    QList<QStringList> rows;          // one text per column
    bool dropsDownWhileTyping = true; // false: the list opens only from its button (or F4, Alt+Down)
    bool isEmpty() const { return columns.isEmpty(); }
};

// An editable combo box over a LookupList: its list and the matches shown while the user types show
// every column under its title; typing matches the first column anywhere in the text, ignoring case.
namespace LookupBox {

// Makes `box` a drop-down over `list`, keeping the text it shows; a box made so before with the same
// columns only takes the new records.
void apply(QComboBox *box, const LookupList &list);
// Replaces the records of a box made by apply(), keeping the text it shows.
void setRows(QComboBox *box, const QList<QStringList> &rows);
// One record of a box made by apply(), keeping the text it shows: replaced, inserted before record
// `index` (the record count adds it at the end) or removed. An index out of range changes nothing.
void setRow(QComboBox *box, int index, const QStringList &row);
void insertRow(QComboBox *box, int index, const QStringList &row);
void removeRow(QComboBox *box, int index);
// The list of matches that opens while the user types (nullptr when the box has no completer).
QAbstractItemView *matchPopup(const QComboBox *box);
// The match Enter takes when nothing is highlighted: the record whose first column is exactly the
// typed text, otherwise the first match shown. Invalid when nothing matches.
QModelIndex matchForEnter(const QComboBox *box);

} // namespace LookupBox
