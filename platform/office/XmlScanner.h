#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <string>
#include <vector>

// A small pull reader for the XML of a workbook's parts, fed piece by piece so that a large sheet is never
// held whole: start and end tags, text (references decoded, line ends as "\n"), comments and processing
// instructions skipped. It checks what a damaged part would break (tags that do not close or do not match,
// unknown references, text outside the document element, a document type declaration) and reports
// Invalid. Element and attribute names are compared without their namespace prefix. Text comes as UTF-8;
// a part in another encoding (a byte-order mark or its declaration says so) is converted first.
class XmlScanner
{
public:
    // Reads up to `max` bytes into `buffer`: the count read, 0 at the end, -1 when the data cannot be read.
    using Source = std::function<qint64(char *buffer, qint64 max)>;
    explicit XmlScanner(Source source);

    enum Token { StartElement, EndElement, Text, End, Invalid };
    Token next();

    // The element's name without its prefix (StartElement, EndElement).
    QByteArrayView name() const { return view(m_name); }
    // A start tag's attribute by its name without prefix, references decoded; `found` says whether it
    // was there.
    QByteArrayView attribute(QByteArrayView localName, bool *found = nullptr) const;
    // The characters of a Text token.
    QByteArrayView text() const { return m_textDecoded ? QByteArrayView(m_decoded) : view(m_text); }

    // After a StartElement: appends the element's text to `out` up to its end tag. False when it holds
    // an element or the part is damaged.
    bool readText(QByteArray *out);
    // After a StartElement: goes past its end tag. False when the part is damaged.
    bool skipElement();
    // Whether Invalid came from the data not being readable rather than from its content.
    bool sourceFailed() const { return m_sourceFailed; }

private:
    struct Span
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Attribute
    {
        Span name; // without its prefix
        Span value;
        qsizetype decodedAt = -1; // where in m_attributeText the decoded value starts, -1 when not decoded
        qsizetype decodedSize = 0;
    };
    QByteArrayView view(Span s) const { return QByteArrayView(m_buffer.constData() + s.at, s.size); }
    // Makes `count` bytes from the read position available; false when the data ends first.
    bool ensure(qsizetype count) { return m_end - m_pos >= count || fill(count); }
    bool fill(qsizetype count);
    void convertEncoding();
    // Offset from the read position of the first `needle` at or after `from`, -1 when the data ends first.
    qsizetype find(QByteArrayView needle, qsizetype from);
    Token startTag();
    Token endTag();
    Token fail();
    // Appends `raw` to `out` with its references decoded (and, in text, line ends as "\n"; in attribute
    // values, white space as blanks). False on an unknown or bad reference.
    static bool decode(QByteArrayView raw, QByteArray *out, bool attribute);

    Source m_source;
    QByteArray m_buffer;
    qsizetype m_pos = 0; // read position
    qsizetype m_end = 0; // bytes in the buffer
    bool m_atEnd = false;
    bool m_sourceFailed = false;
    bool m_started = false;
    bool m_failed = false;

    Span m_name;
    Span m_text;
    bool m_textDecoded = false;
    QByteArray m_decoded;
    std::vector<Attribute> m_attributes;
    QByteArray m_attributeText;
    bool m_pendingEnd = false;         // an empty element's end comes next
    std::string m_open;                // names of the open elements, end to end
    std::vector<qsizetype> m_openSize; // their lengths
    bool m_rootSeen = false;
};
