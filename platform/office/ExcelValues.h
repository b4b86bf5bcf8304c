#pragma once
#include <QDateTime>
#include <QString>

// Small conversions shared by the workbook writer and readers.
namespace ExcelValues {

// Width of a text in sheet column units: wide (CJK, full-width) characters count two, others one.
int textWidthUnits(const QString &text);

// Column width (in character units) that fits a text of `units`; at least the sheet's default width.
double columnWidthFor(int units);

// A number as the shortest text that reads back to the same value; whole numbers without a decimal point
// or exponent (so codes and phone numbers stored as numbers come out as their digits).
QString numberText(double value);

// A serial day number of a workbook as a date-time (1900 system, or 1904 when `date1904`). Invalid for
// values outside the range a workbook can hold.
QDateTime serialToDateTime(double serial, bool date1904 = false);

// A date-time cell as the import reads it: "yyyy-MM-dd" at midnight, "yyyy-MM-dd HH:mm:ss" otherwise.
QString dateTimeText(const QDateTime &dt);

// Date text the import understands: "yyyy-MM-dd" for whole days, "yyyy-MM-dd HH:mm:ss" otherwise,
// "HH:mm:ss" for a time of day alone (serial below 1).
QString serialDateText(double serial, bool date1904 = false);

} // namespace ExcelValues
