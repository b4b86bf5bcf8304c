/*
 * Turns stored values into the display text the grids use. Days go through the SQL date format,
 * while amounts, prices and discounts go through Money. Null or blank values always give empty
 * text.
 */
#include "shell/DisplayFormats.h"

#include "platform/db/SqlConventions.h"
#include "shell/Money.h"

namespace DisplayFormats {

QString date(const QDate &day) { return day.isValid() ? day.toString(Sql::kDateFormat) : QString(); }

QString storedDate(const QVariant &stored) { return date(Sql::parseDate(stored)); }

QString money(const QVariant &stored)
{
    // Blank text counts as null, so an empty column shows nothing rather than an amount.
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
    return Money::fromDoubleOrZero(stored.toDouble()).toTrimmedText(0) + QLatin1Char('%');
}

} // namespace DisplayFormats
