#include "masterdata/SheetRowsModel.h"

#include <algorithm>
#include <numeric>
#include <vector>

SheetRowsModel::SheetRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void SheetRowsModel::setTable(SheetTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void SheetRowsModel::clear() { setTable({}); }

int SheetRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int SheetRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant SheetRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A row may end before the last column: its missing cells are empty.
        return m_table.rows.at(index.row()).value(index.column());
    case Qt::ToolTipRole: {
        const QString text = m_table.rows.at(index.row()).value(index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        return {};
    }
}

bool SheetRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_table.rows.size()
        || index.column() >= m_table.columns.size())
        return false;
    QStringList &row = m_table.rows[index.row()];
    const QString text = value.toString();
    if (index.column() >= row.size()) {
        if (text.isEmpty())
            return true;
        row.resize(index.column() + 1);
    }
    if (row.at(index.column()) == text)
        return true;
    row[index.column()] = text;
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
        return m_table.columns.value(section);
    // The record numbers down the side.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SheetRowsModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_table.rows.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_table.rows.remove(row, count);
    endRemoveRows();
    return true;
}

void SheetRowsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_table.columns.size() || m_table.rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Stable, by the cell texts, so rows with equal cells keep their order.
    std::vector<int> order_(size_t(m_table.rows.size()));
    std::iota(order_.begin(), order_.end(), 0);
    const QList<QStringList> &rows = m_table.rows;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = rows.at(a).value(column).compare(rows.at(b).value(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<QStringList> sorted;
    sorted.reserve(rows.size());
    std::vector<int> newRow(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        sorted.append(std::move(m_table.rows[order_[i]]));
        newRow[size_t(order_[i])] = int(i);
    }
    m_table.rows = std::move(sorted);
    // The current cell and the selection follow their rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newRow[size_t(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
