#include "shell/DisplayFormats.h"

#include "platform/db/SqlConventions.h"
#include "shell/Money.h"

namespace DisplayFormats {

QString date(const QDate &day) { return day.isValid() ? day.toString(Sql::kDateFormat) : QString(); }

QString storedDate(const QVariant &stored) { return date(Sql::parseDate(stored)); }

QString money(const QVariant &stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return QString();
    return Money::fromDoubleOrZero(stored.toDouble()).toCurrencyText();
}

QString price(const QVariant &stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return QString();
    return Money::fromDoubleOrZero(stored.toDouble()).toPriceText();
}

QString discount(const QVariant &stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return QString();
    // The decimal the stored double stands for, to the four decimals a typed discount keeps.
    const qint64 units = Money::fromDoubleOrZero(stored.toDouble()).units();
    const qint64 mag = units < 0 ? -units : units;
    QString text = QString::number(mag / Money::kScale);
    if (const qint64 part = mag % Money::kScale; part != 0) {
        QString decimals = QStringLiteral("%1").arg(part, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return (units < 0 ? QStringLiteral("-") : QString()) + text + QLatin1Char('%');
}

} // namespace DisplayFormats
