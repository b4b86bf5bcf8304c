/*
 * Converts dates in the LunarTables year range to the Chinese calendar. LunarDateCode turns a date
 * into one integer from its year's table row, and the lunar month and day names, lunar festivals
 * and the year's animal and stem are all derived from that code. Solar terms are read from a
 * second table, and solar festivals and star signs depend only on month and day. Dates outside the
 * range give code 0 and therefore empty names.
 */
#include "system/LunarCalendar.h"

#include "system/LunarTables.h"

#include <QStringList>
#include <array>
#include <cstdlib>

namespace DateCn {

namespace {

const QStringList &monthNames()
{
    static const QStringList n = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
    return n;
}

const QStringList &dayNames()
{
    static const QStringList n = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
                                  "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
                                  "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
    return n;
}

const QStringList &termNames()
{
    static const QStringList n = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                  "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                  "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
    return n;
}

const QStringList &animalNames()
{
    static const QStringList n = {"子鼠", "丑牛", "寅虎", "卯兔", "辰龙", "巳蛇",
                                  "午马", "未羊", "申猴", "酉鸡", "戌狗", "亥猪"};
    return n;
}

const QStringList &stemNames()
{
    static const QStringList n = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    return n;
}

bool inRange(int year) { return year >= LunarTables::kFirstYear && year <= LunarTables::kLastYear; }

// Keeps the result in 0..m-1 for negative a. For example, floorMod(-1, 12) is 11, while -1 % 12 is
// -1 in C++.
int floorMod(int a, int m) { return ((a % m) + m) % m; }

// The year the lunar year's names are counted from: the Gregorian year, or the one before while the
// lunar year has not turned yet (January to March in the eleventh or twelfth lunar month).
int lunarNameYear(const QDate &date)
{
    int y = date.year();
    if (date.month() <= 3) {
        const QString m = LunarMonthName(date);
        if (m.contains(QStringLiteral("冬")) || m.contains(QStringLiteral("腊")))
            --y;
    }
    return y;
}

} // namespace

// An index out of range gives an empty string rather than an out-of-bounds read.
QString monthName(int month) { return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString(); }

QString dayName(int day) { return day >= 1 && day <= 30 ? dayNames().at(day - 1) : QString(); }

QString termName(int index) { return index >= 1 && index <= 24 ? termNames().at(index - 1) : QString(); }

// The code is month * 100 + day, negated for a leap month: the 8th month, 15th day gives 815, and
// a leap 4th month, 3rd day gives -403. Invalid or out-of-range dates give 0.
int LunarDateCode(const QDate &date)
{
    if (!date.isValid() || !inRange(date.year()))
        return 0;
    const int y = date.year();
    const auto &row = LunarTables::kYearTable[y - LunarTables::kFirstYear];
    // The top bit of row[0] picks the lunar month that holds January 1 (12, else 11), and its low
    // seven bits give that day's lunar day.
    const int m0 = (row[0] & 0x80) ? 12 : 11;
    const int d0 = row[0] & 0x7F;
    // Two bytes make 16 bits, read highest first: bit k set makes month k 30 days long, otherwise
    // 29. Month 0 is the month holding January 1. row[3] is the leap month's number.
    const int mask = row[1] * 256 + row[2];
    const int leap = row[3];

    std::array<int, 16> len{};
    std::array<int, 17> mon{};
    mon[0] = m0;
    // After the month equal to leap comes its leap copy, -leap. Otherwise the next month follows,
    // wrapping 12 to 1. With leap 4 the run is 3, 4, -4, 5, and abs() lets -4 be followed by 5.
    for (int k = 0; k < 16; ++k) {
        len[k] = (mask & (1 << (15 - k))) ? 30 : 29;
        if (mon[k] == leap)
            mon[k + 1] = -leap;
        else
            mon[k + 1] = std::abs(mon[k]) + 1 > 12 ? 1 : std::abs(mon[k]) + 1;
    }

    const int n = date.dayOfYear() - 1;
    int month = 0;
    int day = 0;
    // Day n still falls in the first month: with d0 = 20, len[0] = 30 and n = 10, the day is 30.
    if (n <= len[0] - d0) {
        day = d0 + n;
        month = m0;
        // A year that begins inside a leap month: the last day of the year before says so.
        if (y > LunarTables::kFirstYear && LunarDateCode(QDate(y - 1, 12, 31)) < 0)
            month = -m0;
    } else {
        // s holds the days before month i. The loop advances until n fits in month i: with s = 10
        // and n = 12, the day is 2.
        int s = len[0] - d0;
        int i = 1;
        while (i < 15 && n > s + len[i]) {
            s += len[i];
            ++i;
        }
        month = mon[i];
        day = n - s;
    }
    return month > 0 ? month * 100 + day : month * 100 - day;
}

QString LunarMonthName(const QDate &date)
{
    // Integer division keeps the sign, so -403 / 100 is -4.
    const int m = LunarDateCode(date) / 100;
    if (m > 0)
        return monthName(m) + QStringLiteral("月");
    // A leap month is named without 月, such as 闰四, so the 正月 and other month tests below never
    // match a leap month.
    if (m < 0)
        return QStringLiteral("闰") + monthName(-m);
    return QString();
}

QString LunarDayName(const QDate &date) { return dayName(std::abs(LunarDateCode(date)) % 100); }

QString LunarFestival(const QDate &date)
{
    const int code = LunarDateCode(date);
    if (code == 0)
        return QString();
    const int d = std::abs(code) % 100;
    const QString m = LunarMonthName(date);
    if (d == 1 && m == QStringLiteral("正月"))
        return QStringLiteral("春节");
    if (d == 5 && m == QStringLiteral("五月"))
        return QStringLiteral("端午节");
    if (d == 7 && m == QStringLiteral("七月"))
        return QStringLiteral("七夕节");
    if (d == 8 && m == QStringLiteral("腊月"))
        return QStringLiteral("腊八节");
    if (d == 9 && m == QStringLiteral("九月"))
        return QStringLiteral("重阳节");
    if (d == 15 && m == QStringLiteral("八月"))
        return QStringLiteral("中秋节");
    if (d == 15 && m == QStringLiteral("正月"))
        return QStringLiteral("元宵节");
    // 除夕 is the one day whose month is not 正月 while the next day's month is. It is tested last,
    // after the fixed dates.
    if (m != QStringLiteral("正月") && LunarMonthName(date.addDays(1)) == QStringLiteral("正月"))
        return QStringLiteral("除夕");
    return QString();
}

QString SolarFestival(int day, const QDate &date)
{
    const int month = date.month();
    const QDate that(date.year(), month, day);
    // A day the month does not have, such as 31 in a 30-day month, gives w = 0, so no weekday
    // holiday matches it.
    const int w = that.isValid() ? that.dayOfWeek() : 0; // 1 = Monday ... 7 = Sunday
    // The week of the month by day number: days 8-14 give 2, so a Sunday among them is May's
    // second Sunday.
    const int ordinal = (day - 1) / 7 + 1;
    switch (month) {
    case 1:
        return day == 1 ? QStringLiteral("元旦节") : QString();
    case 2:
        return day == 14 ? QStringLiteral("情人节") : QString();
    case 3:
        return day == 8 ? QStringLiteral("妇女节") : QString();
    case 4:
        return day == 1 ? QStringLiteral("愚人节") : QString();
    case 5:
        if (day == 1)
            return QStringLiteral("劳动节");
        if (day == 4)
            return QStringLiteral("青年节");
        if (w == 7 && ordinal == 2)
            return QStringLiteral("母亲节");
        return QString();
    case 6:
        if (day == 1)
            return QStringLiteral("儿童节");
        if (w == 7 && ordinal == 3)
            return QStringLiteral("父亲节");
        return QString();
    case 7:
        return day == 1 ? QStringLiteral("建党节") : QString();
    case 8:
        return day == 1 ? QStringLiteral("建军节") : QString();
    case 9:
        return day == 10 ? QStringLiteral("教师节") : QString();
    case 10:
        if (day == 1)
            return QStringLiteral("国庆节");
        if (day == 6)
            return QStringLiteral("老人节");
        if (day == 31)
            return QStringLiteral("万圣节");
        return QString();
    case 11:
        if (day == 8)
            return QStringLiteral("记者日");
        if (w == 4 && ordinal == 4)
            return QStringLiteral("感恩节");
        return QString();
    case 12:
        return day == 25 ? QStringLiteral("圣诞节") : QString();
    default:
        return QString();
    }
}

int SolarTermIndex(int year, int month, int day)
{
    if (!inRange(year) || month < 1 || month > 12)
        return 0;
    const quint8 b = LunarTables::kTermTable[year - LunarTables::kFirstYear][month - 1];
    // The high nibble gives how many days before the 15th the first term falls, and the low nibble
    // how many days after it the second one falls. A high nibble of 9 puts the first term on the
    // 6th.
    const int termDay = day < 15 ? 15 - (b >> 4) : 15 + (b & 0x0F);
    if (day != termDay)
        return 0;
    // A month's first term is numbered 2 * (month - 1) + 1 and its second 2 * month. March gives 5
    // and 6, which termName maps to 惊蛰 and 春分.
    return day <= 15 ? 2 * (month - 1) + 1 : 2 * month;
}

QString SolarTermName(const QDate &date) { return termName(SolarTermIndex(date.year(), date.month(), date.day())); }

// 1972 gives index 0, 子鼠. Then 2024 gives 52 mod 12 = 4, 辰龙.
QString AnimalYearName(const QDate &date) { return animalNames().at(floorMod(lunarNameYear(date) - 1972, 12)); }

// 2024 gives (2024 - 1974) mod 10 = 0, 甲.
QString HeavenlyStemName(const QDate &date) { return stemNames().at(floorMod(lunarNameYear(date) - 1974, 10)); }

QString ConstellationNameOfDay(int day, const QDate &date)
{
    struct Limit
    {
        const char *before;
        int day;
        const char *after;
    };
    // Days before `day` take the first sign and days from `day` on take the second: January 19 is
    // 摩羯座 and January 20 is 水瓶座.
    static const Limit limits[12] = {
        {"摩羯座", 20, "水瓶座"}, {"水瓶座", 19, "双鱼座"}, {"双鱼座", 21, "白羊座"}, {"白羊座", 20, "金牛座"},
        {"金牛座", 21, "双子座"}, {"双子座", 22, "巨蟹座"}, {"巨蟹座", 23, "狮子座"}, {"狮子座", 23, "处女座"},
        {"处女座", 23, "天秤座"}, {"天秤座", 24, "天蝎座"}, {"天蝎座", 22, "射手座"}, {"射手座", 22, "摩羯座"},
    };
    const int m = date.month();
    if (m < 1 || m > 12)
        return QString();
    const Limit &l = limits[m - 1];
    return QString::fromUtf8(day < l.day ? l.before : l.after);
}

QString ConstellationName(const QDate &date) { return ConstellationNameOfDay(date.day(), date); }

int MonthDays(const QDate &date) { return date.daysInMonth(); }

} // namespace DateCn
