#include "platform/db/RealDecimal.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

template <int Base, int N> constexpr std::array<Scaled, N> powers()
{
    std::array<Scaled, N> out{};
    Scaled p = 1;
    for (int i = 0; i < N; ++i, p *= Base)
        out[i] = p;
    return out;
}
constexpr auto kPowers5 = powers<5, 19>();
constexpr auto kPowers10 = powers<10, 24>(); // up to the scale of digits just below kLimit

// The magnitude at 15 significant digits without formatting text: the digits as a whole number in
// [10^14, 10^15) and the power of ten of the first one, rounded from the exact binary value to the nearest,
// ties to even, as the C library prints it. Nothing below 10^-4 (the text route handles those).
std::optional<std::pair<Scaled, int>> fifteenDigits(double mag)
{
    constexpr Scaled kLow = kPowers10[14], kHigh = kPowers10[15];
    if (!(mag >= 1e-4))
        return std::nullopt;
    int e2 = 0;
    const double frac = std::frexp(mag, &e2);
    const Scaled whole = Scaled(std::ldexp(frac, 53)); // mag = whole * 2^(e2 - 53), exactly
    const int e = e2 - 53;
    int exponent = int(std::floor(std::log10(mag)));
    // The estimate of the exponent may be one off next to a power of ten; the unrounded digits tell.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int s = 14 - exponent; // digits = mag * 10^s, -4 <= s <= 18 here
        if (s > 18)
            return std::nullopt;
        Scaled num = whole;
        Scaled den = 1;
        int shift = e;
        if (s >= 0) {
            num *= kPowers5[s]; // 10^s = 5^s * 2^s
            shift += s;
        } else {
            den = kPowers10[-s];
        }
        if (shift >= 0)
            num <<= shift;
        else
            den <<= -shift;
        Scaled q = num / den;
        // The exponent is right when the digits before rounding are fifteen.
        if (q < kLow) {
            --exponent;
            continue;
        }
        if (q >= kHigh) {
            ++exponent;
            continue;
        }
        const Scaled r2 = (num % den) * 2;
        if (r2 > den || (r2 == den && (q & 1)))
            ++q;
        if (q == kHigh) // 9.99...95 and up carry into the next power of ten
            return std::make_pair(kLow, exponent + 1);
        return std::make_pair(q, exponent);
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
    if (const auto digits = fifteenDigits(std::fabs(value))) {
        // digits * 10^(exponent - 14), scaled by 10^18; the exponent is at least -4 here.
        const Scaled scaled = digits->first * kPowers10[digits->second + 4];
        return value < 0 ? -scaled : scaled;
    }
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

QByteArray toText(Scaled value)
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
    return (negative ? QByteArray("-") : QByteArray()) + digits + '.' + frac;
}

std::optional<Scaled> fromText(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    const QByteArrayView whole = point < 0 ? text : text.first(point);
    const QByteArrayView fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
    if (whole.isEmpty() || fraction.size() > kDecimals || (point >= 0 && fraction.isEmpty()))
        return std::nullopt;
    // Whole units stay below 10^20, far beyond any amount, so the scaled count cannot overflow.
    constexpr qsizetype kWholeDigits = 20;
    if (whole.size() > kWholeDigits)
        return std::nullopt;
    Scaled value = 0;
    for (const QByteArrayView part : {whole, fraction}) {
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
    }
    value *= pow10(int(kDecimals - fraction.size()));
    return negative ? -value : value;
}

double toDouble(Scaled value)
{
    return toText(value).toDouble(); // the nearest double, read with a "." whatever the locale
}

} // namespace RealDecimal
