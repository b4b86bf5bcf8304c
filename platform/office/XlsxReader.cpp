/*
 * Reads .xlsx workbooks from their zip container through libzip. open() finds the workbook part
 * through the package relationships, then reads the sheet list, the 1904 date flag, the shared
 * strings and the date styles. Every part is checked against its directory entry's sizes before it
 * is unpacked. readCells streams one sheet through XmlScanner and places each cell by its
 * reference, or next to the previous cell when it has none. It turns each value into text by its
 * type and style and hands the cells to a SheetCells, which refers to the one shared-string pool
 * instead of copying it.
 */
#include "platform/office/XlsxReader.h"

#include "platform/office/ExcelValues.h"
#include "platform/office/SheetCells.h"
#include "platform/office/StringPool.h"
#include "platform/office/XmlScanner.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

#include <zip.h>

namespace {
// A part that would unpack past this, or that packs down more than a real sheet ever does, is a damaged
// file or a zip bomb: it is refused from its directory entry, before anything is unpacked.
constexpr zip_uint64_t kMaxPartSize = 64ull * 1024 * 1024;
// Example: a part of 2 MB packed to 8 KB unpacks 256 times larger and is refused. A part under
// kRatioCheckedFrom is never checked for its ratio.
constexpr zip_uint64_t kMaxRatio = 200;
constexpr zip_uint64_t kRatioCheckedFrom = 1024 * 1024; // small parts may pack down as far as they like

// The directory of a part name, with a trailing '/' ("xl/workbook.xml" -> "xl/").
QString partDir(const QString &part)
{
    // A name without a slash gives an empty directory, the package root.
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Resolves a relationship target against the directory of the part that names it.
QString resolveTarget(const QString &baseDir, const QString &target)
{
    QStringList parts;
    // A leading '/' means the package root. For example, "../media/a.png" against "xl/worksheets/"
    // gives "xl/media/a.png", and ".." past the root is dropped.
    const QString full = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseDir + target;
    for (const QString &p : full.split(QLatin1Char('/'))) {
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(p);
    }
    return parts.join(QLatin1Char('/'));
}

// The relationships of a part: id -> (type, resolved target).
QHash<QString, QPair<QString, QString>> parseRels(const QByteArray &xml, const QString &baseDir)
{
    QHash<QString, QPair<QString, QString>> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
            const auto a = r.attributes();
            // Targets outside the package are left out, so they never name a part to read.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(),
                         resolveTarget(baseDir, a.value(QLatin1String("Target")).toString())});
        }
    }
    return rels;
}

// Text of a string item (<si> or <is>): every <t> except those inside phonetic runs (<rPh>).
QString readStringItem(QXmlStreamReader &r)
{
    // Reading stops at the end tag with the item's own name. Nested rPh elements are counted, so
    // their text is left out.
    const QString end = r.name().toString();
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (r.name() == QLatin1String("t") && phonetic == 0)
                text += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
            else if (r.name() == end)
                break;
        }
    }
    return text;
}

// The same through the scanner, standing on the item's start tag named `end`: the text is appended to
// `out` as UTF-8. False when the part is damaged.
bool readStringItem(XmlScanner &x, QByteArrayView end, QByteArray *out)
{
    // Unlike the QXmlStreamReader version, text is appended as UTF-8, so shared strings go into
    // the pool without a QString in between.
    int phonetic = 0;
    for (;;) {
        switch (x.next()) {
        case XmlScanner::StartElement:
            if (x.name() == "rPh")
                ++phonetic;
            else if (x.name() == "t" && phonetic == 0 && !x.readText(out))
                return false;
            break;
        case XmlScanner::EndElement:
            if (x.name() == "rPh")
                --phonetic;
            else if (x.name() == end)
                return true;
            break;
        case XmlScanner::Text:
            break;
        // End of input or an invalid token inside an item means the part is damaged.
        default:
            return false;
        }
    }
}

// Digits only, at most `most` of them: their value; else -1.
qint64 plainDigits(QByteArrayView text, int most)
{
    // `most` caps the digits, so the value cannot overflow, and 9 digits always fit an int. For
    // example, "0042" gives 42 and "4a" gives -1.
    if (text.isEmpty() || text.size() > most)
        return -1;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

enum class Ref { Ok, Malformed, OutOfRange };

// "B12" -> column 1, row 11 (0-based). References past the largest sheet (XFD1048576) are out of range,
// however many letters or digits they carry.
// ASCII, which nearly every reference is, told apart directly; other characters by their properties.
bool isLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    // For ASCII, (u | 0x20) folds capitals to lower case, so 'B' and 'b' both pass.
    return u < 0x80 ? (u | 0x20) >= 'a' && (u | 0x20) <= 'z' : ch.isLetter();
}

int letterNumber(QChar ch) // 'A' and 'a' 1 ... 'Z' 26; other letters out of 1..26
{
    const char16_t u = ch.unicode();
    // Non-ASCII letters are compared by their upper case and usually fall outside 1 to 26, which
    // parseCellRef takes as malformed.
    return u < 0x80 ? (u | 0x20) - 'a' + 1 : ch.toUpper().unicode() - 'A' + 1;
}

int digitValue(QChar ch) // -1 for a character that is no digit
{
    const char16_t u = ch.unicode();
    if (u < 0x80)
        return u >= '0' && u <= '9' ? u - '0' : -1;
    return ch.isDigit() ? ch.digitValue() : -1;
}

Ref parseCellRef(QStringView ref, int *row, int *col)
{
    // Worked example: "XFD1048576" gives c = (24 × 26 + 6) × 26 + 4 = 16384 and r = 1048576, the
    // last cell. "XFE1" reaches 16385 and is out of range.
    qint64 c = 0;
    qsizetype i = 0;
    while (i < ref.size() && isLetter(ref[i])) {
        const int letter = letterNumber(ref[i]);
        if (letter < 1 || letter > 26)
            return Ref::Malformed;
        c = c * 26 + letter;
        // The bound is checked after each letter or digit, so even a long run of them never
        // overflows.
        if (c > WorkbookReaders::kMaxColumns)
            return Ref::OutOfRange;
        ++i;
    }
    // A reference without letters (such as "12"), or without digits (such as "AB"), is malformed.
    if (i == 0 || i == ref.size())
        return Ref::Malformed;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        const int digit = digitValue(ref[i]);
        if (digit < 0)
            return Ref::Malformed;
        r = r * 10 + digit;
        if (r > WorkbookReaders::kMaxRows)
            return Ref::OutOfRange;
    }
    // Row 0, as in "A0", is malformed.
    if (r < 1)
        return Ref::Malformed;
    *row = int(r - 1);
    *col = int(c - 1);
    return Ref::Ok;
}

QString outOfRangeText(const QString &sheet, const QString &ref)
{
    return QStringLiteral("工作表“%1”中的单元格“%2”超出了Excel表格的范围（最多%3行、%4列），文件已损坏，无法读取！")
        .arg(sheet, ref)
        .arg(WorkbookReaders::kMaxRows)
        .arg(WorkbookReaders::kMaxColumns);
}
} // namespace

std::unique_ptr<WorkbookReader> XlsxReader::open(const QString &path, QString *error)
{
    std::unique_ptr<XlsxReader> reader(new XlsxReader);
    reader->m_path = path;
    int zerr = 0;
    reader->m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!reader->m_zip) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件“%1”：文件已损坏或不是Excel工作簿。").arg(path);
        return nullptr;
    }
    if (!reader->loadWorkbook(error))
        return nullptr;
    return reader;
}

XlsxReader::~XlsxReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

// A part being unpacked: piece by piece, never more than its directory entry announced.
class XlsxReader::Part
{
public:
    Part() = default;
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;
    ~Part()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    zip_uint64_t size() const { return m_size; }
    // Bytes read, 0 at its end, -1 when it cannot be read or is not the size announced.
    qint64 read(char *buffer, qint64 max)
    {
        if (!m_file)
            return -1;
        // At the announced end, one more read must return nothing; a part that unpacks to more
        // than announced gives -1.
        if (m_read == m_size) {
            char extra;
            return zip_fread(m_file, &extra, 1) == 0 ? 0 : -1;
        }
        // A read never asks for more than what remains of the announced size.
        const zip_int64_t n = zip_fread(m_file, buffer, qMin<zip_uint64_t>(m_size - m_read, zip_uint64_t(max)));
        // Zero bytes before the announced size is reached means the part is cut short.
        if (n <= 0)
            return -1;
        m_read += zip_uint64_t(n);
        return qint64(n);
    }
    XmlScanner::Source source()
    {
        // The source keeps `this`, so the Part must outlive the XmlScanner that reads it. It does
        // where both are locals and the Part is declared first.
        return [this](char *buffer, qint64 max) { return read(buffer, max); };
    }

private:
    friend class XlsxReader;
    zip_file_t *m_file = nullptr;
    zip_uint64_t m_size = 0;
    zip_uint64_t m_read = 0;
};

bool XlsxReader::openPart(const QString &name, Part *part, QString *error) const
{
    // Part names are looked up ignoring case.
    const zip_int64_t idx = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (idx < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    // A part whose size the directory does not give is treated as absent, with no message set.
    if (zip_stat_index(m_zip, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    const bool tooLarge = st.size > kMaxPartSize;
    const bool absurdRatio = (st.valid & ZIP_STAT_COMP_SIZE) && st.size >= kRatioCheckedFrom
                             && st.size / qMax<zip_uint64_t>(st.comp_size, 1) > kMaxRatio;
    if (tooLarge || absurdRatio) {
        if (error)
            *error = QStringLiteral("Excel文件“%1”中的“%2”解压后%3，文件已损坏或不是正常的Excel工作簿，无法读取！")
                         .arg(m_path, name,
                              tooLarge ? QStringLiteral("超过%1 MB").arg(kMaxPartSize / (1024 * 1024))
                                       : QStringLiteral("比压缩时大%1倍以上").arg(kMaxRatio));
        return false;
    }
    part->m_file = zip_fopen_index(m_zip, zip_uint64_t(idx), 0);
    part->m_size = st.size;
    return part->m_file != nullptr;
}

bool XlsxReader::readPart(const QString &name, QByteArray *data, QString *error) const
{
    Part part;
    if (!openPart(name, &part, error))
        return false;
    // The buffer is sized from the directory entry. The final read confirms that nothing follows.
    data->resize(qsizetype(part.size()));
    qint64 got = 0;
    while (got < data->size()) {
        const qint64 n = part.read(data->data() + got, data->size() - got);
        if (n <= 0)
            return false;
        got += n;
    }
    return part.read(nullptr, 0) == 0;
}

bool XlsxReader::loadWorkbook(QString *error)
{
    const QString bad = QStringLiteral("无法读取Excel文件“%1”：文件已损坏或不是Excel工作簿。").arg(m_path);
    // An empty `refused` after a failed read means the part is simply absent. When set, a size
    // refusal ends loading.
    QString refused; // set when a part is refused for its size
    auto refuse = [&] {
        if (error)
            *error = refused;
        return false;
    };
    // This default is used when the package relationships are missing or name no officeDocument.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray xml;
    if (readPart(QStringLiteral("_rels/.rels"), &xml, &refused)) {
        // When several relations match, the last one read wins.
        for (const auto &rel : parseRels(xml, QString())) {
            if (rel.first.endsWith(QLatin1String("/officeDocument")))
                workbookPart = rel.second;
        }
    }
    if (!refused.isEmpty())
        return refuse();
    if (!readPart(workbookPart, &xml, &refused)) {
        if (refused.isEmpty())
            refused = bad;
        return refuse();
    }
    const QString dir = partDir(workbookPart);
    QByteArray relsXml;
    // Example: "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels". A missing
    // file only leaves `rels` empty.
    readPart(dir + QStringLiteral("_rels/") + workbookPart.mid(dir.size()) + QStringLiteral(".rels"), &relsXml,
             &refused);
    if (!refused.isEmpty())
        return refuse();
    const auto rels = parseRels(relsXml, dir);

    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("workbookPr")) {
            const auto v = r.attributes().value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (r.name() == QLatin1String("sheet")) {
            QString name, rid;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (a.name() == QLatin1String("name"))
                    name = a.value().toString();
                else if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    rid = a.value().toString();
            }
            m_sheetNames.append(name);
            // An id with no relationship gives an empty part name for that sheet.
            m_sheetParts.append(rels.value(rid).second);
        }
    }
    if (r.hasError()) {
        if (error)
            *error = bad;
        return false;
    }
    // These defaults beside the workbook part are used when the relationships do not name the
    // parts.
    QString sharedPart = dir + QStringLiteral("sharedStrings.xml");
    QString stylesPart = dir + QStringLiteral("styles.xml");
    for (const auto &rel : rels) {
        if (rel.first.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = rel.second;
        else if (rel.first.endsWith(QLatin1String("/styles")))
            stylesPart = rel.second;
    }
    if (!loadSharedStrings(sharedPart, &refused) || !loadStyles(stylesPart, &refused))
        return refuse();
    return true;
}

bool XlsxReader::loadSharedStrings(const QString &name, QString *refused)
{
    // A fresh pool is made first, so every outcome leaves a pool, possibly empty, and never a null
    // pointer.
    m_sharedStrings = std::make_shared<StringPool>();
    Part part;
    if (!openPart(name, &part, refused))
        return refused->isEmpty(); // a workbook without shared strings is fine
    XmlScanner x(part.source());
    QByteArray item;
    for (;;) {
        const XmlScanner::Token t = x.next();
        if (t == XmlScanner::End || t == XmlScanner::Invalid)
            break;
        if (t == XmlScanner::StartElement && x.name() == "si") {
            item.resize(0);
            quint32 id = 0;
            // A damaged list keeps the strings before the damage, as far as they go.
            if (!readStringItem(x, "si", &item) || !m_sharedStrings->addUtf8(item, &id))
                break;
        }
    }
    // When the unpacked bytes could not be read (bad data or the wrong size), every string is
    // dropped, not just those after the damage.
    if (x.sourceFailed()) // unreadable: as if there were none
        m_sharedStrings = std::make_shared<StringPool>();
    return true;
}

bool XlsxReader::loadStyles(const QString &part, QString *refused)
{
    QByteArray xml;
    if (!readPart(part, &xml, refused))
        return refused->isEmpty();
    QHash<int, QString> customFormats;
    QXmlStreamReader r(xml);
    bool inCellXfs = false;
    // Counts the xf elements inside cellXfs. A cell's "s" attribute is this index.
    int xfIndex = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt")) {
                // Only numFmt elements met before an xf count when that xf is judged.
                customFormats.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormat(id, customFormats.value(id)))
                    m_dateStyles.insert(xfIndex);
                ++xfIndex;
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return true;
}

bool XlsxReader::isDateFormat(int id, const QString &code)
{
    // Built-in date and time formats, with the ones Chinese editions number 27-36 and 50-58.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Only the first section counts; quoted text, escaped characters and colour or locale tags say nothing.
    QString c = code.section(QLatin1Char(';'), 0, 0);
    // Removes quoted text, backslash escapes and the pairs started by _ or *. For example, 0.0
    // "days" keeps no date letter.
    static const QRegularExpression kQuoted(QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*."));
    c.remove(kQuoted);
    static const QRegularExpression kElapsed(QStringLiteral("\\[(h+|m+|s+)\\]"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Elapsed-time brackets such as [h] or [mm] are checked before the tags below are removed.
    if (kElapsed.match(c).hasMatch())
        return true;
    static const QRegularExpression kTags(QStringLiteral("\\[[^\\]]*\\]"));
    // Tags such as [Red] are removed, so their letters, like the d in Red, do not count.
    c.remove(kTags);
    static const QRegularExpression kDateLetters(QStringLiteral("[dmyhs]"), QRegularExpression::CaseInsensitiveOption);
    // For example, "yyyy/m/d" is a date format and "0.00" is not.
    return kDateLetters.match(c).hasMatch();
}

QString XlsxReader::numberText(const QString &value, bool isoDate, int style) const
{
    if (isoDate) {
        // Tries ISO with milliseconds first, then a bare date at midnight. Text that matches
        // neither is kept as it stands.
        QDateTime dt = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            return value;
        return ExcelValues::dateTimeText(dt);
    }
    if (value.isEmpty())
        return {};
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    if (m_dateStyles.contains(style))
        return ExcelValues::serialDateText(v, m_date1904);
    return ExcelValues::numberText(v);
}

bool XlsxReader::readCellText(XmlScanner &x, CellKind kind, int style, SheetCells *cells, quint32 *text)
{
    using Kind = CellKind;
    *text = 0;
    // A cell without a v or is child gives text 0 and is not added.
    bool haveValue = false;
    for (bool inCell = true; inCell;) {
        switch (x.next()) {
        case XmlScanner::EndElement:
            // Each child element is consumed whole, so the first end tag named "c" closes the
            // cell.
            inCell = x.name() != "c";
            break;
        case XmlScanner::StartElement:
            if (x.name() == "v") {
                m_value.resize(0); // keeps its room for the next cell
                if (!x.readText(&m_value))
                    return false;
                haveValue = true;
            } else if (x.name() == "is") {
                m_value.resize(0);
                if (!readStringItem(x, "is", &m_value))
                    return false;
                haveValue = true;
            } else if (!x.skipElement()) { // formulas and extensions: the cached value is what counts
                return false;
            }
            break;
        case XmlScanner::Text:
            break;
        default:
            return false;
        }
    }
    if (!haveValue)
        return true;
    switch (kind) {
    case Kind::Shared: {
        // Fast path for up to 9 digits; longer or odd text goes through toInt. Any failure gives
        // -1, which sharedTextIfAny turns into 0.
        qint64 i = plainDigits(m_value, 9);
        if (i < 0) {
            bool ok = false;
            i = QString::fromUtf8(m_value).toInt(&ok);
            if (!ok)
                i = -1;
        }
        *text = cells->sharedTextIfAny(i);
        return true;
    }
    case Kind::Boolean: {
        const bool yes = m_value.trimmed() == "1";
        // TRUE and FALSE are added to the sheet's pool at most once each and reused. readCells
        // resets both numbers because every sheet starts a new pool.
        quint32 &known = yes ? m_trueText : m_falseText;
        if (!known)
            known = cells->addText(yes ? u"TRUE" : u"FALSE");
        *text = known;
        return true;
    }
    case Kind::Text:
        // An empty value keeps text 0. Bytes that are not UTF-8 fail the cell, and so the sheet,
        // as damaged.
        return m_value.isEmpty() || cells->addUtf8Text(m_value, text);
    case Kind::Number:
        // Whole numbers below 10^15 read as their own digits (without leading zeros).
        if (!m_dateStyles.contains(style) && plainDigits(m_value, 15) >= 0
            && (m_value.size() == 1 || m_value.front() != '0'))
            return cells->addUtf8Text(m_value, text);
        [[fallthrough]];
    case Kind::Date: {
        const QString shown = numberText(QString::fromUtf8(m_value), kind == Kind::Date, style);
        if (!shown.isEmpty())
            *text = cells->addText(shown);
        return true;
    }
    }
    return true;
}

bool XlsxReader::readCells(int index, SheetCells *cells, QString *error)
{
    *cells = SheetCells(m_sharedStrings);
    Part part;
    QString refused;
    if (index < 0 || index >= m_sheetParts.size() || !openPart(m_sheetParts.at(index), &part, &refused)) {
        if (error)
            *error = refused.isEmpty() ? QStringLiteral("无法读取工作表！") : refused;
        return false;
    }
    const QString sheet = m_sheetNames.at(index);
    auto fail = [&](const QString &why) {
        *cells = SheetCells();
        if (error)
            *error = why;
        return false;
    };
    const QString damaged = QStringLiteral("工作表“%1”已损坏，无法读取！").arg(sheet);
    // A cell takes a score of bytes of the sheet at the least.
    cells->reserveCells(qint64(part.size() / 16));
    // Known numbers from an earlier sheet would name texts of a pool that is now gone.
    m_trueText = m_falseText = 0;
    XmlScanner x(part.source());
    int row = -1, col = -1;
    for (;;) {
        const XmlScanner::Token token = x.next();
        if (token == XmlScanner::End)
            break;
        if (token == XmlScanner::Invalid)
            return fail(x.sourceFailed() ? QStringLiteral("无法读取工作表！") : damaged);
        if (token != XmlScanner::StartElement)
            continue;
        if (x.name() == "row") {
            const QString attr = QString::fromUtf8(x.attribute("r"));
            bool ok = false;
            const qlonglong n = attr.toLongLong(&ok);
            const bool digits =
                !attr.isEmpty() && std::all_of(attr.begin(), attr.end(), [](QChar ch) { return ch.isDigit(); });
            // Row text too long for toLongLong but made only of digits is also out of range.
            if ((ok && n > WorkbookReaders::kMaxRows) || (!ok && digits))
                return fail(outOfRangeText(sheet, attr));
            // Worked example: r="12" gives row 11. A missing, zero or non-numeric r goes on from
            // the previous row.
            row = ok && n > 0 ? int(n - 1) : row + 1;
            // The column is reset, so a first cell without a reference lands in column 0.
            col = -1;
            // Counting on past the last row, after r="1048576", is refused too.
            if (row >= WorkbookReaders::kMaxRows)
                return fail(outOfRangeText(sheet, QString::number(qlonglong(row) + 1)));
        } else if (x.name() == "c") {
            // The reference, widened on the stack: a cell costs no allocation for it.
            const QByteArrayView refBytes = x.attribute("r");
            char16_t wide[24];
            QString longRef;
            QStringView ref;
            // Up to 24 ASCII characters are widened in place; anything longer, or any non-ASCII
            // character, goes through a QString.
            if (refBytes.size() <= qsizetype(std::size(wide))
                && std::all_of(refBytes.begin(), refBytes.end(), [](char ch) { return uchar(ch) < 0x80; })) {
                for (qsizetype i = 0; i < refBytes.size(); ++i)
                    wide[i] = char16_t(uchar(refBytes[i]));
                ref = QStringView(wide, refBytes.size());
            } else {
                longRef = QString::fromUtf8(refBytes);
                ref = longRef;
            }
            // The default place is the current row, one column right of the previous cell.
            int cr = row, cc = col + 1;
            switch (parseCellRef(ref, &cr, &cc)) {
            case Ref::Ok:
                break;
            case Ref::OutOfRange:
                return fail(outOfRangeText(sheet, ref.toString()));
            case Ref::Malformed:
                cr = row;
                cc = col + 1;
                break;
            }
            // Also catches counting on past the last column after a cell at XFD.
            if (cc >= WorkbookReaders::kMaxColumns)
                return fail(outOfRangeText(sheet, ref.toString()));
            row = cr;
            col = cc;
            const QByteArrayView type = x.attribute("t");
            using Kind = CellKind;
            // Formula strings ("str"), errors ("e") and inline strings are kept as written. Any
            // missing or other type is read as a number.
            const Kind kind = type == "s"                                           ? Kind::Shared
                              : type == "b"                                         ? Kind::Boolean
                              : type == "str" || type == "e" || type == "inlineStr" ? Kind::Text
                              : type == "d"                                         ? Kind::Date
                                                                                    : Kind::Number;
            const QByteArrayView styleBytes = x.attribute("s");
            qint64 style = plainDigits(styleBytes, 9);
            // A missing "s" attribute makes toInt return 0, the first style.
            if (style < 0)
                style = QString::fromUtf8(styleBytes).toInt();
            quint32 text = 0;
            if (!readCellText(x, kind, int(style), cells, &text))
                return fail(x.sourceFailed() ? QStringLiteral("无法读取工作表！") : damaged);
            // A cell met before any row, and without a usable reference, is read but dropped
            // because its row is still -1.
            if (cr < 0)
                continue;
            if (text)
                cells->addCell(cr, cc, text);
        }
    }
    // finish() may refuse a range larger than kMaxLaidOutCells allows.
    return cells->finish(sheet, error);
}
