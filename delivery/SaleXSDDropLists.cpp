#include "delivery/SaleXSDDropLists.h"

void DropListRows::reset(int sourceRows, const TextsOf &textsOf)
{
    m_rows.clear();
    m_at.clear();
    m_source.clear();
    m_indexStale = true;
    m_at.reserve(sourceRows);
    for (int r = 0; r < sourceRows; ++r) {
        QStringList texts = textsOf(r);
        if (texts.value(0).isEmpty()) {
            m_at << -1;
            continue;
        }
        m_at << int(m_rows.size());
        m_source << r;
        m_rows << std::move(texts);
    }
}

DropListRows::Change DropListRows::put(int sourceRow, const QStringList &texts)
{
    if (sourceRow < 0)
        return {};
    const bool offered = !texts.value(0).isEmpty();
    if (sourceRow >= m_at.size()) {
        // A row added after the last: its record, if any, comes after every other.
        while (m_at.size() <= sourceRow)
            m_at << -1;
        if (!offered)
            return {};
        m_at[sourceRow] = int(m_rows.size());
        m_source << sourceRow;
        if (!m_indexStale)
            m_index.add(texts.value(0), m_at[sourceRow]);
        m_rows << texts;
        return {Change::Inserted, m_at[sourceRow]};
    }
    const int index = m_at[sourceRow];
    if (index >= 0 && offered) {
        // Compared through at(): the rows are shared with the drop-down's model, and a non-const access
        // would copy all of them even when nothing changes.
        if (m_rows.at(index) == texts)
            return {};
        if (m_rows.at(index).value(0) != texts.value(0))
            m_indexStale = true;
        m_rows[index] = texts;
        return {Change::Replaced, index};
    }
    if (index < 0 && !offered)
        return {};
    if (index >= 0) {
        // Its first text was emptied: no longer offered; the records after it move up.
        m_rows.removeAt(index);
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
    for (int s = sourceRow - 1; s >= 0; --s) {
        if (m_at[s] >= 0) {
            at = m_at[s] + 1;
            break;
        }
    }
    m_rows.insert(at, texts);
    m_source.insert(at, sourceRow);
    m_indexStale = true;
    m_at[sourceRow] = at;
    for (int s = sourceRow + 1; s < m_at.size(); ++s)
        if (m_at[s] >= 0)
            ++m_at[s];
    return {Change::Inserted, at};
}

int DropListRows::sourceRowOf(const QString &text) const
{
    if (m_indexStale) {
        m_index.clear();
        m_index.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            m_index.add(m_rows.at(i).value(0), i);
        m_indexStale = false;
    }
    const int record = m_index.find(text);
    return record < 0 ? -1 : m_source.value(record, -1);
}
