#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The decimal value a stored REAL stands for. A double carries 15 significant decimal digits reliably;
// reading it at exactly that many digits recovers the amount that was meant (1.005, stored as
// 1.00499999999999989..., is 1.005; 3 x 0.335 is 1.005, not 1.0050000000000001). The value is then held
// exactly, as a count of 10^-18, so that sums of such values add without drift and an amount is rounded
// only once, where it is shown.
namespace RealDecimal {

using Scaled = __int128; // count of 10^-kDecimals
inline constexpr int kDecimals = 18;
// Magnitudes from here on are not read (far beyond any amount, and the scaled count must not overflow).
inline constexpr double kLimit = 1e19;

// The double at 15 significant digits, scaled; nothing for NaN, infinities and magnitudes of kLimit or more.
std::optional<Scaled> fromDouble(double value);
// The scaled value rounded half away from zero to `decimals` places (0..18), as a count of 10^-decimals.
Scaled roundTo(Scaled value, int decimals);
// The nearest double to the scaled value.
double toDouble(Scaled value);
// The exact value as decimal text with all kDecimals places ("-12.340000000000000000"), and back. The
// reading takes an optional minus, at least one digit, and up to kDecimals places after a "."; nothing for
// any other text or a value too large to hold.
QByteArray toText(Scaled value);
std::optional<Scaled> fromText(QByteArrayView text);
// 10^n for 0 <= n <= 38.
constexpr Scaled pow10(int n)
{
    Scaled p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace RealDecimal
