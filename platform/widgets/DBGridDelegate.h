#pragma once
#include <QStyledItemDelegate>

class DBGrid;

// Editors of a grid's cells: a drop-down of the column's pick list (still editable, with completion), or a
// line edit with a "..." button that the window handles (DBGrid::ellipsisClicked).
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    DBGrid *m_grid;
};
