#pragma once
#include <QByteArrayView>
#include <QStringView>

#include <memory>
#include <vector>

// Many short texts kept end to end in large blocks, each reached by a number: a sheet's texts cost their
// characters and eight bytes each, not a string object and a heap block apiece. Blocks are never moved or
// grown, so filling the pool never holds two copies of it; a text longer than a block gets a block of its
// own. Texts are only added, never changed.
class StringPool
{
public:
    StringPool() = default;
    StringPool(StringPool &&) noexcept = default;
    StringPool &operator=(StringPool &&) noexcept = default;

    // Adds a text; returns its number (0 for the first text added, then counting up).
    quint32 add(QStringView text);
    // Adds UTF-8 text. False (nothing added) when the bytes are not valid UTF-8.
    bool addUtf8(QByteArrayView utf8, quint32 *id);

    QStringView at(quint32 id) const
    {
        const Entry &e = m_entries[id];
        if (e.length == 0)
            return {};
        return QStringView(m_blocks[e.where >> kOffsetBits].get() + (e.where & kOffsetMask), qsizetype(e.length));
    }
    quint32 size() const { return quint32(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Characters held, for the memory it takes.
    qint64 characters() const { return m_characters; }

private:
    // A text's block and its place in it in one number: blocks hold 2^18 characters (longer texts have
    // blocks of their own, starting at 0), and 2^14 blocks are more characters than memory holds.
    static constexpr int kOffsetBits = 18;
    static constexpr quint32 kOffsetMask = (1u << kOffsetBits) - 1;
    struct Entry
    {
        quint32 where;
        quint32 length;
    };
    // Room for `length` characters at the end of the last block (or in a new one); `where` is set.
    char16_t *reserve(qsizetype length, quint32 *where);

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::vector<Entry> m_entries;
    qsizetype m_lastSize = 0; // characters the last block holds
    qsizetype m_lastUsed = 0; // characters used in it
    qint64 m_characters = 0;
};
