#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The periods of the "时段选择" menus of the list windows and the date range each stands for. The
// ranges are inclusive: a note dated on the last day belongs to the period.
namespace PeriodRange {

enum class Period { Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear, All };

struct Range
{
    QDate from;
    QDate to; // inclusive
    bool operator==(const Range &) const = default;
};

// "今  天", "昨  天", ... "全  部" (the menus' own texts, blanks included), in menu order.
QString caption(Period p);
const QList<Period> &all();
std::optional<Period> fromCaption(const QString &text);

// The range of the period seen on `today`; nothing for "全  部" (no limit). Weeks run Monday to Sunday.
std::optional<Range> range(Period p, const QDate &today);

} // namespace PeriodRange
