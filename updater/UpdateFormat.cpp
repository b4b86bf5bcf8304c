#include "updater/UpdateFormat.h"

#include <cmath>

namespace UpdateFormat {

QString number(double value, bool thousands)
{
    // Work in hundredths so the rounding is the decimal one a reader expects (0.125 -> 0.13).
    const double scaled = std::round(std::fabs(value) * 100.0);
    const bool negative = value < 0 && scaled > 0;
    const qint64 hundredths = qint64(scaled);
    QString whole = QString::number(hundredths / 100);
    if (thousands) {
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    }
    QString text = negative ? QLatin1Char('-') + whole : whole;
    const int cents = int(hundredths % 100);
    if (cents != 0) {
        QString decimals = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("未知");
    // The switch to MB sits at 1024000 bytes, not at 1048576: "1000 KB" is the largest KB figure shown.
    if (bytes < 1024000)
        return number(double(bytes) / 1024.0) + QStringLiteral(" KB");
    return number(double(bytes) / 1024.0 / 1024.0) + QStringLiteral(" MB");
}

QString progressText(qint64 announced, qint64 received)
{
    const QString total = announced < 0 ? QStringLiteral("未知") : number(double(announced), true);
    return QStringLiteral("共 ") + total + QStringLiteral(" 字节，已下载 ") + number(double(received), true)
           + QStringLiteral(" 字节");
}

} // namespace UpdateFormat
