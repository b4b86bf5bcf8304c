#pragma once
#include "platform/office/SheetCells.h"

#include <QAbstractTableModel>

#include <vector>

// The rows of a worksheet as the import dialog shows and edits them, read in place from the reader's
// compact cells (no string list per row): the first row gives the column names, the others are the
// records. Corrections typed into a cell are kept with the cells; removed rows leave the list of records;
// a click on a title sorts the records themselves, so the import walks them in the order the grid shows.
// A cell's hint is its text, made when the view asks for it.
class SheetRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetRowsModel(QObject *parent = nullptr);

    // Shows the sheet `cells` (taken over).
    void setSheet(SheetCells cells);
    void clear();
    const QStringList &columns() const { return m_columns; }
    // The records as they stand: corrected, without the removed rows, in the order shown. A record may
    // end before the last column (its missing cells are empty).
    int recordCount() const { return int(m_order.size()); }
    QStringList record(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    SheetCells m_cells;
    QStringList m_columns;
    std::vector<int> m_order; // the sheet row of each record shown
};
