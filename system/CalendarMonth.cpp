/*
 * Computes the month grid and the picture helpers for the calendar control, without any widget.
 * build fills a View from one date: first the weekday colours of every cell, then, for each day of
 * the month, its cell, its texts and the ISO week list, and it marks the chosen day. stepTo and
 * stepMonth turn arrow positions into dates inside 1901-2050. alphaBlend, fillGradient and
 * fitPictureRect work on the control's back buffer and its selected cell.
 */
#include "system/CalendarMonth.h"

#include "system/LunarCalendar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace CalendarMonth {

// The low byte is red, the next is green and the third is blue, so 0x0000FF gives pure red and
// 0xFF5353 gives red 0x53, green 0x53, blue 0xFF.
QColor fromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

View build(const QDate &date, const Colors &colors)
{
    View v;
    v.date = date;
    const QColor red = fromBgr(0x0000FF);
    // Every one of the 42 cells gets its weekend colour, including cells without a day, so an
    // out-of-range date still returns a coloured but empty grid.
    for (int i = 0; i < kCells; ++i) {
        const int column = i % 7 + 1; // 1 = Sunday, 7 = Saturday
        v.cells[i].dayColor = (column == 1 || column == 7) ? red : colors.date;
    }
    if (!inRange(date))
        return v;

    const QDate first(date.year(), date.month(), 1);
    // Turns Qt's Monday-first weekday into the grid column of day 1: a month starting on Sunday
    // (7) gives column 1, and one starting on Wednesday (3) gives column 4.
    const int c = first.dayOfWeek() % 7 + 1; // Qt: 1 = Monday ... 7 = Sunday
    const int n = DateCn::MonthDays(first);
    int lastWeek = -1;
    for (int d = 1; d <= n; ++d) {
        const QDate day(date.year(), date.month(), d);
        // Day d sits in 1-based cell c + d - 1. The worst case, c = 7 with 31 days, reaches
        // cells[36], inside the 42.
        Cell &cell = v.cells[c + d - 2];
        const int week = day.weekNumber();
        // lastWeek starts at -1, so an entry is added on day 1 and then on each Monday, where ISO
        // weeks begin. The grid shows entry row - 1 beside each row.
        if (week != lastWeek) {
            v.weeks.append(week);
            lastWeek = week;
        }
        cell.day = d;
        cell.dayText = QString::number(d);
        cell.lunarMonth = DateCn::LunarMonthName(day);
        cell.lunarDay = DateCn::LunarDayText(day);
        cell.lower = cell.lunarDay;
        cell.lowerColor = colors.cnDate;
        // Each later test overwrites the lower line. A lunar festival therefore beats a solar
        // term, which beats a Gregorian festival, which beats the lunar month name shown on the
        // first lunar day.
        if (cell.lunarDay == QStringLiteral("初一")) {
            cell.lower = cell.lunarMonth;
            cell.lowerColor = red;
        }
        if (const QString f = DateCn::SolarFestival(d, date); !f.isEmpty()) {
            cell.lower = f;
            cell.lowerColor = colors.holiday;
        }
        if (const QString t = DateCn::SolarTermName(day); !t.isEmpty()) {
            cell.lower = t;
            cell.lowerColor = colors.lunarHolDay;
        }
        if (const QString f = DateCn::LunarFestival(day); !f.isEmpty()) {
            cell.lower = f;
            cell.lowerColor = colors.cnHolDay;
        }
        if (d == date.day()) {
            cell.chosen = true;
            v.chosenCell = c + d - 1;
            v.constellation = DateCn::ConstellationNameOfDay(d, day);
        }
        cell.hasDay = true;
    }
    return v;
}

QDate stepTo(int year, int month, int day)
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return QDate();
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

QDate stepMonth(const QDate &current, int position)
{
    int year = current.year();
    int month = position;
    // Positions 13 and 0 mean the arrow stepped past December or before January. From 2014-01-31,
    // position 0 gives 2013-12-31 and position 2 gives 2014-02-28, clamped by stepTo.
    if (position >= 13) {
        ++year;
        month = 1;
    } else if (position <= 0) {
        --year;
        month = 12;
    }
    return stepTo(year, month, current.day());
}

QString chosenDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 农历") + DateCn::LunarMonthName(date)
           + DateCn::LunarDayName(date);
}

QString yearNameText(const QDate &date)
{
    return DateCn::HeavenlyStemName(date) + DateCn::AnimalYearName(date) + QStringLiteral("年");
}

void alphaBlend(QImage &back, const QImage &picture, int alphaBlend)
{
    if (picture.isNull() || back.isNull())
        return;
    // Only the remainder counts: 30 and 130 both blend at 30%, while 100 or 200 give weight 0 and
    // leave back unchanged.
    const int w = alphaBlend % 100;
    const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
    if (back.format() != QImage::Format_RGB32)
        back = back.convertToFormat(QImage::Format_RGB32);
    // The picture's top-left pixel acts as the transparent colour, and every pixel equal to it is
    // skipped.
    const QRgb key = pic.pixel(0, 0);
    const int width = std::min(back.width(), pic.width());
    const int height = std::min(back.height(), pic.height());
    // A weighted mean per channel: with w = 30, back 200 and picture 100 give (70*200 +
    // 30*100)/100 = 170.
    auto mix = [w](int b, int p) { return std::clamp(((100 - w) * b + w * p) / 100, 0, 255); };
    for (int y = 0; y < height; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(back.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(pic.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (src[x] == key)
                continue;
            dst[x] = qRgb(mix(qRed(dst[x]), qRed(src[x])), mix(qGreen(dst[x]), qGreen(src[x])),
                          mix(qBlue(dst[x]), qBlue(src[x])));
        }
    }
}

void fillGradient(QImage &image, const QRect &rect, int bands, int direction, const QColor &start, const QColor &end)
{
    if (bands <= 0 || rect.isEmpty())
        return;
    QPainter p(&image);
    const int span = direction == 0 ? rect.height() : rect.width();
    for (int k = 1; k <= bands; ++k) {
        // Band k lies k/bands of the way from start to end, so the last band is exactly end and
        // the first is already one step past start.
        auto channel = [&](int s, int e) { return s + int(std::lround(double(k) * (e - s) / bands)); };
        const QColor c(channel(start.red(), end.red()), channel(start.green(), end.green()),
                       channel(start.blue(), end.blue()));
        const int from = (k - 1) * span / bands;
        const int to = k * span / bands;
        // When the span has fewer pixels than bands, integer division yields empty bands, which
        // are skipped; 256 bands over 28 pixels draw 28 bands.
        if (to <= from)
            continue;
        const QRect band = direction == 0 ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                          : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        p.fillRect(band, c);
    }
}

QRect fitPictureRect(const QSize &picture, const QRect &box, bool center)
{
    if (picture.isEmpty())
        return QRect(box.topLeft(), QSize());
    const QSize s = picture.scaled(box.size(), Qt::KeepAspectRatio);
    if (!center)
        return QRect(box.topLeft(), s);
    return QRect(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2, s.width(),
                 s.height());
}

} // namespace CalendarMonth
