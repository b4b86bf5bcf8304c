#pragma once
#include <QStyledItemDelegate>

class DBGrid;

// Editors of a grid's cells: a drop-down of the column's pick list or of its lookup records (still
// editable, with completion), or a line edit with a "..." button that the window handles
// (DBGrid::ellipsisClicked). With DBGrid::setEnterMovesToNextCell, Enter in an editor - or in the list of
// matches a drop-down shows - takes the value and moves the grid to the next cell.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Writes the editor's value, closes it and moves on to the next cell, unless writing the value
    // already moved the grid (a window that places the cursor itself).
    void finishAndMoveOn(QWidget *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DBGrid *m_grid;
};
