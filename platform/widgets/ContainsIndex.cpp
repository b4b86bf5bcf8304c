#include "platform/widgets/ContainsIndex.h"

#include <QStringMatcher>
#include <algorithm>
#include <limits>

namespace {
// Ends each text in the block, so that a part without it never matches across two texts.
constexpr QChar kEnd = QChar(0);
} // namespace

void ContainsIndex::clear()
{
    m_folded.clear();
    m_starts.clear();
}

void ContainsIndex::reserve(int texts, qsizetype chars)
{
    m_starts.reserve(m_starts.size() + texts);
    // Each text is followed by its end mark. Folding may lengthen a text that is not plain: then the
    // block grows as usual.
    m_folded.reserve(m_folded.size() + chars + texts);
}

void ContainsIndex::add(QStringView text)
{
    m_starts << m_folded.size();
    // A code of plain letters and digits folds to its lower case where it is copied: a hundred thousand
    // codes are indexed in a few milliseconds, without a folded copy of each made first.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain) {
        const qsizetype at = m_folded.size();
        m_folded.resize(at + text.size());
        QChar *out = m_folded.data() + at;
        for (const QChar c : text)
            *out++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    } else {
        m_folded += text.toString().toCaseFolded();
    }
    m_folded += kEnd;
}

QStringView ContainsIndex::foldedAt(int i) const
{
    const qsizetype end = i + 1 < count() ? m_starts.at(i + 1) : m_folded.size();
    return QStringView(m_folded).sliced(m_starts.at(i), end - m_starts.at(i) - 1);
}

bool ContainsIndex::holds(int i, QStringView text) const
{
    return i >= 0 && i < count() && foldedAt(i) == text.toString().toCaseFolded();
}

QList<int> ContainsIndex::matching(const QString &part) const
{
    return matching(part, 0, std::numeric_limits<int>::max(), nullptr);
}

QList<int> ContainsIndex::matching(const QString &part, int from, int most, int *next) const
{
    QList<int> out;
    const int texts = count();
    int text = std::clamp(from, 0, texts);
    const QString folded = part.toCaseFolded();
    if (folded.isEmpty() || folded.contains(kEnd)) {
        // Every text; or a part that holds the end mark itself, looked for text by text.
        for (; text < texts && out.size() < most; ++text)
            if (folded.isEmpty() || foldedAt(text).contains(folded))
                out << text;
    } else {
        const QStringView block(m_folded);
        const QStringMatcher matcher(folded, Qt::CaseSensitive);
        qsizetype at = text < texts ? m_starts.at(text) : block.size();
        while (text < texts && out.size() < most) {
            at = folded.size() == 1 ? block.indexOf(folded.front(), at) : matcher.indexIn(block, at);
            if (at < 0) {
                text = texts;
                break;
            }
            // The hits come in order: the text that holds this one is at or after the last text found.
            while (text + 1 < texts && m_starts.at(text + 1) <= at)
                ++text;
            out << text;
            ++text;
            at = text < texts ? m_starts.at(text) : block.size();
        }
    }
    if (next)
        *next = text;
    return out;
}
