/*
 * Converts the settings table's text values to and from integers, label styles and colours, and
 * passes booleans to the data layer's rule. parseInt is the one integer parser: toInt adds a
 * fallback, and colour reads its result as a 0x00BBGGRR value. colourText goes through colourValue
 * and colourValueText to write the "$" form that parseInt reads back. No state is kept between
 * calls.
 */
#include "shell/SettingsEncoding.h"

namespace SettingsEncoding {

namespace {
// Gives 0 to 15 for a hexadecimal digit of either case and -1 for anything else; the caller
// rejects a digit at or above the base, so "a" fails in decimal text.
int digitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

std::optional<int> parseInt(const QString &text)
{
    qsizetype i = 0;
    // Only spaces are skipped, and only in front; a trailing blank reaches the digit loop and
    // makes the text malformed.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // A sign may come before either prefix, so "-$1" parses as -1; "0x" is recognised only when a
    // character follows the "0", so "0" alone stays decimal.
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing left after the sign or prefix means malformed: "", "-", "$" and "0x" all give
    // nullopt.
    if (i >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i));
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + quint64(digit);
        // Checking after every digit keeps the value below 2^32, so the next multiply cannot
        // overflow 64 bits; "$100000000" gives nullopt.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10) {
        // The bound depends on the sign: "-2147483648" is accepted, "2147483648" is not.
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        // Negating in 64 bits lets 2147483648 become INT_MIN without overflowing an int.
        return negative ? int(-qint64(value)) : int(value);
    }
    // Hexadecimal fills all 32 bits, as a colour value does.
    const int v = int(quint32(value));
    // "$FFFFFFFF" gives value 0xFFFFFFFF, which becomes -1 through the 32-bit cast.
    return negative ? -v : v;
}

int toInt(const QString &text, int fallback)
{
    const auto v = parseInt(text);
    return v ? *v : fallback;
}

bool textToBool(const QString &text, bool fallback) { return Sql::parseBoolText(text).value_or(fallback); }

LabelStyle labelStyle(const QString &text)
{
    LabelStyle s;
    // Only the character '1' turns a style on, so "" gives all off and "1x1" gives bold and
    // underline.
    s.bold = text.size() > 0 && text.at(0) == QLatin1Char('1');
    s.italic = text.size() > 1 && text.at(1) == QLatin1Char('1');
    s.underline = text.size() > 2 && text.at(2) == QLatin1Char('1');
    return s;
}

QString labelStyleText(const LabelStyle &style)
{
    QString t;
    t += style.bold ? QLatin1Char('1') : QLatin1Char('0');
    t += style.italic ? QLatin1Char('1') : QLatin1Char('0');
    t += style.underline ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

std::optional<QColor> colour(const QString &text)
{
    const auto v = parseInt(text);
    if (!v)
        return std::nullopt;
    // The cast back to 32 bits restores the top byte of a hexadecimal value that parsed as a
    // negative int.
    const quint32 u = quint32(*v);
    // A non-zero top byte marks system colours and "none"/"default": no fixed RGB to show.
    if (u & 0xFF000000u)
        return std::nullopt;
    // Red is the low byte: "$000000FF" gives u = 0xFF and QColor(255, 0, 0).
    return QColor(int(u & 0xff), int((u >> 8) & 0xff), int((u >> 16) & 0xff));
}

quint32 colourValue(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QString colourValueText(quint32 v)
{
    // The value is padded with zeros to eight digits: green (0, 255, 0) gives 0xFF00 and
    // "$0000FF00".
    return QStringLiteral("$") + QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

QString colourText(const QColor &c) { return colourValueText(colourValue(c)); }

} // namespace SettingsEncoding
