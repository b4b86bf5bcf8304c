#pragma once
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;

// How a typed text meets a value when locating or filtering.
enum class TextMatch { AnyPart, FromStart, Whole };

// Whether `value` meets `pattern`. "%" in the pattern stands for any run of characters (the pattern then
// has to cover the whole value, as in SQL LIKE).
bool textMatches(const QString &value, const QString &pattern, TextMatch match, Qt::CaseSensitivity cs);

// The first row at or after `fromRow` (or at or before it, backwards) whose value in `column` meets
// `text`; -1 when none does.
int locateRow(const QAbstractItemModel *model, int column, const QString &text, TextMatch match, Qt::CaseSensitivity cs,
              int fromRow = 0, bool forward = true);

// A filter over the rows: one condition per field; a row passes when it meets every condition. Within a
// condition, " or " separates alternatives, " and " joins terms that must all hold (binding closer than
// "or"), and "null" stands for an empty value.
struct FilterCondition
{
    QString field;
    QString text;
};

struct FilterCriteria
{
    QList<FilterCondition> conditions;
    TextMatch match = TextMatch::AnyPart;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;

    bool isEmpty() const { return conditions.isEmpty(); }
    bool matches(const std::function<QString(const QString &field)> &valueOf) const;
};
