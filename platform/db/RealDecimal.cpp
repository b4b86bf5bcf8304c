#include "platform/db/RealDecimal.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace RealDecimal {

namespace {
// value / divisor, half away from zero (divisor > 0).
Scaled divideRounded(Scaled value, Scaled divisor)
{
    const bool negative = value < 0;
    const Scaled mag = negative ? -value : value;
    const Scaled q = (mag + divisor / 2) / divisor;
    return negative ? -q : q;
}

// Most stored amounts have a few decimals: a value that is exactly the double nearest to r / 10^k, for a
// whole r of at most 15 digits and k of at most 4, is that decimal. A double lies within half a unit of
// its last place of the decimal it was read from, far less than half a step of the 15-digit grid, so the
// 15 significant digits below give the same decimal; this finds it without formatting text.
std::optional<Scaled> fewDecimals(double value)
{
    static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    static constexpr Scaled kUnits[] = {pow10(kDecimals), pow10(kDecimals - 1), pow10(kDecimals - 2),
                                        pow10(kDecimals - 3), pow10(kDecimals - 4)};
    static constexpr double kWholeLimit = 1e15; // r below this has at most 15 digits
    for (int k = 0; k < 5; ++k) {
        const double scaled = value * kScales[k];
        if (!(std::fabs(scaled) < kWholeLimit))
            return std::nullopt;
        const double whole = std::round(scaled);
        // whole and 10^k are exact doubles; their quotient is correctly rounded, so equality means that
        // value is the double nearest to whole / 10^k.
        if (whole / kScales[k] == value)
            return Scaled(static_cast<long long>(whole)) * kUnits[k];
    }
    return std::nullopt;
}
} // namespace

std::optional<Scaled> fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLimit)
        return std::nullopt;
    if (value == 0.0)
        return Scaled(0);
    if (const auto quick = fewDecimals(value))
        return quick;
    // "d.dddddddddddddde±x": the 15 significant digits, correctly rounded by the C library (the decimal
    // point, whatever the locale makes it, is skipped).
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    Scaled mantissa = 0;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - 14); scaled by 10^18 that is mantissa * 10^(exponent + 4).
    const int shift = exponent + 4;
    Scaled scaled;
    if (shift >= 0)
        scaled = mantissa * pow10(shift);
    else if (shift > -38)
        scaled = divideRounded(mantissa, pow10(-shift));
    else
        scaled = 0;
    return value < 0 ? -scaled : scaled;
}

Scaled roundTo(Scaled value, int decimals)
{
    if (decimals >= kDecimals)
        return value;
    return divideRounded(value, pow10(kDecimals - qMax(0, decimals)));
}

double toDouble(Scaled value)
{
    const bool negative = value < 0;
    Scaled mag = negative ? -value : value;
    const Scaled unit = pow10(kDecimals);
    Scaled whole = mag / unit;
    Scaled fraction = mag % unit;
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    QByteArray frac(kDecimals, '0');
    for (int i = kDecimals - 1; i >= 0; --i) {
        frac[i] = char('0' + int(fraction % 10));
        fraction /= 10;
    }
    const QByteArray text = (negative ? QByteArray("-") : QByteArray()) + digits + '.' + frac;
    return text.toDouble(); // the nearest double, read with a "." whatever the locale
}

} // namespace RealDecimal
