#pragma once
#include <QHash>
#include <QString>

// Where a text first occurs among a list of records: an exact, case-sensitive look-up that does not read
// every record. Of records with equal texts the earliest one added is found.
class FirstTextIndex
{
public:
    void clear() { m_first.clear(); }
    void reserve(qsizetype records) { m_first.reserve(records); }
    // `record` has `text`; an earlier record of the same text stays the one found.
    void add(const QString &text, int record)
    {
        if (!m_first.contains(text))
            m_first.insert(text, record);
    }
    // The first record with `text`, -1 when none.
    int find(const QString &text) const { return m_first.value(text, -1); }

private:
    QHash<QString, int> m_first;
};
