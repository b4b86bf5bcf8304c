#include "platform/office/ExcelValues.h"

#include <QLocale>
#include <cmath>

namespace ExcelValues {

namespace {
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F)       // Hangul Jamo
           || (c >= 0x2E80 && c <= 0x303E)    // CJK radicals, punctuation
           || (c >= 0x3041 && c <= 0x33FF)    // kana, CJK compatibility
           || (c >= 0x3400 && c <= 0x4DBF)    // CJK extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // CJK unified ideographs
           || (c >= 0xA000 && c <= 0xA4CF)    // Yi
           || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)    // CJK compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFF60)    // full-width forms
           || (c >= 0xFFE0 && c <= 0xFFE6)    // full-width signs (￥)
           || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and later
}
} // namespace

int textWidthUnits(const QString &text)
{
    int units = 0;
    for (char32_t c : text.toUcs4())
        units += isWide(c) ? 2 : 1;
    return units;
}

double columnWidthFor(int units)
{
    constexpr double kDefault = 8.43; // the sheet's standard column width
    constexpr double kMax = 255.0;    // the widest column a sheet allows
    if (units <= 0)
        return kDefault;
    return qMin(kMax, qMax(kDefault, units * 1.1 + 2.0));
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QDateTime serialToDateTime(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) // past 9999-12-31
        return {};
    // Day 60 of the 1900 system is the non-existent 1900-02-29; counting from 1899-12-30 is right for
    // every later day, which is all any real sheet holds.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    qint64 msecs = qint64(std::llround((serial - days) * 86400000.0));
    // Round to whole seconds: sheets store times as fractions that seldom land on an exact second.
    msecs = (msecs + 500) / 1000 * 1000;
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += 1;
    }
    return QDateTime(epoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString serialDateText(double serial, bool date1904)
{
    const QDateTime dt = serialToDateTime(serial, date1904);
    if (!dt.isValid())
        return numberText(serial);
    if (serial < 1.0 && !date1904)
        return dt.time().toString(QStringLiteral("HH:mm:ss"));
    return dateTimeText(dt);
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace ExcelValues
