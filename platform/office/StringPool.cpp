#include "platform/office/StringPool.h"

#include <QStringDecoder>

#include <cstring>

namespace {
// 256K characters (512 KB) a block: large enough that the blocks' own cost does not count; the pages of
// a block not yet written take no memory, so a small sheet does not pay for a whole one.
constexpr qsizetype kBlockSize = 256 * 1024;
static_assert(kBlockSize <= (qsizetype(1) << 18));
} // namespace

char16_t *StringPool::reserve(qsizetype length, quint32 *where)
{
    if (m_blocks.empty() || m_lastUsed + length > m_lastSize) {
        // A text longer than a block gets one of its own size, full at once; the next text opens a new one.
        const qsizetype size = qMax(length, kBlockSize);
        m_blocks.emplace_back(new char16_t[size_t(size)]);
        m_lastSize = size;
        m_lastUsed = 0;
    }
    *where = quint32(m_blocks.size() - 1) << kOffsetBits | quint32(m_lastUsed);
    char16_t *out = m_blocks.back().get() + m_lastUsed;
    m_lastUsed += length;
    return out;
}

quint32 StringPool::add(QStringView text)
{
    if (text.isEmpty()) { // takes no room
        m_entries.push_back({0, 0});
        return quint32(m_entries.size() - 1);
    }
    Entry e{0, quint32(text.size())};
    char16_t *out = reserve(text.size(), &e.where);
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    m_entries.push_back(e);
    m_characters += text.size();
    return quint32(m_entries.size() - 1);
}

bool StringPool::addUtf8(QByteArrayView utf8, quint32 *id)
{
    if (utf8.isEmpty()) {
        *id = add(QStringView());
        return true;
    }
    // Plain ASCII, by far the most common, is widened directly.
    const char *p = utf8.data();
    const qsizetype n = utf8.size();
    qsizetype i = 0;
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    if (i == n) {
        Entry e{0, quint32(n)};
        char16_t *out = reserve(n, &e.where);
        for (qsizetype k = 0; k < n; ++k)
            out[k] = char16_t(uchar(p[k]));
        m_entries.push_back(e);
        m_characters += n;
        *id = quint32(m_entries.size() - 1);
        return true;
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes characters: the bytes' count is room enough. What the
    // decoding leaves unused at the end of the block is given back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype sizeBefore = m_lastSize, usedBefore = m_lastUsed;
    const size_t blocksBefore = m_blocks.size();
    Entry e{0, 0};
    char16_t *out = reserve(n, &e.where);
    QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out), utf8);
    const qsizetype length = end - reinterpret_cast<QChar *>(out);
    if (decoder.hasError()) {
        if (m_blocks.size() != blocksBefore)
            m_blocks.pop_back();
        m_lastSize = sizeBefore;
        m_lastUsed = usedBefore;
        return false;
    }
    // A block of a text's own stays full: places in a block count only up to a regular block's size.
    m_lastUsed = m_lastSize > kBlockSize ? m_lastSize : qsizetype(e.where & kOffsetMask) + length;
    e.length = quint32(length);
    m_entries.push_back(e);
    m_characters += length;
    *id = quint32(m_entries.size() - 1);
    return true;
}
