/*
 * Maps each period to its menu caption and back, and works out its inclusive date range from a
 * given today. All has no range, and its caption is also the fallback.
 */
#include "shell/PeriodRange.h"

namespace PeriodRange {

QString caption(Period p)
{
    switch (p) {
    case Period::Today:
        return QStringLiteral("今  天");
    case Period::Yesterday:
        return QStringLiteral("昨  天");
    case Period::ThisWeek:
        return QStringLiteral("本  周");
    case Period::LastWeek:
        return QStringLiteral("上  周");
    case Period::ThisMonth:
        return QStringLiteral("本  月");
    case Period::LastMonth:
        return QStringLiteral("上  月");
    case Period::ThisYear:
        return QStringLiteral("本  年");
    case Period::LastYear:
        return QStringLiteral("上  年");
    case Period::All:
        break;
    }
    // Reached for All and for any value outside the enum.
    return QStringLiteral("全  部");
}

const QList<Period> &all()
{
    static const QList<Period> list{Period::Today,    Period::Yesterday, Period::ThisWeek,
                                    Period::LastWeek, Period::ThisMonth, Period::LastMonth,
                                    Period::ThisYear, Period::LastYear,  Period::All};
    return list;
}

std::optional<Period> fromCaption(const QString &text)
{
    // A linear search over all(). The text must match exactly, double blanks included.
    for (Period p : all())
        if (caption(p) == text)
            return p;
    return std::nullopt;
}

std::optional<Range> range(Period p, const QDate &today)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday). A Wednesday gives addDays(-2) and a Sunday
    // gives addDays(-6), so a Sunday closes the week that began six days before.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (p) {
    case Period::Today:
        return Range{today, today};
    case Period::Yesterday:
        return Range{today.addDays(-1), today.addDays(-1)};
    case Period::ThisWeek:
        return Range{monday, monday.addDays(6)};
    case Period::LastWeek:
        return Range{monday.addDays(-7), monday.addDays(-1)};
    case Period::ThisMonth:
        // The day before the next month's first is the last day of the month, whatever its length
        // from 28 to 31.
        return Range{firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)};
    case Period::LastMonth:
        // In January, addMonths(-1) reaches December of the year before, and the day before the
        // 1st is 31 December.
        return Range{firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case Period::ThisYear:
        return Range{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case Period::LastYear:
        return Range{QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    case Period::All:
        break;
    }
    return std::nullopt;
}

} // namespace PeriodRange
