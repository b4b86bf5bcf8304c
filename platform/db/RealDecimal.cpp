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
} // namespace

std::optional<Scaled> fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLimit)
        return std::nullopt;
    if (value == 0.0)
        return Scaled(0);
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
