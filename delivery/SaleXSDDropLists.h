#pragma once
#include "platform/widgets/FirstTextIndex.h"

#include <QList>
#include <QStringView>
#include <functional>

// The records one drop-down of the note window offers, taken from a list of rows held in memory (the
// window's customers or products, in their order): a row whose first text is empty is not offered. Only
// which rows are offered is kept here; the texts stay in the rows. A row changed later, or added after
// the last one, changes only its own record, so that a save which added or renamed a customer or
// product need not build a list of a hundred thousand records again.
class DropListRows
{
public:
    // The first text of a source row, valid until the rows change.
    using FirstOf = std::function<QStringView(int sourceRow)>;

    // Takes the records of `sourceRows` rows; `firstOf` reads the rows from now on. The first `offered`
    // rows are known to have a first text (the rows' store tells that without reading each one), so only
    // the rows after them are read.
    void reset(int sourceRows, FirstOf firstOf, int offered = 0);

    struct Change
    {
        enum Kind { None, Replaced, Inserted, Removed };
        Kind kind = None;
        int index = -1; // the record replaced, inserted or removed
    };
    // Source row `sourceRow` (one held, or the next after the last) holds new texts now.
    Change put(int sourceRow);

    int records() const { return m_allOffered ? m_rows : int(m_source.size()); }
    // The source row of a record.
    int sourceRow(int record) const
    {
        return m_allOffered ? (record >= 0 && record < m_rows ? record : -1) : m_source.value(record, -1);
    }
    // The record of a source row, -1 when it is not offered.
    int indexOf(int sourceRow) const
    {
        return m_allOffered ? (sourceRow >= 0 && sourceRow < m_rows ? sourceRow : -1) : m_at.value(sourceRow, -1);
    }
    int sourceRows() const { return m_allOffered ? m_rows : int(m_at.size()); }
    // The source row of the first record whose first text is `text` (exact, case-sensitive), -1 when
    // none: what typing a code or name finds, without reading every record.
    int sourceRowOf(QStringView text) const;

private:
    FirstTextIndex::TextOf firstOfRecords() const;
    // From rows that are all offered to the lists below.
    void listRecords();

    FirstOf m_firstOf;
    // While every row is offered (as a list of customers or products mostly is), a record is its row and
    // nothing more is kept: `m_rows` rows.
    bool m_allOffered = true;
    int m_rows = 0;
    QList<int> m_at;     // else: source row -> record, -1 when not offered
    QList<int> m_source; // record -> source row
    // First texts -> record; built at the first look-up after a change it cannot follow.
    mutable FirstTextIndex m_index;
    mutable bool m_indexStale = true;
};
