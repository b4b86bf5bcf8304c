#include "shell/MoneyWords.h"

namespace {
const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QChar kZero = kDigits.at(0);

QChar digit(qint64 d) { return kDigits.at(int(d)); }

// 1..9999 within a group of four: interior zeros collapse to one 零, trailing zeros are dropped.
QString groupWords(int v)
{
    static const QString units = QStringLiteral("仟佰拾");
    QString out;
    bool zeroPending = false;
    const int place[4] = {1000, 100, 10, 1};
    bool started = false;
    for (int i = 0; i < 4; ++i) {
        const int d = (v / place[i]) % 10;
        if (d == 0) {
            if (started)
                zeroPending = true;
            continue;
        }
        if (zeroPending)
            out += kZero;
        zeroPending = false;
        out += digit(d);
        if (i < 3)
            out += units.at(i);
        started = true;
    }
    return out;
}

QString integerWords(qint64 n);

// The part below a 亿 or 万: a single 零 stands for the zeros between it and the next digit.
QString remainderWords(qint64 rest, qint64 fullWidth)
{
    if (rest == 0)
        return {};
    return (rest < fullWidth ? QString(kZero) : QString()) + integerWords(rest);
}

// Whole yuan, n > 0: groups of four digits joined by 万 and 亿 (above 亿 the count of 亿 is itself
// written with 万, so 10^12 is 壹万亿).
QString integerWords(qint64 n)
{
    constexpr qint64 yi = 100'000'000LL;
    constexpr qint64 wan = 10'000LL;
    if (n >= yi)
        return integerWords(n / yi) + QStringLiteral("亿") + remainderWords(n % yi, yi / 10);
    if (n >= wan)
        return groupWords(int(n / wan)) + QStringLiteral("万") + remainderWords(n % wan, wan / 10);
    return groupWords(int(n));
}
} // namespace

namespace MoneyWords {

bool canExpress(Money amount) { return amount.abs().roundedFen() / 100 < kLimitYuan; }

bool canExpress(double value)
{
    const auto m = Money::fromDouble(value);
    return m && canExpress(*m);
}

QString toChinese(Money amount)
{
    if (!canExpress(amount))
        return {};
    const qint64 fen = amount.roundedFen();
    const qint64 mag = fen < 0 ? -fen : fen;
    const qint64 yuan = mag / 100;
    const qint64 jiao = (mag / 10) % 10;
    const qint64 cent = mag % 10;

    if (mag == 0)
        return QStringLiteral("零元整"); // also a negative amount that rounds to nothing

    QString out = fen < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0)
        out += integerWords(yuan) + QStringLiteral("元");
    if (jiao == 0 && cent == 0)
        return out + QStringLiteral("整");
    if (jiao > 0)
        out += digit(jiao) + QStringLiteral("角");
    else if (yuan > 0)
        out += kZero;
    if (cent > 0)
        out += digit(cent) + QStringLiteral("分");
    else
        out += QStringLiteral("整");
    return out;
}

QString toChinese(double value)
{
    const auto m = Money::fromDouble(value);
    return m ? toChinese(*m) : QString();
}

} // namespace MoneyWords
