#include "platform/db/CompactCells.h"

#include "platform/db/DataSetRowReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {
quint64 bitsOf(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double realOf(quint64 b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

quint64 textCell(qsizetype start, qsizetype size) { return (quint64(start) << 32) | quint64(quint32(size)); }

struct Utf8Hash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The texts met in one column while rows are read. A text that comes again down the column (a unit, a
// payment method, a category) points to where it was kept the first time; a column whose texts hardly
// repeat stops being looked at.
class SharedTexts
{
public:
    // The cell of a text met before, 0 when it is new (no text cell is 0: it would be empty text, which
    // is never looked up).
    quint64 find(std::string_view utf8)
    {
        if (m_off)
            return 0;
        ++m_lookups;
        if (const auto it = m_seen.find(utf8); it != m_seen.end()) {
            ++m_hits;
            return it->second;
        }
        return 0;
    }
    void keep(std::string_view utf8, quint64 cell)
    {
        if (m_off)
            return;
        if (m_seen.size() < kKept)
            m_seen.emplace(std::string(utf8), cell);
        if (m_lookups >= kTrial && m_hits * 2 < m_lookups) {
            m_off = true;
            m_seen.clear();
        }
    }

private:
    static constexpr size_t kKept = 256;
    static constexpr int kTrial = 512;
    std::unordered_map<std::string, quint64, Utf8Hash, std::equal_to<>> m_seen;
    int m_lookups = 0, m_hits = 0;
    bool m_off = false;
};
} // namespace

void CompactCells::reset(int columns)
{
    m_columns = columns;
    m_rows = 0;
    m_cells = {};
    m_kinds = {};
    m_text = QString();
    m_later = QString();
    m_squeezed = false;
    m_others.clear();
}

int CompactCells::appendRow()
{
    m_cells.resize(m_cells.size() + size_t(m_columns));
    m_kinds.resize(m_kinds.size() + size_t(m_columns), Kind::Null);
    return m_rows++;
}

quint64 CompactCells::addText(QStringView text)
{
    QString &buffer = m_squeezed ? m_later : m_text;
    const quint64 start = quint64(buffer.size()) | (m_squeezed ? kLater : 0);
    buffer.append(text);
    return textCell(qsizetype(start), text.size());
}

int CompactCells::appendRows(QSqlQuery &query, QSqlError *error)
{
    const int first = m_rows;
    std::vector<SharedTexts> shared(static_cast<size_t>(m_columns));
    // Each text is decoded on its own, as QString::fromUtf8 decodes it: nothing carries over from one to the next
    // and a byte order mark at the start is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int row = -1;
    const bool direct = DataSetRowReader::readCells(
        query, m_columns,
        [&](int column, const DataSetRowReader::Cell &c) {
            if (column == 0)
                row = appendRow();
            const qsizetype cell = cellOf(row, column);
            using CellKind = DataSetRowReader::Cell::Kind;
            switch (c.kind) {
            case CellKind::Null:
                m_kinds[cell] = Kind::Null;
                break;
            case CellKind::Whole:
                m_cells[cell] = quint64(c.whole);
                m_kinds[cell] = Kind::Whole;
                break;
            case CellKind::Real:
                m_cells[cell] = bitsOf(c.real);
                m_kinds[cell] = Kind::Real;
                break;
            case CellKind::Blob:
                setValue(row, column, QVariant(QByteArray(c.data, c.size)));
                break;
            case CellKind::Text: {
                m_kinds[cell] = Kind::Text;
                const std::string_view bytes(c.data, size_t(c.size));
                if (bytes.empty()) {
                    m_cells[cell] = 0;
                    break;
                }
                SharedTexts &seen = shared[size_t(column)];
                if (const quint64 known = seen.find(bytes)) {
                    m_cells[cell] = known;
                    break;
                }
                // A broken text is decoded as QString::fromUtf8 does, a replacement for what is broken.
                if (!QByteArrayView(c.data, c.size).isValidUtf8()) {
                    m_cells[cell] = addText(QString::fromUtf8(c.data, c.size));
                    seen.keep(bytes, m_cells[cell]);
                    break;
                }
                // Straight into the buffer: never more UTF-16 units than UTF-8 bytes.
                QString &buffer = m_squeezed ? m_later : m_text;
                const qsizetype at = buffer.size();
                buffer.resize(at + c.size);
                QChar *end = utf8.appendToBuffer(buffer.data() + at, QByteArrayView(c.data, c.size));
                const qsizetype size = end - (buffer.constData() + at);
                buffer.truncate(at + size);
                m_cells[cell] = textCell(at | qsizetype(m_squeezed ? kLater : 0), size);
                seen.keep(bytes, m_cells[cell]);
                break;
            }
            }
        },
        error);
    if (!direct) {
        while (query.next()) {
            row = appendRow();
            for (int c = 0; c < m_columns; ++c)
                setValue(row, c, query.value(c));
        }
        if (error)
            *error = query.lastError();
    }
    return first;
}

void CompactCells::setValue(int row, int column, const QVariant &v)
{
    const qsizetype cell = cellOf(row, column);
    Kind kind = Kind::Other;
    quint64 bits = 0;
    // Only what comes back the same is kept in a cell of its own; anything else is kept as it came.
    if (v.isNull()) {
        if (v.typeId() == QMetaType::QString)
            kind = Kind::Null;
    } else {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            kind = Kind::Whole;
            bits = quint64(v.toLongLong());
            break;
        case QMetaType::Double:
            kind = Kind::Real;
            bits = bitsOf(v.toDouble());
            break;
        case QMetaType::QString:
            kind = Kind::Text;
            bits = addText(*static_cast<const QString *>(v.constData()));
            break;
        default:
            break;
        }
    }
    if (kind == Kind::Other) {
        bits = quint64(m_others.size());
        m_others << v;
    }
    m_cells[cell] = bits;
    m_kinds[cell] = kind;
}

void CompactCells::squeeze()
{
    // What was grown by doubling is given back: read rows stay as long as their holder.
    m_cells.shrink_to_fit();
    m_kinds.shrink_to_fit();
    m_text.squeeze();
    m_squeezed = true;
}

QVariant CompactCells::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const qsizetype cell = cellOf(row, column);
    const quint64 bits = m_cells[cell];
    switch (m_kinds[cell]) {
    case Kind::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Kind::Whole:
        return QVariant(qlonglong(bits));
    case Kind::Real:
        return QVariant(realOf(bits));
    case Kind::Text:
        if ((bits & 0xffffffffu) == 0)
            return QVariant(QString(QLatin1StringView(""))); // empty, not NULL
        return QVariant(text(row, column).toString());
    case Kind::Other:
        return m_others.value(qsizetype(bits));
    }
    return {};
}

QList<QVariant> CompactCells::values(int row) const
{
    QList<QVariant> out;
    out.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        out << value(row, c);
    return out;
}

bool CompactCells::isText(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns && m_kinds[cellOf(row, column)] == Kind::Text;
}

QStringView CompactCells::text(int row, int column) const
{
    if (!isText(row, column))
        return {};
    const quint64 bits = m_cells[cellOf(row, column)];
    const quint64 start = bits >> 32;
    const qsizetype size = qsizetype(bits & 0xffffffffu);
    if (size == 0)
        return QStringView(u"", 0);
    return QStringView(start & kLater ? m_later : m_text).sliced(qsizetype(start & ~kLater), size);
}
