#pragma once
#include <QDate>
#include <QString>

// The Chinese lunar calendar for the Gregorian years 1901 to 2050, read from published tables (never
// from Qt's or ICU's Chinese calendar, which disagree with them in several years): lunar month and day
// names, lunar and Gregorian festivals, the 24 solar terms, the animal and heavenly stem of the lunar
// year and the western sign. Pure functions; outside 1901-2050 the table-based ones give 0 or empty text.
namespace DateCn {

// Lunar month x 100 + lunar day; negated for a day in a leap month; 0 outside 1901-2050.
int LunarDateCode(const QDate &date);
// "正月" ... "腊月", or "闰" + the month name ("闰四") for a leap month.
QString LunarMonthName(const QDate &date);
// "初一" ... "三十".
QString LunarDayName(const QDate &date);
inline QString LunarDayText(const QDate &date) { return LunarDayName(date); }
// "春节", "元宵节", "端午节", "七夕节", "中秋节", "重阳节", "腊八节", "除夕" or empty.
QString LunarFestival(const QDate &date);
// The Gregorian festival on `day` of the month and year of `date`, or empty.
QString SolarFestival(int day, const QDate &date);
// 1 ("小寒") to 24 ("冬至") when a solar term falls on that day, else 0.
int SolarTermIndex(int year, int month, int day);
QString SolarTermName(const QDate &date);
// Branch and animal ("午马") and heavenly stem ("甲") of the lunar year the date lies in.
QString AnimalYearName(const QDate &date);
QString HeavenlyStemName(const QDate &date);
// Western sign ("摩羯座" ...).
QString ConstellationName(const QDate &date);
QString ConstellationNameOfDay(int day, const QDate &date);
// Days of the date's Gregorian month.
int MonthDays(const QDate &date);

// The name tables.
QString monthName(int month); // 1..12 -> "正" ... "腊"
QString dayName(int day);     // 1..30 -> "初一" ... "三十"
QString termName(int index);  // 1..24

} // namespace DateCn
