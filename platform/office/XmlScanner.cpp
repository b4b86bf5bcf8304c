/*
 * Pulls XML tokens one at a time from a byte source read into a sliding buffer, so a large part
 * never has to be held whole. fill compacts and tops up the buffer, and on its first read
 * convertEncoding settles the encoding, rewriting a part that is not UTF-8 into UTF-8. next
 * returns start tags, end tags and text, and steps over declarations, processing instructions and
 * comments; names and undecoded text and values are kept as offsets into the buffer, so they hold
 * only until the scanner reads on. Open element names are stacked to match each end tag, a
 * self-closing tag yields its end on the following call, and after a failure every call to next
 * returns Invalid.
 */
#include "platform/office/XmlScanner.h"

#include <QStringDecoder>

#include <cstring>

namespace {
// The first fill makes the buffer this size (an empty buffer doubled is smaller than one chunk),
// and after compaction it is grown again only when less than a quarter of a chunk is free.
constexpr qsizetype kChunk = 256 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// '<' is among these so that a stray '<' inside a tag ends the name instead of joining it.
bool isNameEnd(char c) { return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

// The local part of a qualified name ("x:c" -> "c").
QByteArrayView localName(QByteArrayView qualified)
{
    for (qsizetype i = qualified.size() - 1; i >= 0; --i) {
        if (qualified[i] == ':')
            return qualified.sliced(i + 1);
    }
    return qualified;
}

// Control characters other than tab, LF and CR, surrogates, and U+FFFE and U+FFFF are left out, so
// a character reference to any of them is refused.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Callers pass only code points that isXmlChar accepted, so no surrogate or value past U+10FFFF
// reaches it; for example U+00E9 gives the bytes 0xC3 0xA9.
void appendUtf8(QByteArray *out, char32_t c)
{
    if (c < 0x80) {
        out->append(char(c));
    } else if (c < 0x800) {
        out->append(char(0xC0 | (c >> 6)));
        out->append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->append(char(0xE0 | (c >> 12)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    } else {
        out->append(char(0xF0 | (c >> 18)));
        out->append(char(0x80 | ((c >> 12) & 0x3F)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    }
}
} // namespace

XmlScanner::XmlScanner(Source source) : m_source(std::move(source)) {}

// False once the input has ended with fewer than count bytes left after m_pos. A negative read
// marks the source failed, and both a failed and an empty read end the input for good.
bool XmlScanner::fill(qsizetype count)
{
    while (m_end - m_pos < count) {
        if (m_atEnd)
            return false;
        if (m_pos > 0) { // what has been read goes; what is left moves to the front
            std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(m_end - m_pos));
            m_end -= m_pos;
            m_pos = 0;
        }
        // The buffer grows only while one token is longer than it.
        if (m_buffer.size() - m_end < kChunk / 4)
            m_buffer.resize(qMax(m_buffer.size() * 2, m_end + kChunk));
        const qint64 n = m_source(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0)
            m_sourceFailed = true;
        if (n <= 0)
            m_atEnd = true;
        else
            m_end += qsizetype(n);
        // The encoding is settled once, as soon as four bytes are in or the input has ended, which
        // is enough to tell the byte-order marks and the UTF-16 '<?' patterns apart.
        if (!m_started && (m_end >= 4 || m_atEnd)) {
            m_started = true;
            convertEncoding();
        }
    }
    return true;
}

// Runs once, at the first fill. A UTF-8 byte-order mark is stepped over, UTF-16 is recognised by
// its mark or by '<?' in either byte order, and an XML declaration is searched for an encoding
// name; only parts found not to be UTF-8 are rewritten.
void XmlScanner::convertEncoding()
{
    const QByteArrayView head(m_buffer.constData(), m_end);
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_pos += 3;
        return;
    }
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    QByteArray declared;
    if (head.startsWith("\xFF\xFE") || head.startsWith(QByteArrayView("<\0?\0", 4))) {
        encoding = QStringConverter::Utf16LE;
    } else if (head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4))) {
        encoding = QStringConverter::Utf16BE;
    } else if (head.startsWith("<?xml")) {
        // The declaration names the encoding; without one the part is UTF-8.
        while (!m_atEnd && !QByteArrayView(m_buffer.constData(), m_end).contains("?>") && m_end < 4096) {
            if (m_buffer.size() - m_end < 4096)
                m_buffer.resize(m_end + 4096);
            const qint64 n = m_source(m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (n <= 0) {
                m_sourceFailed = n < 0;
                m_atEnd = true;
            } else {
                m_end += qsizetype(n);
            }
        }
        const QByteArrayView decl(m_buffer.constData(), m_end);
        const qsizetype close = decl.indexOf("?>");
        const qsizetype at = close < 0 ? -1 : decl.first(close).indexOf("encoding");
        if (at >= 0) {
            // Steps past the word "encoding", then over spaces and '=', to the quote; with
            // encoding="windows-1252" the name between the quotes is taken and lowercased.
            qsizetype q = at + 8;
            while (q < close && (isSpace(decl[q]) || decl[q] == '='))
                ++q;
            if (q < close && (decl[q] == '"' || decl[q] == '\'')) {
                const qsizetype e = decl.indexOf(decl[q], q + 1);
                if (e > q && e < close)
                    declared = decl.sliced(q + 1, e - q - 1).toByteArray().toLower();
            }
        }
        // UTF-8, declared or by default, needs no conversion: the declaration stays in the buffer
        // and next skips it like a processing instruction.
        if (declared.isEmpty() || declared == "utf-8" || declared == "utf8")
            return;
    } else {
        return;
    }
    // A part in another encoding is read whole (its size was checked before) and read on as UTF-8.
    QByteArray all(m_buffer.constData() + m_pos, m_end - m_pos);
    while (!m_atEnd) {
        char chunk[65536];
        const qint64 n = m_source(chunk, sizeof chunk);
        if (n <= 0) {
            m_sourceFailed = n < 0;
            m_atEnd = true;
        } else {
            all.append(chunk, qsizetype(n));
        }
    }
    // A declared name goes to the decoder as written; a name Qt does not know leaves the decoder
    // invalid, which fails the scanner and empties the buffer so nothing of the part is read.
    QStringDecoder decoder = declared.isEmpty() ? QStringDecoder(encoding) : QStringDecoder(declared.constData());
    if (!decoder.isValid()) {
        m_failed = true;
        m_buffer.clear();
        m_pos = m_end = 0;
        return;
    }
    QString text = decoder(all);
    all.clear();
    // A decoding error fails the scanner, though the converted text is still put in place.
    if (decoder.hasError())
        m_failed = true;
    // A UTF-16 mark is decoded with the rest into U+FEFF, which next would otherwise take as text
    // before the document element and refuse.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // From here the buffer holds the whole part as UTF-8 and the input has ended, so fill reads no
    // more.
    m_buffer = text.toUtf8();
    m_pos = 0;
    m_end = m_buffer.size();
}

// Returns the offset from m_pos of the first needle at or after from, or -1 when the input ends
// first. Offsets count from m_pos, so they stay right when fill moves the unread bytes to the
// front. With 100 bytes buffered and the needle "-->", the next pass searches from 98, so a match
// split across two reads is still found.
qsizetype XmlScanner::find(QByteArrayView needle, qsizetype from)
{
    for (;;) {
        if (m_end - m_pos >= from + needle.size()) {
            const QByteArrayView rest(m_buffer.constData() + m_pos + from, m_end - m_pos - from);
            qsizetype at;
            if (needle.size() == 1) {
                const void *hit = std::memchr(rest.data(), needle.front(), size_t(rest.size()));
                at = hit ? static_cast<const char *>(hit) - rest.data() : -1;
            } else {
                at = rest.indexOf(needle);
            }
            if (at >= 0)
                return from + at;
            // Not here: look on from where a match could still begin once more is read.
            from = qMax(from, m_end - m_pos - needle.size() + 1);
        }
        // Nothing found in what is buffered: ask for one byte more than is there.
        if (!fill(m_end - m_pos + 1))
            return -1;
    }
}

// Marks the scanner failed for good, so every later call to next returns Invalid at once.
XmlScanner::Token XmlScanner::fail()
{
    m_failed = true;
    return Invalid;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_failed)
        return Invalid;
    m_textDecoded = false;
    // The start of a self-closing tag was returned last time; its end comes now, and m_name still
    // names the element from that start.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.resize(m_open.size() - size_t(m_openSize.back()));
        m_openSize.pop_back();
        return EndElement;
    }
    for (;;) {
        const bool more = ensure(1);
        if (m_failed)
            return Invalid;
        if (!more) {
            // Running out of input is an error when the source failed, an element is still open,
            // or no document element was ever seen, as in an empty part.
            if (m_failed || m_sourceFailed || !m_openSize.empty() || !m_rootSeen)
                return fail();
            return End;
        }
        if (m_buffer.at(m_pos) != '<') {
            // Text runs to the next '<' or, when none comes, to the end of the input.
            qsizetype n = find("<", 0);
            if (n < 0)
                n = m_end - m_pos;
            m_text = {m_pos, n};
            m_pos += n;
            const QByteArrayView raw = view(m_text);
            if (m_openSize.empty()) {
                // Outside the document element only white space may stand.
                for (char c : raw) {
                    if (!isSpace(c))
                        return fail();
                }
                continue;
            }
            // Text is decoded only when it holds a reference or a carriage return; otherwise it
            // stays a range in the buffer, and m_textDecoded records which copy holds it.
            bool plain = true;
            for (char c : raw) {
                if (c == '&' || c == '\r') {
                    plain = false;
                    break;
                }
            }
            if (!plain) {
                m_decoded.resize(0);
                if (!decode(raw, &m_decoded, false))
                    return fail();
                m_textDecoded = true;
            }
            return Text;
        }
        if (!ensure(2))
            return fail();
        const char second = m_buffer.at(m_pos + 1);
        if (second == '/')
            return endTag();
        if (second == '?') {
            const qsizetype close = find("?>", 2);
            if (close < 0)
                return fail();
            m_pos += close + 2;
            continue;
        }
        if (second == '!') {
            if (ensure(4) && QByteArrayView(m_buffer.constData() + m_pos, 4) == "<!--") {
                const qsizetype close = find("-->", 4);
                if (close < 0)
                    return fail();
                m_pos += close + 3;
                continue;
            }
            if (ensure(9) && QByteArrayView(m_buffer.constData() + m_pos, 9) == "<![CDATA[") {
                const qsizetype close = find("]]>", 9);
                // CDATA content is passed on raw, without decoding, and is refused outside the
                // document element.
                if (close < 0 || m_openSize.empty())
                    return fail();
                m_text = {m_pos + 9, close - 9};
                m_pos += close + 3;
                return Text;
            }
            // A document type declaration: no workbook has one, and its entities are not expanded here.
            return fail();
        }
        return startTag();
    }
}

// Matches the end tag's qualified name, with trailing spaces dropped, byte for byte against the
// top of the open stack, so the prefix must match too. For "</x:row >" the '>' is at 8, the name
// is "x:row" and m_name takes "row" at offset 4.
XmlScanner::Token XmlScanner::endTag()
{
    const qsizetype close = find(">", 2);
    if (close < 0)
        return fail();
    qsizetype e = close;
    while (e > 2 && isSpace(m_buffer.at(m_pos + e - 1)))
        --e;
    const QByteArrayView qualified(m_buffer.constData() + m_pos + 2, e - 2);
    if (m_openSize.empty())
        return fail();
    const qsizetype size = m_openSize.back();
    if (QByteArrayView(m_open.data() + m_open.size() - size_t(size), size) != qualified)
        return fail();
    m_open.resize(m_open.size() - size_t(size));
    m_openSize.pop_back();
    const QByteArrayView local = localName(qualified);
    m_name = {m_pos + e - local.size(), local.size()};
    m_pos += close + 1;
    return EndElement;
}

// Parses a start tag and its attributes, pushes its qualified name onto the open stack, and sets
// m_pendingEnd when the tag closes itself.
XmlScanner::Token XmlScanner::startTag()
{
    if (m_openSize.empty() && m_rootSeen)
        return fail(); // a second document element
    // The tag ends at the first '>' outside an attribute value: tried at each '>' until the values close.
    for (qsizetype close = find(">", 1);; close = find(">", close + 1)) {
        if (close < 0)
            return fail();
        const char *p = m_buffer.constData() + m_pos;
        m_attributes.clear();
        qsizetype i = 1;
        while (i < close && !isNameEnd(p[i]))
            ++i;
        // An empty name, as in "<>" or "< a>", is refused.
        if (i == 1)
            return fail();
        const qsizetype nameEnd = i;
        bool empty = false, open = false;
        while (i < close) {
            if (isSpace(p[i])) {
                ++i;
                continue;
            }
            if (p[i] == '/') {
                // A '/' is allowed only directly before the '>'.
                if (i + 1 != close)
                    return fail();
                empty = true;
                break;
            }
            const qsizetype at = i;
            // Only the part after the last ':' is kept as the attribute's name, so r:id is looked
            // up as "id".
            qsizetype local = i;
            while (i < close && !isNameEnd(p[i])) {
                if (p[i] == ':')
                    local = i + 1;
                ++i;
            }
            const qsizetype end = i;
            while (i < close && isSpace(p[i]))
                ++i;
            if (end == at || i == close || p[i] != '=')
                return fail();
            ++i;
            while (i < close && isSpace(p[i]))
                ++i;
            if (i == close)
                return fail();
            const char quote = p[i];
            if (quote != '"' && quote != '\'')
                return fail();
            // Without the closing quote before this '>', the '>' sits inside the value, and the
            // whole tag is parsed again from its start up to the next '>'.
            const void *hit = std::memchr(p + i + 1, quote, size_t(close - i - 1));
            if (!hit) {
                open = true; // a '>' inside the value: the tag goes on
                break;
            }
            const qsizetype valueEnd = static_cast<const char *>(hit) - p;
            Attribute a;
            a.name = {m_pos + local, end - local};
            a.value = {m_pos + i + 1, valueEnd - i - 1};
            m_attributes.push_back(a);
            i = valueEnd + 1;
            // A value must be followed by space, '/' or the tag's end, so two attributes run
            // together are refused.
            if (i < close && !isSpace(p[i]) && p[i] != '/')
                return fail();
        }
        if (open)
            continue;
        // Decoded values share one buffer, reset for each tag; each value keeps its offset and
        // length in it, and the other values keep only their range in the main buffer.
        m_attributeText.resize(0);
        for (Attribute &a : m_attributes) {
            const QByteArrayView raw = view(a.value);
            bool plain = true;
            for (char c : raw) {
                if (c == '<')
                    return fail();
                // Tab, newline and carriage return also force decoding, since they turn into
                // spaces in attribute values.
                if (c == '&' || c == '\t' || c == '\n' || c == '\r')
                    plain = false;
            }
            if (!plain) {
                a.decodedAt = m_attributeText.size();
                if (!decode(raw, &m_attributeText, true))
                    return fail();
                a.decodedSize = m_attributeText.size() - a.decodedAt;
            }
        }
        const QByteArrayView q(p + 1, nameEnd - 1);
        m_open.append(q.data(), size_t(q.size()));
        m_openSize.push_back(q.size());
        m_rootSeen = true;
        const QByteArrayView local = localName(q);
        m_name = {m_pos + nameEnd - local.size(), local.size()};
        // For an empty element the end is held back and returned by the next call to next.
        m_pendingEnd = empty;
        m_pos += close + 1;
        return StartElement;
    }
}

// Looks an attribute up by its local name in the current start tag, first match first, and gives
// the decoded copy when there is one. A missing attribute gives an empty view, told apart from an
// empty value only through found.
QByteArrayView XmlScanner::attribute(QByteArrayView name, bool *found) const
{
    for (const Attribute &a : m_attributes) {
        if (view(a.name) == name) {
            if (found)
                *found = true;
            return a.decodedAt < 0 ? view(a.value)
                                   : QByteArrayView(m_attributeText.constData() + a.decodedAt, a.decodedSize);
        }
    }
    if (found)
        *found = false;
    return {};
}

// Appends text and CDATA from just after a start tag up to its end; any child element fails the
// scanner, so it suits only elements that hold text alone.
bool XmlScanner::readText(QByteArray *out)
{
    for (;;) {
        switch (next()) {
        case Text:
            out->append(text());
            break;
        case EndElement:
            return true;
        default:
            m_failed = true;
            return false;
        }
    }
}

// Called just after a start tag; skips all up to the matching end by counting nested starts and
// ends, and gives false on Invalid or End.
bool XmlScanner::skipElement()
{
    int depth = 1;
    for (;;) {
        switch (next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            if (--depth == 0)
                return true;
            break;
        case Text:
            break;
        default:
            return false;
        }
    }
}

// In text a CR or CRLF becomes a newline; in attribute values CR, CRLF, LF and tab each become a
// space. Only the five predefined entities and character references are known; any other
// reference, a '&' with no ';' within 12 characters, or a reference to a character XML forbids
// makes it false.
bool XmlScanner::decode(QByteArrayView raw, QByteArray *out, bool attribute)
{
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = raw[i];
        if (c == '\r') {
            if (i + 1 < n && raw[i + 1] == '\n')
                ++i;
            out->append(attribute ? ' ' : '\n');
            continue;
        }
        if (attribute && (c == '\n' || c == '\t')) {
            out->append(' ');
            continue;
        }
        if (c != '&') {
            out->append(c);
            continue;
        }
        const qsizetype semi = raw.indexOf(';', i + 1);
        if (semi < 0 || semi - i > 12)
            return false;
        const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
        i = semi;
        if (ref == "lt")
            out->append('<');
        else if (ref == "gt")
            out->append('>');
        else if (ref == "amp")
            out->append('&');
        else if (ref == "quot")
            out->append('"');
        else if (ref == "apos")
            out->append('\'');
        else if (ref.size() > 1 && ref[0] == '#') {
            // Hex references take only a lowercase x, so "&#X41;" is refused, while "&#x41;" and
            // "&#65;" both give 'A'.
            const bool hex = ref[1] == 'x';
            const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
            if (digits.isEmpty())
                return false;
            char32_t code = 0;
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return false;
                code = code * (hex ? 16 : 10) + char32_t(v);
                // Checked after each digit, so code never passes 0x10FFFF * 16 + 15 and cannot
                // overflow.
                if (code > 0x10FFFF)
                    return false;
            }
            if (!isXmlChar(code))
                return false;
            appendUtf8(out, code);
        } else {
            return false;
        }
    }
    return true;
}
