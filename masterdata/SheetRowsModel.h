#pragma once
#include "platform/office/WorkbookReader.h"

#include <QAbstractTableModel>

// The rows of a worksheet as the import dialog shows and edits them: the reader's own lists, shared and
// not copied, one cell per (row, column). Corrections typed into a cell are written into its row; removed
// rows leave the lists; a click on a title sorts the rows themselves, so the import walks them in the
// order the grid shows. A cell's hint is its text, made when the view asks for it.
class SheetRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetRowsModel(QObject *parent = nullptr);

    // Shows `table` (its rows are taken over; the caller's copy may go).
    void setTable(SheetTable table);
    void clear();
    const QStringList &columns() const { return m_table.columns; }
    // The records as they stand: corrected, without the removed rows, in the order shown.
    const QList<QStringList> &rows() const { return m_table.rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    SheetTable m_table;
};
