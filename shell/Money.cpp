/*
 * Converts doubles into exact Money and formats it as text: the plain and currency forms round
 * once to whole fen, while the price and trimmed forms keep up to four decimals and drop surplus
 * zeros.
 */
#include "shell/Money.h"

#include <cmath>

std::optional<Money> Money::fromDouble(double yuan)
{
    // Non-finite and oversized values are refused before the decimal conversion, which may refuse
    // as well.
    if (!std::isfinite(yuan) || std::fabs(yuan) > kMaxYuan)
        return std::nullopt;
    const auto exact = RealDecimal::fromDouble(yuan);
    if (!exact)
        return std::nullopt;
    return fromExact(*exact);
}

namespace {
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString fixed2(qint64 fen, bool grouped)
{
    const bool negative = fen < 0;
    const qint64 mag = negative ? -fen : fen;
    QString whole = QString::number(mag / 100);
    if (grouped)
        whole = groupThousands(whole);
    const QString cents = QStringLiteral("%1").arg(mag % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + cents;
}
} // namespace

QString Money::toPlainText() const { return fixed2(roundedFen(), false); }

QString Money::toCurrencyText() const
{
    const qint64 fen = roundedFen();
    // The magnitude is formatted alone so the minus comes before the currency sign: -123456 fen
    // reads "-￥1,234.56".
    const QString body = fixed2(fen < 0 ? -fen : fen, true);
    return (fen < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) + body;
}

namespace {
// The magnitude of `units` (1/10000) as digits, grouped or not, keeping at least `minDecimals` decimals.
QString trimmedDigits(qint64 units, int minDecimals, bool grouped)
{
    const qint64 mag = units < 0 ? -units : units;
    QString decimals = QStringLiteral("%1").arg(mag % Money::kScale, 4, 10, QLatin1Char('0'));
    // Zeros are chopped from the right but never below minDecimals: 12.5000 keeps "50" with 2 and
    // "5" with 0; 12.0000 with 0 leaves no decimals, so no point is written.
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    const QString whole = QString::number(mag / Money::kScale);
    return (grouped ? groupThousands(whole) : whole) + (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals);
}
} // namespace

QString Money::toPriceText() const
{
    const qint64 u = units();
    return (u < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) + trimmedDigits(u, 2, true);
}

QString Money::toTrimmedText(int minDecimals) const
{
    const qint64 u = units();
    return (u < 0 ? QStringLiteral("-") : QString()) + trimmedDigits(u, minDecimals, false);
}
