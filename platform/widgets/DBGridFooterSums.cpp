/*
 * Keeps per-column sums of a model's rows as exact RealDecimal values. sum reads a whole column
 * once and caches its per-row values and total. The row signal handlers then adjust each cached
 * column by its old and new values. A column whose change cannot be followed is marked unknown,
 * and the next sum call reads it again.
 */
#include "platform/widgets/DBGridFooterSums.h"

#include <QAbstractItemModel>

RealDecimal::Scaled DBGridFooterSums::valueAt(int row, int column) const
{
    const QVariant v = m_model->index(row, column).data(Qt::EditRole);
    // Empty cells, and values fromDouble gives no decimal for, count as zero.
    if (!v.isValid() || v.isNull())
        return 0;
    return RealDecimal::fromDouble(v.toDouble()).value_or(0);
}

RealDecimal::Scaled DBGridFooterSums::sum(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return 0;
    auto it = m_columns.find(column);
    const int rows = m_model->rowCount();
    // The cache is used only while its row count still matches the model's; a mismatch reads the
    // column again.
    if (it != m_columns.end() && it->known && int(it->values.size()) == rows)
        return it->total;
    // First asked for, or the rows went out of step without a signal: read every row.
    Column c;
    c.values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        c.values.push_back(valueAt(r, column));
        c.total += c.values.back();
    }
    return m_columns.insert(column, std::move(c))->total;
}

void DBGridFooterSums::rowsInserted(int first, int last)
{
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        Column &c = *it;
        if (!c.known)
            continue;
        // New rows must start at or before the cached end; otherwise the column is dropped until
        // it is asked for again.
        if (first < 0 || first > int(c.values.size())) {
            c.known = false;
            continue;
        }
        std::vector<RealDecimal::Scaled> added;
        added.reserve(last - first + 1);
        for (int r = first; r <= last; ++r) {
            added.push_back(valueAt(r, it.key()));
            c.total += added.back();
        }
        c.values.insert(c.values.begin() + first, added.begin(), added.end());
    }
}

void DBGridFooterSums::rowsAboutToBeRemoved(int first, int last)
{
    for (Column &c : m_columns) {
        if (!c.known)
            continue;
        // This runs before the rows are removed, so the stored values it subtracts are still those
        // of the leaving rows.
        if (first < 0 || last >= int(c.values.size())) {
            c.known = false;
            continue;
        }
        for (int r = first; r <= last; ++r)
            c.total -= c.values[r];
        c.values.erase(c.values.begin() + first, c.values.begin() + last + 1);
    }
}

void DBGridFooterSums::dataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        if (it.key() < firstColumn || it.key() > lastColumn)
            continue;
        Column &c = *it;
        if (!c.known)
            continue;
        if (firstRow < 0 || lastRow >= int(c.values.size())) {
            c.known = false;
            continue;
        }
        for (int r = firstRow; r <= lastRow; ++r) {
            const RealDecimal::Scaled now = valueAt(r, it.key());
            // Only the difference is added: with row values 2, 5, 3 totalling 10, row 1 becoming 7
            // gives 10 + 7 − 5 = 12.
            c.total += now - c.values[r];
            c.values[r] = now;
        }
    }
}
