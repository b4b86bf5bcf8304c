#pragma once
#include <QString>

// Reading a resident ID number: 18 characters (birth date yyyyMMdd at positions 7-14, sex from position
// 17, a check character that may be X) or the older 15 digits (birth date yyMMdd at positions 7-12 in the
// 1900s, sex from position 15). Only the form is checked, as the look-up window always has: lengths,
// digits, and months and days no greater than 12 and 31.
namespace IdNumber {

enum class Problem { None, Length, NotDigits, Month, Day };

struct Reading
{
    Problem problem = Problem::None;
    QString number;     // trimmed
    int regionCode = 0; // the first six digits
    QString year, month, day;
    bool male = false;
};

Reading read(const QString &text);
// The message for a problem ("您输入的月份有误，请重新检查！" ...); empty for None.
QString message(Problem problem);
// The four lines the look-up window shows.
QString resultText(const Reading &r, const QString &region);

} // namespace IdNumber
