/*
 * Checks the form of an ID number and slices the birth date and sex out of it. read trims the
 * text, then checks the length, then the characters, then the month and day. It returns at the
 * first problem it finds, so later fields stay at their defaults. For example, a Month or Day
 * problem leaves regionCode at 0, even though year, month, day and sex are already filled. message
 * and resultText turn a Reading into text for the look-up window.
 */
#include "system/IdNumber.h"

namespace IdNumber {

namespace {
// Only ASCII 0-9 count as digits. An empty string passes.
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

Reading read(const QString &text)
{
    Reading r;
    r.number = text.trimmed();
    const QString &s = r.number;
    const bool longForm = s.size() == 18;
    if (!longForm && s.size() != 15) {
        r.problem = Problem::Length;
        return r;
    }
    // For 18 characters, the first 17 must be digits and the last may be a digit, x or X. A
    // lower-case x is accepted through toUpper.
    const bool digitsOk = longForm
                              ? allDigits(s.left(17)) && (s.at(17).isDigit() || s.at(17).toUpper() == QLatin1Char('X'))
                              : allDigits(s);
    if (!digitsOk) {
        r.problem = Problem::NotDigits;
        return r;
    }
    // Positions are 1-based in the descriptions above; mid() counts from 0.
    if (longForm) {
        r.year = s.mid(6, 4);
        r.month = s.mid(10, 2);
        r.day = s.mid(12, 2);
        // An odd sex digit means male. For example, '3' gives true and '4' gives false.
        r.male = s.at(16).digitValue() % 2 == 1;
    } else {
        // The short form always counts from the 1900s: the digits "85" give year "1985".
        r.year = QStringLiteral("19") + s.mid(6, 2);
        r.month = s.mid(8, 2);
        r.day = s.mid(10, 2);
        r.male = s.at(14).digitValue() % 2 == 1;
    }
    // Month and day are compared as two-digit strings, which orders like numbers here: "13" > "12"
    // fails and "09" passes. Only the upper bound is tested.
    if (r.month > QStringLiteral("12")) {
        r.problem = Problem::Month;
        return r;
    }
    if (r.day > QStringLiteral("31")) {
        r.problem = Problem::Day;
        return r;
    }
    // The first six characters are read as an int, e.g. "110105" gives 110105. This value is what
    // the region query binds.
    r.regionCode = s.left(6).toInt();
    return r;
}

QString message(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Length:
        return QStringLiteral("您输入的不是有效的身份证号码，常见的应该是15位或18位！");
    case Problem::NotDigits:
        return QStringLiteral("您输入的身份证号码含有无效字符，除18位号码的最后一位可以是X外，其余都应是数字！");
    case Problem::Month:
        return QStringLiteral("您输入的月份有误，请重新检查！");
    case Problem::Day:
        return QStringLiteral("您输入的日期有误，请重新检查！");
    }
    return QString();
}

// With an empty region, the second line ends right after its label.
QString resultText(const Reading &r, const QString &region)
{
    return QStringLiteral("身份证号：") + r.number + QLatin1Char('\n') + QStringLiteral("原户籍地：") + region
           + QLatin1Char('\n') + QStringLiteral("出生年月：") + r.year + QStringLiteral("年") + r.month
           + QStringLiteral("月") + r.day + QStringLiteral("日") + QLatin1Char('\n')
           + (r.male ? QStringLiteral("性    别：男") : QStringLiteral("性    别：女"));
}

} // namespace IdNumber
