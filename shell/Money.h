#pragma once
#include "platform/db/RealDecimal.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// A sum of money. Line values are stored as REAL; an amount read from one is the decimal the double stands
// for at 15 significant digits (RealDecimal), held exactly, so that a column of prices never drifts and an
// amount is rounded once, where it is shown: the currency text and the money words both round the exact
// value to the fen, half away from zero (1.004999 is 1.00, 488.374964 is 488.37, 3 x 0.335 is 1.01).
class Money
{
public:
    static constexpr qint64 kScale = 10000; // units per yuan (the four-decimal view of units())
    static constexpr qint64 kUnitsPerFen = kScale / 100;
    // Largest magnitude accepted from a double: beyond any amount a note can hold.
    static constexpr double kMaxYuan = 900'000'000'000'000.0;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return fromExact(RealDecimal::Scaled(units) * unitFactor()); }
    static constexpr Money fromFen(qint64 fen) { return fromUnits(fen * kUnitsPerFen); }
    // The decimal value of the double; nothing for NaN, infinities and magnitudes beyond kMaxYuan.
    static std::optional<Money> fromDouble(double yuan);
    // As fromDouble, with zero for a value that cannot be held (a stored REAL that is not a number).
    static Money fromDoubleOrZero(double yuan) { return fromDouble(yuan).value_or(Money()); }

    // The amount in 1/10000 yuan, rounded half away from zero.
    qint64 units() const { return qint64(RealDecimal::roundTo(m_value, 4)); }
    double toDouble() const { return RealDecimal::toDouble(m_value); }
    constexpr bool isZero() const { return m_value == 0; }
    constexpr bool isNegative() const { return m_value < 0; }
    constexpr Money abs() const { return fromExact(m_value < 0 ? -m_value : m_value); }

    // Whole fen, half a fen rounded away from zero: the one rounding of every display.
    qint64 roundedFen() const { return qint64(RealDecimal::roundTo(m_value, 2)); }
    Money roundedToFen() const { return fromFen(roundedFen()); }

    // "0.00" (no grouping, minus sign when negative and not rounding to zero).
    QString toPlainText() const;
    // The program's currency format "￥,0.00;-￥,0.00": "￥1,234.50", "-￥1,234.50", "￥0.00".
    QString toCurrencyText() const;
    // A unit price or cost in the currency format with the decimals it has: at least 2, up to 4
    // ("￥0.0045", "￥3.1416", "￥7.125", "￥12.50"); a fifth decimal rounds into the fourth.
    QString toPriceText() const;
    // The value to its four decimals with the trailing zeros beyond `minDecimals` dropped, no grouping
    // and no currency sign: "95.5", "-0.0045", "12" (minDecimals 0), "12.50" (minDecimals 2).
    QString toTrimmedText(int minDecimals) const;

    constexpr Money operator-() const { return fromExact(-m_value); }
    constexpr Money operator+(Money o) const { return fromExact(m_value + o.m_value); }
    constexpr Money operator-(Money o) const { return fromExact(m_value - o.m_value); }
    Money &operator+=(Money o)
    {
        m_value += o.m_value;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_value -= o.m_value;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr Money fromExact(RealDecimal::Scaled v)
    {
        Money m;
        m.m_value = v;
        return m;
    }
    static constexpr RealDecimal::Scaled unitFactor() { return RealDecimal::pow10(RealDecimal::kDecimals - 4); }

    RealDecimal::Scaled m_value = 0; // exact, in 10^-18 yuan
};
