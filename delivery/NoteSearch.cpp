/*
 * Tests one text against the picker's criteria, and scans rows through a callback for the first
 * match from a start row.
 */
#include "delivery/NoteSearch.h"

namespace NoteSearch {

bool matches(const QString &value, const Criteria &c)
{
    const Qt::CaseSensitivity cs = c.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (c.kind) {
    case Kind::Exact:
        return value.compare(c.text, cs) == 0;
    case Kind::Start:
        return value.startsWith(c.text, cs);
    case Kind::Anywhere:
        return value.contains(c.text, cs);
    }
    return false;
}

int find(int count, const std::function<QString(int row)> &valueAt, int from, const Criteria &c)
{
    // A negative start counts as row 0, and a start at or past count returns -1 without calling
    // valueAt.
    for (int row = qMax(from, 0); row < count; ++row)
        if (matches(valueAt(row), c))
            return row;
    return -1;
}

} // namespace NoteSearch
