/*
 * Keeps track of which source rows a drop-down offers as records, in one of two states. While
 * every row is offered, a record is its row and only the count m_rows is kept; once a row is not
 * offered, m_at and m_source map in both directions. reset scans the rows, put follows one changed
 * row, and sourceRowOf finds a text through an index that is rebuilt only after it was marked
 * stale.
 */
#include "delivery/SaleXSDDropLists.h"

// Example: 5 rows with offered 2, rows 2 and 3 holding text and row 4 empty. The scan stops at
// m_rows 4, listRecords maps rows 0 to 3 to themselves, and row 4 gets -1, so records() is 4.
void DropListRows::reset(int sourceRows, FirstOf firstOf, int offered)
{
    m_firstOf = std::move(firstOf);
    m_indexStale = true;
    m_at.clear();
    m_source.clear();
    m_allOffered = true;
    m_rows = qBound(0, offered, sourceRows);
    while (m_rows < sourceRows && !m_firstOf(m_rows).isEmpty())
        ++m_rows;
    if (m_rows == sourceRows)
        return;
    listRecords();
    for (int r = m_rows; r < sourceRows; ++r) {
        if (m_firstOf(r).isEmpty()) {
            m_at << -1;
            continue;
        }
        m_at << int(m_source.size());
        m_source << r;
    }
}

void DropListRows::listRecords()
{
    if (!m_allOffered)
        return;
    m_allOffered = false;
    m_at.resize(m_rows);
    m_source.resize(m_rows);
    for (int r = 0; r < m_rows; ++r)
        m_at[r] = m_source[r] = r;
}

FirstTextIndex::TextOf DropListRows::firstOfRecords() const
{
    return [this](int record) { return m_firstOf(sourceRow(record)); };
}

DropListRows::Change DropListRows::put(int sourceRow)
{
    if (sourceRow < 0 || !m_firstOf)
        return {};
    const bool offered = !m_firstOf(sourceRow).isEmpty();
    // In the all-offered state, only a change to a held row or to row m_rows keeps the identity
    // mapping; any other change switches to the lists.
    if (m_allOffered && offered && sourceRow <= m_rows) {
        // Changed in place, or the next row after the last: still every row offered.
        const Change::Kind kind = sourceRow < m_rows ? Change::Replaced : Change::Inserted;
        if (kind == Change::Inserted)
            ++m_rows;
        if (!m_indexStale)
            kind == Change::Inserted ? m_index.add(sourceRow, firstOfRecords())
                                     : m_index.update(sourceRow, firstOfRecords());
        return {kind, sourceRow};
    }
    listRecords();
    if (sourceRow >= m_at.size()) {
        // A row added after the last: its record, if any, comes after every other.
        while (m_at.size() <= sourceRow)
            m_at << -1;
        if (!offered)
            return {};
        m_at[sourceRow] = int(m_source.size());
        m_source << sourceRow;
        if (!m_indexStale)
            m_index.add(m_at[sourceRow], firstOfRecords());
        return {Change::Inserted, m_at[sourceRow]};
    }
    const int index = m_at[sourceRow];
    if (index >= 0 && offered) {
        if (!m_indexStale)
            m_index.update(index, firstOfRecords());
        return {Change::Replaced, index};
    }
    if (index < 0 && !offered)
        return {};
    if (index >= 0) {
        // Its first text was emptied: no longer offered; the records after it move up.
        m_source.removeAt(index);
        m_indexStale = true;
        m_at[sourceRow] = -1;
        for (int s = sourceRow + 1; s < m_at.size(); ++s)
            if (m_at[s] >= 0)
                --m_at[s];
        return {Change::Removed, index};
    }
    // Offered now: after the record of the nearest row before it that is offered.
    int at = 0;
    // Inserting after the nearest earlier offered row keeps records in source order; the later
    // offered rows shift by one.
    for (int s = sourceRow - 1; s >= 0; --s) {
        if (m_at[s] >= 0) {
            at = m_at[s] + 1;
            break;
        }
    }
    m_source.insert(at, sourceRow);
    m_indexStale = true;
    m_at[sourceRow] = at;
    for (int s = sourceRow + 1; s < m_at.size(); ++s)
        if (m_at[s] >= 0)
            ++m_at[s];
    return {Change::Inserted, at};
}

int DropListRows::sourceRowOf(QStringView text) const
{
    if (text.isEmpty())
        return -1;
    // Although the method is const, it builds the mutable index on the first look-up after the
    // index went stale.
    if (m_indexStale) {
        m_index.build(records(), firstOfRecords());
        m_indexStale = false;
    }
    const int record = m_index.find(text, firstOfRecords());
    return record < 0 ? -1 : sourceRow(record);
}
