#pragma once
#include <QList>
#include <QPointer>
#include <QStringList>

class LookupRows;
class QComboBox;
class QWidget;
struct DBGridColumn;

// The drop-down editors of a grid's cells, kept when their cell closes for the next cell of the same
// column: a drop-down over many records with its two lists and its completer takes longer to make than
// a key may take, and the clerk types into the code cell of every line. An editor kept is hidden and
// made ready as a new one when it is taken again (its list of matches closed and narrowed to nothing
// typed, its full list scrolled to the top); the text it shows is set by the grid as for a new one.
class DBGridDelegateSpares
{
public:
    // What makes two drop-down editors the same: the column they were made for, as it was then.
    struct Shape
    {
        QString field;
        QStringList pickList;
        int dropDownRows = 0;
        LookupRows *records = nullptr;
        QStringList lookupColumns; // title and width of each column of the records
        bool dropsDownWhileTyping = true;
        bool enterMovesOn = false;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const DBGridColumn &column, bool enterMovesOn);

    // A kept editor of `shape` whose parent is `parent`, taken out of the spares; nullptr when none.
    QComboBox *take(QWidget *parent, const Shape &shape);
    // Whether an editor of `shape` waits for `parent`.
    bool has(QWidget *parent, const Shape &shape) const;
    // Takes note of an editor made for a cell: it may be kept when its cell closes.
    void made(QComboBox *editor, const Shape &shape);
    // Keeps `editor`, closed, for the next cell of its column. False when it is not one to keep: not
    // made here, or another one waits already (the caller deletes it).
    bool keep(QWidget *editor);

private:
    struct Entry
    {
        QPointer<QComboBox> editor;
        Shape shape;
        bool waiting = false; // closed and kept, not in a cell
    };
    void forgetDeleted();

    QList<Entry> m_entries;
};
