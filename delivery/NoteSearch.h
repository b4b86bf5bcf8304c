#pragma once
#include <QString>
#include <functional>

// The search of the note picker: a value of the chosen field matches the search text exactly, at its
// start or anywhere. With "忽略大小写" both sides are compared folded, otherwise both as typed.
namespace NoteSearch {

enum class Kind { Exact, Start, Anywhere };

struct Criteria
{
    QString text;
    Kind kind = Kind::Anywhere;
    bool ignoreCase = true;
};

bool matches(const QString &value, const Criteria &c);

// The first row from `from` on (rows 0 .. count - 1, in list order) whose value matches; -1 when none.
int find(int count, const std::function<QString(int row)> &valueAt, int from, const Criteria &c);

} // namespace NoteSearch
