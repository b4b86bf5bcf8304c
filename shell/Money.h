#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// A sum of money in fixed point: a signed count of 1/10000 yuan. Line values are stored as REAL; sums and
// totals add up in this type so that a column of prices never drifts, and every display of an amount
// (the currency text and the money words) rounds through the same rule: half a fen away from zero.
class Money
{
public:
    static constexpr qint64 kScale = 10000;          // units per yuan
    static constexpr qint64 kUnitsPerFen = kScale / 100;
    // Largest magnitude accepted from a double: well inside qint64 and beyond any amount a note can hold.
    static constexpr double kMaxYuan = 900'000'000'000'000.0;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static constexpr Money fromFen(qint64 fen) { return fromUnits(fen * kUnitsPerFen); }
    // The value rounded to 1/10000 (half away from zero); nothing for NaN, infinities and magnitudes
    // beyond kMaxYuan.
    static std::optional<Money> fromDouble(double yuan);
    // As fromDouble, with zero for a value that cannot be held (a stored REAL that is not a number).
    static Money fromDoubleOrZero(double yuan) { return fromDouble(yuan).value_or(Money()); }

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kScale); }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    constexpr Money abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // Whole fen, half a fen rounded away from zero.
    qint64 roundedFen() const;
    Money roundedToFen() const { return fromFen(roundedFen()); }

    // "0.00" (no grouping, minus sign when negative and not rounding to zero).
    QString toPlainText() const;
    // The program's currency format "￥,0.00;-￥,0.00": "￥1,234.50", "-￥1,234.50", "￥0.00".
    QString toCurrencyText() const;

    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};
