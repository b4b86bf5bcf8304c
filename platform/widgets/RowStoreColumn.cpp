/*
 * Presents one field of a row store as a flat list whose texts are fetched from the store on each
 * request. reset looks up the field's index and takes the record count; follow then reports
 * changed rows and appends rows the store has gained.
 */
#include "platform/widgets/RowStoreColumn.h"

#include "platform/db/RowStore.h"

RowStoreColumn::RowStoreColumn(const RowStore *store, const QString &field, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_fieldName(field)
{
    reset();
}

int RowStoreColumn::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

QVariant RowStoreColumn::data(const QModelIndex &index, int role) const
{
    // A store that has been destroyed, or a row at or past the kept count, gives no value.
    if (!index.isValid() || index.row() >= m_count || !m_store || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_store->textAt(index.row(), m_field);
}

void RowStoreColumn::follow(const QList<int> &rows)
{
    if (!m_store)
        return;
    // Rows not yet counted are skipped here; the insertion below announces them instead.
    for (int r : rows)
        if (r < m_count)
            emit dataChanged(index(r), index(r));
    // The store keeps its rows in order: the rows added are the last ones.
    if (const int now = m_store->recordCount(); now > m_count) {
        beginInsertRows({}, m_count, now - 1);
        m_count = now;
        endInsertRows();
    }
}

void RowStoreColumn::reset()
{
    beginResetModel();
    m_field = m_store ? m_store->fieldIndex(m_fieldName) : -1;
    m_count = m_store ? m_store->recordCount() : 0;
    endResetModel();
}
