#include "platform/widgets/ContainsIndex.h"

#include <QStringMatcher>
#include <algorithm>

namespace {
// Ends each text in the block, so that a part without it never matches across two texts.
constexpr QChar kEnd = QChar(0);
} // namespace

void ContainsIndex::clear()
{
    m_folded.clear();
    m_starts.clear();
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
    QList<int> out;
    const int texts = count();
    const QString folded = part.toCaseFolded();
    if (folded.isEmpty() || folded.contains(kEnd)) {
        // Every text; or a part that holds the end mark itself, looked for text by text.
        for (int i = 0; i < texts; ++i)
            if (folded.isEmpty() || foldedAt(i).contains(folded))
                out << i;
        return out;
    }
    const QStringView block(m_folded);
    const QStringMatcher matcher(folded, Qt::CaseSensitive);
    int text = 0;
    qsizetype from = 0;
    while (text < texts) {
        const qsizetype at = folded.size() == 1 ? block.indexOf(folded.front(), from) : matcher.indexIn(block, from);
        if (at < 0)
            break;
        // The hits come in order: the text that holds this one is at or after the last text found.
        while (text + 1 < texts && m_starts.at(text + 1) <= at)
            ++text;
        out << text;
        ++text;
        from = text < texts ? m_starts.at(text) : block.size();
    }
    return out;
}
