#pragma once
#include "platform/widgets/CellKind.h"
#include "platform/widgets/DBGridDelegateSpares.h"
#include "platform/widgets/TextCellDelegate.h"

class DBGrid;
class QComboBox;
struct DBGridColumn;

// Editors of a grid's cells, chosen by the column (its CellKind), never by the value in the cell: a line
// edit that takes what the kind allows (numbers keep up to four decimals, a date is refused with a message
// when it is not one), a drop-down of the column's pick list or of its lookup records (still
// editable, with completion), or a line edit with a "..." button that the window handles
// (DBGrid::ellipsisClicked). With DBGrid::setEnterMovesToNextCell, Enter in an editor - or in the list of
// matches a drop-down shows - takes the value and moves the grid to the next cell.
class DBGridDelegate : public TextCellDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A drop-down editor is kept for the next cell of its column; any other is deleted.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // Writes the editor's value, closes it and moves on to the next cell, unless writing the value
    // already moved the grid (a window that places the cursor itself).
    void finishAndMoveOn(QWidget *editor);

    // The kind the cell at `index` is typed as: its column's, else from the field's declared type.
    CellKind kindOf(const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QComboBox *makeDropDown(QWidget *parent, const DBGridColumn &column) const;
    // Once the cursor stands on a drop-down cell of a grid that may be typed into, the cell's editor is
    // made while the program is idle: the first key typed there finds it ready.
    void makeAheadWhenIdle(const QModelIndex &current);

    DBGrid *m_grid;
    mutable DBGridDelegateSpares m_spares;
    bool m_makingAhead = false;
};
