/*
 * Turns text into pinyin initials. Each ASCII character is kept as it is; any other character is
 * encoded to GBK, its two bytes become a row-position code, and the table run that holds the code
 * gives the letter. A character with no such code, or with a code outside every run, adds nothing.
 */
#include "shell/Pinyin.h"

#include <QStringEncoder>
#include <QtDebug>

namespace {
struct Range
{
    char letter;
    int from;
    int to;
};

// Level-1 GB2312 characters are ordered by pinyin, so each initial covers one run of codes.
// No pinyin begins with I, U or V.
constexpr Range kRanges[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301}, {'F', 2302, 2432},
    {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211}, {'L', 3212, 3471}, {'M', 3472, 3634},
    {'N', 3635, 3721}, {'O', 3722, 3729}, {'P', 3730, 3857}, {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389},
    {'T', 4390, 4557}, {'W', 4558, 4683}, {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};
} // namespace

namespace Pinyin {

QChar initialOfCode(int code)
{
    // A code outside every run returns a null QChar, which initials() skips.
    for (const Range &r : kRanges)
        if (code >= r.from && code <= r.to)
            return QLatin1Char(r.letter);
    return {};
}

QString initials(const QString &text)
{
    QStringEncoder gbk("GBK");
    if (!gbk.isValid())
        qWarning("Pinyin: the GBK codec is not available; Chinese characters give no initials");

    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is read as one code point and consumes two units. It is then dropped
        // below, having no two-byte code.
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                : text.at(i).unicode();
        const qsizetype len = cp > 0xFFFF ? 2 : 1;
        const QString one = text.mid(i, len);
        i += len;

        if (cp < 0x80) {
            out += one;
            continue;
        }
        if (!gbk.isValid() || cp > 0xFFFF)
            continue; // no GB2312 code
        // Clears the encoder's state so that an error from an earlier character does not mark this
        // one as failed.
        gbk.resetState();
        const QByteArray bytes = gbk(one);
        if (gbk.hasError() || bytes.size() != 2)
            continue;
        const int hi = static_cast<unsigned char>(bytes.at(0));
        const int lo = static_cast<unsigned char>(bytes.at(1));
        if (hi < 0xA1 || lo < 0xA1)
            continue; // a GBK extension character, outside GB2312
        // Example: bytes 0xB0 0xA1 give (176 - 160) * 100 + (161 - 160) = 1601, the first code of
        // the 'A' run.
        const QChar letter = initialOfCode((hi - 160) * 100 + (lo - 160));
        if (!letter.isNull())
            out += letter;
    }
    return out;
}

} // namespace Pinyin
