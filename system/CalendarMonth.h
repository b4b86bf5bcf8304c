#pragma once
#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <array>

// What the month view of the desk calendar shows, computed without any widget: the 42 day cells of a
// six-week grid (Sunday first), the ISO week numbers of the rows, the texts under each day, and the
// stepping rules of the month and year arrows.
namespace CalendarMonth {

// Colours as the calendar stores them: 24-bit values written $BBGGRR (blue in the high byte).
QColor fromBgr(quint32 bgr);

inline constexpr int kFirstYear = 1901;
inline constexpr int kLastYear = 2050;
inline constexpr int kCells = 42;

struct Colors
{
    QColor date = fromBgr(0x4F4F4F);        // ColorDate: day numbers Monday to Friday
    QColor cnDate = fromBgr(0x008000);      // ColorCnDate: lunar day names
    QColor holiday = fromBgr(0x0080FF);     // ColorHoliday: Gregorian festivals
    QColor lunarHolDay = fromBgr(0xFF5353); // ColorLunarHolDay: solar terms
    QColor cnHolDay = fromBgr(0x0080FF);    // ColorCnHolDay: lunar festivals
};

struct Cell
{
    int day = 0;
    bool hasDay = false;
    bool chosen = false;
    QString dayText;
    QString lunarMonth;
    QString lunarDay;
    QString lower; // the line under the day number
    QColor dayColor;
    QColor lowerColor;
};

struct View
{
    QDate date;                       // the chosen day
    std::array<Cell, kCells> cells{}; // cell i + 1 of the grid is cells[i]
    QList<int> weeks;                 // ISO week numbers, one per row from the first row down
    int chosenCell = 0;               // 1-based
    QString constellation;            // western sign of the chosen day
};

View build(const QDate &date, const Colors &colors = Colors());

// Grid position (row 1-6, column 1-7) of a 1-based cell and back.
inline int cellRow(int cell) { return (cell - 1) / 7 + 1; }
inline int cellColumn(int cell) { return (cell - 1) % 7 + 1; }
inline int cellAt(int row, int column) { return (row - 1) * 7 + column; }

inline bool inRange(const QDate &d) { return d.isValid() && d.year() >= kFirstYear && d.year() <= kLastYear; }

// The day `day` of `month`/`year`, moved back to the month's last day when the month is shorter (from
// 31 January one month on lands on the last day of February). Invalid when the month lies outside
// 1901-2050.
QDate stepTo(int year, int month, int day);
// The month arrow's position 0 (December of the year before) to 13 (January of the next year) from
// `current`; invalid when the step would leave the range.
QDate stepMonth(const QDate &current, int position);

// "2014-01-31 农历正月初一"
QString chosenDateText(const QDate &date);
// "甲午马年"
QString yearNameText(const QDate &date);

// Blends `picture` onto `back` with the weight `alphaBlend` mod 100 (percent); pixels of the picture's
// top-left colour are left alone.
void alphaBlend(QImage &back, const QImage &picture, int alphaBlend);
// Fills `rect` of `image` with `bands` bands from `start` to `end`; direction 0 top to bottom, 1 left to
// right.
void fillGradient(QImage &image, const QRect &rect, int bands, int direction, const QColor &start, const QColor &end);
// The rectangle a picture of `picture` size takes in `box` when scaled to fit keeping its proportions.
QRect fitPictureRect(const QSize &picture, const QRect &box, bool center);

} // namespace CalendarMonth
