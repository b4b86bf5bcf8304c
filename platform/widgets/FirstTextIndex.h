#pragma once
#include <QList>
#include <QStringView>
#include <functional>

// Where a text first occurs among a list of records: an exact, case-sensitive look-up that does not read
// every record. Of records with equal texts the earliest one is found. The index holds only the record
// numbers, ordered by their texts; the texts stay where the records keep them and are read through
// `TextOf` (valid for the call).
class FirstTextIndex
{
public:
    using TextOf = std::function<QStringView(int record)>;

    void clear() { m_sorted.clear(); }
    // Indexes records 0 .. records - 1.
    void build(int records, const TextOf &textOf);
    // Record `record`, after every record indexed, joins the index.
    void add(int record, const TextOf &textOf);
    // The text of record `record` changed: it takes its new place.
    void update(int record, const TextOf &textOf);
    // The first record with `text`, -1 when none.
    int find(QStringView text, const TextOf &textOf) const;

private:
    QList<int> m_sorted; // by text, equal texts by record
};
