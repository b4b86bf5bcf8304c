/*
 * Shows a worksheet's cells as a table in which sheet row 0 supplies the column names and the
 * other rows are records. m_order maps each shown record to its sheet row: removeRows erases
 * entries from it without touching the cells, sort permutes it, and setData and data go through it
 * to m_cells. Edits therefore survive sorting and removal, and record reads the rows in the order
 * the grid shows.
 */
#include "masterdata/SheetRowsModel.h"

#include "platform/office/WorkbookReader.h"

#include <algorithm>
#include <numeric>

SheetRowsModel::SheetRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void SheetRowsModel::setSheet(SheetCells cells)
{
    beginResetModel();
    m_cells = std::move(cells);
    m_columns = m_cells.rowCount() > 0 ? sheetColumnNames(m_cells.row(0), m_cells.columnCount()) : QStringList();
    // A sheet of n rows gives n-1 records; 4 rows give m_order {1, 2, 3}, and qMax keeps an empty
    // sheet at zero.
    m_order.resize(size_t(qMax(0, m_cells.rowCount() - 1)));
    std::iota(m_order.begin(), m_order.end(), 1);
    endResetModel();
}

void SheetRowsModel::clear() { setSheet(SheetCells()); }

QStringList SheetRowsModel::record(int row) const
{
    // An out-of-range row gives an empty list rather than failing.
    return row >= 0 && row < recordCount() ? m_cells.row(m_order[size_t(row)]) : QStringList();
}

int SheetRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : recordCount(); }

int SheetRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SheetRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A row may end before the last column: its missing cells are empty.
        return m_cells.text(m_order[size_t(index.row())], index.column()).toString();
    case Qt::ToolTipRole: {
        const QStringView text = m_cells.text(m_order[size_t(index.row())], index.column());
        // Empty cells get no tooltip.
        return text.isEmpty() ? QVariant() : QVariant(text.toString());
    }
    default:
        return {};
    }
}

bool SheetRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= recordCount() || index.column() >= m_columns.size())
        return false;
    const int row = m_order[size_t(index.row())];
    const QString text = value.toString();
    // Unchanged text returns true without emitting dataChanged.
    if (m_cells.text(row, index.column()) == text)
        return true;
    m_cells.setText(row, index.column(), text);
    // The tooltip role is listed too because the tooltip is made from the same text.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

Qt::ItemFlags SheetRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section);
    // The record numbers down the side.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SheetRowsModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > recordCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Only the order entries go; the cells stay in m_cells, so the sheet row numbers of the
    // remaining records do not shift.
    m_order.erase(m_order.begin() + row, m_order.begin() + row + count);
    endRemoveRows();
    return true;
}

void SheetRowsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size() || recordCount() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Stable, by the cell texts, so rows with equal cells keep their order.
    std::vector<int> shown(m_order.size()); // new place -> old place
    std::iota(shown.begin(), shown.end(), 0);
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        // The comparison is by UTF-16 code units and case-sensitive, so numbers sort as text: "10"
        // comes before "9".
        const int c = m_cells.text(m_order[size_t(a)], column).compare(m_cells.text(m_order[size_t(b)], column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<int> sorted(m_order.size());
    std::vector<int> newRow(m_order.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        sorted[i] = m_order[size_t(shown[i])];
        newRow[size_t(shown[i])] = int(i);
    }
    m_order = std::move(sorted);
    // The current cell and the selection follow their rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newRow[size_t(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
