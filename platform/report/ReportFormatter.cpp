#include "platform/report/ReportFormatter.h"
#include "platform/db/DataSetField.h"
#include "platform/report/ReportExpression.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QStringList splitSections(const QString &pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
            continue;
        }
        if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// A section of a number pattern as read once: the literal text around the placeholders, and what they ask.
struct SectionPattern
{
    bool blank = true;         // the section's text is empty
    bool placeholders = false; // else the section is all literal: `prefix`
    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool thousands = false;
};

SectionPattern parseSection(const QString &section)
{
    // Scan placeholders, keeping literal text before the first and after the last.
    SectionPattern p;
    p.blank = section.isEmpty();
    QString &prefix = p.prefix;
    int &intZeros = p.intZeros, &decZeros = p.decZeros, &decHashes = p.decHashes;
    bool &thousands = p.thousands, &seenDigit = p.placeholders;
    bool inDecimals = false;
    QChar quote;
    QString pendingLiteral;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!seenDigit)
                prefix = pendingLiteral;
            pendingLiteral.clear();
            seenDigit = true;
            if (inDecimals) {
                if (c == u'0')
                    ++decZeros;
                else
                    ++decHashes;
            } else if (c == u'0')
                ++intZeros;
            continue;
        }
        if (c == u'.' && !inDecimals) {
            if (!seenDigit) {
                prefix = pendingLiteral;
                pendingLiteral.clear();
                seenDigit = true;
            }
            inDecimals = true;
            continue;
        }
        if (c == u',' && !inDecimals) {
            thousands = true;
            if (!seenDigit) {
                prefix = pendingLiteral;
                pendingLiteral.clear();
                seenDigit = true;
            }
            continue;
        }
        pendingLiteral += c;
    }
    if (!seenDigit)
        prefix = pendingLiteral; // no placeholder: the section is all literal
    else
        p.suffix = pendingLiteral;
    return p;
}

QString formatSection(double absValue, const SectionPattern &p)
{
    if (!p.placeholders)
        return p.prefix;
    const QString &prefix = p.prefix, &suffix = p.suffix;
    const int intZeros = p.intZeros, decZeros = p.decZeros, decHashes = p.decHashes;
    const bool thousands = p.thousands;
    const int decimals = decZeros + decHashes;
    const double scaled = std::round(ReportFormatter::roundHalfAway(absValue, decimals) * std::pow(10.0, decimals));
    QString digits = QString::number(scaled, 'f', 0);
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    QString intPart = digits.left(digits.size() - decimals);
    QString decPart = digits.right(decimals);
    // optional decimals: drop trailing zeros beyond the forced ones
    while (decPart.size() > decZeros && decPart.endsWith(u'0'))
        decPart.chop(1);
    // integer digits: at least intZeros; "0" alone suppressed when the pattern has none (".00" -> ".50")
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart == u"0" && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    if (thousands && intPart.size() > 3) {
        QString grouped;
        int n = 0;
        for (int i = intPart.size() - 1; i >= 0; --i) {
            grouped.prepend(intPart[i]);
            if (++n % 3 == 0 && i > 0)
                grouped.prepend(u',');
        }
        intPart = grouped;
    }
    QString out = prefix + intPart;
    if (!decPart.isEmpty())
        out += u'.' + decPart;
    return out + suffix;
}

} // namespace

namespace ReportFormatter {

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    decimals = qBound(-15, decimals, 15);
    // Most values a page shows (amounts, prices, counts) are settled without going through text, every
    // number of every page being rounded here (a plain number to ten decimals). The fifteen digits below
    // stand for the value to within half a unit of their last digit, at most 5e-15 of the value, and the
    // product x = |value| * 10^decimals is exact to within 1.2e-16 of itself: the digits scaled lie within
    // 5.2e-15 * x of x. Away from a half by more than 1e-14 * x (and at least 1e-5), the digits round as
    // the product does, and the integer kept divided by the exact power of ten is the correctly rounded
    // double the text gives. Below 1e13 that margin stays under a tenth.
    static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= 0) {
        // From 10^(14 - decimals) on, the fifteen digits end before the decimal rounded to: nothing to round
        // (ten decimals of an amount of 10,000 or more).
        if (decimals <= 14 && std::fabs(value) >= kTens[14 - decimals])
            return value;
        const double x = std::fabs(value) * kTens[decimals];
        if (x < 1e13) {
            const double whole = std::floor(x);
            if (std::fabs(x - whole - 0.5) > std::max(1e-5, x * 1e-14)) {
                const double rounded = (x - whole > 0.5 ? whole + 1 : whole) / kTens[decimals];
                return value < 0 ? -rounded : rounded;
            }
        }
    }
    // The value as the decimal it stands for: 15 significant digits drop the binary noise (1.005 is stored as
    // 1.00499999999999989...), then the digits are rounded as written, half away from zero.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const int ePos = e.indexOf(u'e');
    const QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    const int keep = exponent + 1 + decimals; // leading digits that stay
    if (keep >= digits.size())
        return value;
    qint64 kept = keep > 0 ? digits.left(keep).toLongLong() : 0;
    if (keep >= 0 && digits[keep] >= u'5')
        ++kept;
    const double rounded = QStringLiteral("%1e%2").arg(kept).arg(-decimals).toDouble();
    return value < 0 ? -rounded : rounded;
}

QString plainNumber(double value)
{
    return std::isfinite(value) ? DataSetField::plainDecimal(roundHalfAway(value, 10)) : QString();
}

QString formatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return plainNumber(value);
    // A page formats every figure with one of a few patterns: each read once per thread.
    thread_local QHash<QString, std::vector<SectionPattern>> read;
    auto known = read.constFind(pattern);
    if (known == read.constEnd()) {
        if (read.size() >= 64)
            read.clear();
        std::vector<SectionPattern> parsed;
        for (const QString &section : splitSections(pattern))
            parsed.push_back(parseSection(section));
        known = read.insert(pattern, std::move(parsed));
    }
    const std::vector<SectionPattern> &sections = *known;
    // Decide the section on the value as rounded by the positive section (so -0.001 with "0.00" is zero).
    if (value < 0 && sections.size() >= 2 && !sections[1].blank) {
        QString probe = formatSection(-value, sections[0]);
        bool zeroAfterRounding = true;
        for (QChar c : probe)
            if (c.isDigit() && c != u'0')
                zeroAfterRounding = false;
        if (!zeroAfterRounding)
            return formatSection(-value, sections[1]);
        value = 0;
    }
    if (value == 0 && sections.size() >= 3 && !sections[2].blank)
        return formatSection(0, sections[2]);
    QString out = formatSection(std::fabs(value), sections[0]);
    if (value < 0) {
        bool nonZero = false;
        for (QChar c : out)
            if (c.isDigit() && c != u'0')
                nonZero = true;
        if (nonZero)
            out.prepend(u'-');
    }
    return out;
}

QString qtDatePattern(const QString &pattern)
{
    if (pattern.contains(u'M'))
        return pattern; // already Qt's letters
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'h' || c == u'H') {
            afterHour = true;
            out += u'H';
            continue;
        }
        if (c == u'n') {
            out += u'm';
            continue;
        }
        if (c == u'm') {
            int j = i;
            while (j < pattern.size() && pattern[j] == u'm')
                ++j;
            const int len = j - i;
            out += afterHour ? QString(len, u'm') : QString(len, u'M');
            afterHour = false;
            i = j - 1;
            continue;
        }
        if (c.isLetter())
            afterHour = false;
        out += c;
    }
    return out;
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    return value.toString(qtDatePattern(pattern));
}

namespace {

// A date-time as the database keeps them ("yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", with a
// "T" in place of the blank too), read by position: the general parser costs a time-zone look-up for each
// value, and a note's date is formatted on every page. The value keeps the fields as written (no zone is
// applied to them), which is all formatting shows. Invalid when the text has another shape or no such day.
QDateTime storedDateTime(QStringView t)
{
    auto number = [&t](qsizetype at, qsizetype length) {
        int v = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if ((t.size() != 10 && t.size() != 16 && t.size() != 19) || t[4] != u'-' || t[7] != u'-')
        return {};
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid() || number(0, 4) < 0)
        return {};
    QTime time(0, 0);
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t[13] != u':' || (t.size() == 19 && t[16] != u':'))
            return {};
        // seconds only where a "T" form has them too; "yyyy-MM-ddTHH:mm" is not a stored shape
        if (t[10] == u'T' && t.size() != 19)
            return {};
        time = QTime(number(11, 2), number(14, 2), t.size() == 19 ? number(17, 2) : 0);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QString format(const QVariant &value, const QString &pattern)
{
    using namespace ReportExpression;
    if (!value.isValid() || value.isNull())
        return QString();
    if (pattern.isEmpty())
        return toText(value);
    const bool dateLike = pattern.contains(u'y') || pattern.contains(u'd') || pattern.contains(u'M')
                          || pattern.contains(u'h') || pattern.contains(u'H');
    const bool numberLike = pattern.contains(u'0') || pattern.contains(u'#');
    if (value.typeId() == QMetaType::QDate)
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), pattern);
    if (value.typeId() == QMetaType::QDateTime)
        return formatDateTime(value.toDateTime(), pattern);
    if (isNumeric(value))
        return numberLike ? formatNumber(value.toDouble(), pattern) : toText(value);
    const QString s = value.toString();
    if (numberLike) {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        if (ok)
            return formatNumber(d, pattern);
    }
    if (dateLike) {
        // (a pattern that may show the time zone takes the general way, which reads the local one)
        if (const QDateTime dt = storedDateTime(QStringView(s).trimmed());
            dt.isValid() && !qtDatePattern(pattern).contains(u't'))
            return formatDateTime(dt, pattern);
        for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            QDateTime dt = QDateTime::fromString(s.trimmed(), QLatin1String(f));
            if (dt.isValid())
                return formatDateTime(dt, pattern);
        }
    }
    return s;
}

} // namespace ReportFormatter
