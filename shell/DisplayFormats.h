#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// How every grid and window shows a day, a sum of money, a unit price and a discount, so that a date reads
// 2026-12-14, an amount ￥12.50, a price ￥0.0045 and a discount 95.5% wherever the clerk meets it. Grids take these as
// field formatters (DataSetField::setFormatter).
namespace DisplayFormats {

// "2026-12-14"; empty for an invalid day.
QString date(const QDate &day);
// A stored date or date-time shown as its day; empty for null or text that is no date.
QString storedDate(const QVariant &stored);
// A stored amount in the program's currency format ("￥1,234.50", "-￥3.00"); empty for null.
QString money(const QVariant &stored);
// A stored unit price or cost in the currency format with its own decimals, at least 2 and up to 4
// ("￥0.0045", "￥7.125", "￥12.50"): what was typed is what is shown; empty for null.
QString price(const QVariant &stored);
// A stored discount (percent of the price) as typed, up to 4 decimals, with the percent sign ("95.5%",
// "100%"); empty for null.
QString discount(const QVariant &stored);

} // namespace DisplayFormats
