#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// How every grid and window shows a day and a sum of money, so that a date reads 2026-12-14 and a price
// ￥12.50 wherever the clerk meets it. Grids take these as field formatters (DataSetField::setFormatter).
namespace DisplayFormats {

// "2026-12-14"; empty for an invalid day.
QString date(const QDate &day);
// A stored date or date-time shown as its day; empty for null or text that is no date.
QString storedDate(const QVariant &stored);
// A stored amount in the program's currency format ("￥1,234.50", "-￥3.00"); empty for null.
QString money(const QVariant &stored);

} // namespace DisplayFormats
