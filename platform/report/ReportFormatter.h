#pragma once
#include <QString>
#include <QVariant>

// Display formats of memos.
// Numbers: sections "positive;negative;zero"; 0 a digit always shown, # a digit shown when needed, one '.'
// for the decimal point, ',' anywhere in the integer part for thousands separators, other characters and
// quoted text printed as they stand ("0%" prints 5 as "5%", "￥,0.00" prints 1234.5 as "￥1,234.50").
// Rounding is half away from zero.
// Dates and times: Qt's format letters ("yyyy-MM-dd HH:mm"); a pattern written the old way without any
// capital M ("yyyy-mm-dd", "yyyymmdd", "hh:nn") is read with mm as the month and nn as the minutes, mm after
// an hour also as the minutes.
namespace ReportFormatter {
QString format(const QVariant &value, const QString &pattern);
QString formatNumber(double value, const QString &pattern);
QString formatDateTime(const QDateTime &value, const QString &pattern);
// `value` rounded to `decimals` places (negative: tens, hundreds...) half away from zero on the decimal value
// it stands for, so 1.005 rounds to 1.01 although the double lies just below it.
double roundHalfAway(double value, int decimals);
// Shortest plain form of a number: 12, 12.5, -0.25 (no exponent for amounts).
QString plainNumber(double value);
// Old-style date pattern to Qt's letters (see above); Qt patterns pass unchanged.
QString qtDatePattern(const QString &pattern);
} // namespace ReportFormatter
