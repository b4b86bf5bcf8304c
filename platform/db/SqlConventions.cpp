#include "platform/db/SqlConventions.h"

#include "platform/os/Clock.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <QStringEncoder>
#include <functional>

namespace Sql {

QString dateTimeText(const QDateTime &t) { return t.isValid() ? t.toString(kDateTimeFormat) : QString(); }

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(kDateFormat) + QStringLiteral(" 00:00:00") : QString();
}

QString nowText() { return dateTimeText(Clock::instance().now()); }
QString todayText() { return dateText(Clock::instance().today()); }

QDateTime parseDateTime(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.size() > 10 && text.at(10) == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    static const QString formats[] = {kDateTimeFormat, QStringLiteral("yyyy-MM-dd HH:mm"),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")};
    for (const QString &f : formats) {
        const QDateTime t = QDateTime::fromString(text, f);
        if (t.isValid())
            return t;
    }
    const QDate d = QDate::fromString(text, kDateFormat);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    // Text written by other tools may carry a zone ("...Z", "...+08:00").
    return QDateTime::fromString(raw.trimmed(), Qt::ISODate);
}

QDateTime parseDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return parseDateTime(value.toString());
}

QDate parseDate(const QVariant &value)
{
    const QDateTime t = parseDateTime(value);
    return t.isValid() ? t.date() : QDate();
}

QVariant dateTimeValue(const QDateTime &t)
{
    return t.isValid() ? QVariant(dateTimeText(t)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(dateText(d)) : QVariant(QMetaType(QMetaType::QString));
}

bool isYes(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default:
        break;
    }
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<bool> b = parseBoolText(t))
        return *b;
    bool ok = false;
    const double d = t.toDouble(&ok); // a number kept as text, "0.0" or "2.5"
    return ok && d != 0.0;
}

std::optional<bool> parseBoolText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return n != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool gbkAvailable()
{
    QStringEncoder enc("GBK");
    return enc.isValid();
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromUtf8(bytes);
    return dec.decode(bytes);
}

namespace {
qsizetype estimatedBytes(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            n += 4; // outside the BMP: four bytes in GB18030, GBK has no such character
            ++i;
        } else {
            n += c.unicode() < 0x80 ? 1 : 2;
        }
    }
    return n;
}
} // namespace

qsizetype gbkByteLength(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return estimatedBytes(text);
    // GBK itself has no character outside the BMP and its codec writes one substitute byte for each;
    // such a character travels as GB18030, where it takes four bytes. Those are counted apart.
    qsizetype outside = 0;
    QString inside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (outside == 0)
                inside = text.left(i);
            ++outside;
            ++i;
        } else if (outside > 0) {
            inside.append(text.at(i));
        }
    }
    if (outside == 0)
        return QByteArray(enc.encode(text)).size();
    return QByteArray(enc.encode(inside)).size() + 4 * outside;
}

namespace {
// The end of the longest prefix made of whole characters (grapheme clusters) that `fits` accepts.
qsizetype wholeCharacterPrefix(const QString &text, const std::function<bool(qsizetype end)> &fits)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (!fits(end))
            break;
        kept = end;
    }
    return kept;
}
} // namespace

QString truncateToWidth(const QString &text, qsizetype width)
{
    if (width <= 0)
        return QString();
    QString out = text.size() <= width
                      ? text
                      : text.left(wholeCharacterPrefix(text, [width](qsizetype end) { return end <= width; }));
    // Half of a character already cut elsewhere (a lone high surrogate at the end) goes too.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

QString truncateToGbkBytes(const QString &text, qsizetype maxBytes)
{
    if (gbkByteLength(text) <= maxBytes)
        return text;
    qsizetype used = 0, start = 0;
    return text.left(wholeCharacterPrefix(text, [&](qsizetype end) {
        const qsizetype bytes = gbkByteLength(text.mid(start, end - start));
        if (used + bytes > maxBytes)
            return false;
        used += bytes;
        start = end;
        return true;
    }));
}

namespace {
// Characters that steer the direction of the text around them: the marks, embeddings, overrides and
// isolates. None of them shows, and an override makes "123" read as "321".
bool isDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Control characters (C0, DEL and C1), line and paragraph separators and the direction controls.
bool isForeignToText(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isDirectionControl(c);
}

QString keptCharacters(const QString &text, const std::function<bool(char32_t)> &keep)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Halves of surrogate pairs are copied as they are: nothing above the BMP is taken out.
        if (ch.isSurrogate() || keep(ch.unicode()))
            out += ch;
    }
    return out;
}
} // namespace

QString oneLineText(const QString &text)
{
    return keptCharacters(text, [](char32_t c) { return !isForeignToText(c); });
}

QString memoText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return keptCharacters(lines, [](char32_t c) { return c == u'\n' || c == u'\t' || !isForeignToText(c); });
}

QString likeContains(const QString &column)
{
    return column + QStringLiteral(" like ? escape '") + kLikeEscape + QLatin1Char('\'');
}

QString containsPattern(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('%');
    for (const QChar ch : text) {
        if (ch == kLikeEscape || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += kLikeEscape;
        out += ch;
    }
    out += QLatin1Char('%');
    return out;
}

} // namespace Sql
