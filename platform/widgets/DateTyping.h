#pragma once
#include <QDate>
#include <QObject>
#include <QString>

class QDateTimeEdit;

// A date box takes a date typed whole, as the clerk types it into a date cell: "20261215", "2026-12-15",
// "2026/12/15" or "2026.12.15" (month and day with one or two digits), wherever the caret stood in the
// box. The box's own section typing loses such a date: the caret left at the day takes the year's digits
// there, and a separator typed after a full section skips the next one.
//
// While the clerk types, the box shows the date as far as it is typed (the year once its four digits are
// in, then the month, then the day); Backspace takes back the last typed character. Any other key, a
// click or leaving the box ends the typing and acts as the box's own key. A read-only box is left alone.
namespace DateTyping {

// Whether `typed` may stand while a date is typed: up to 8 digits, or a year of 4 digits followed by
// separated month and day of up to 2 digits each.
bool mayStand(const QString &typed);

// The date `typed` gives so far, starting from `base` (the box's date when the typing began): each part
// that is complete and in range replaces its part of `base`; a day beyond the month's last is cut to it.
// `base` itself when nothing is complete yet.
QDate dateSoFar(const QString &typed, const QDate &base);

// Makes `box` take typed dates (the box owns the filter).
void install(QDateTimeEdit *box);

} // namespace DateTyping
