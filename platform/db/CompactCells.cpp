#include "platform/db/CompactCells.h"

#include "platform/db/DataSetError.h"
#include "platform/db/DataSetRowReader.h"

#include <QHashFunctions>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {
// A cell: its kind in the top three bits, below them the value itself (a small whole number, a real
// number that is a small whole one) or where it lies (a text's length in a text buffer, an index in the
// wide values or in the other values).
enum Kind : quint32 { Null, Small, Whole, Real, SmallReal, Text, EmptyText, Other };
constexpr int kKindShift = 29;
constexpr quint32 kPayload = (1u << kKindShift) - 1;
constexpr qint64 kSmallBias = qint64(1) << (kKindShift - 1); // small numbers: -2^28 .. 2^28 - 1
constexpr quint32 kLaterText = 1u << (kKindShift - 1);       // a text in the buffer of texts put in later
constexpr quint32 kTextPlaces = kLaterText - 1;

constexpr quint32 cellOfKind(quint32 kind, quint32 payload) { return (kind << kKindShift) | payload; }
constexpr quint32 kindOf(quint32 cell) { return cell >> kKindShift; }
constexpr quint32 payloadOf(quint32 cell) { return cell & kPayload; }

// A text's length before it: one unit below 0x8000, else two with the top bit of the first set.
constexpr qsizetype kShortLength = 0x8000;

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

// Where the next value goes must fit in a cell; a result with more than 256 million characters of text
// cannot be held this way.
quint32 placeOf(qsizetype at, quint32 limit = kPayload)
{
    if (at < 0 || at > qsizetype(limit))
        throw DataSetError(QStringLiteral("查询结果太大，无法全部读入内存，请缩小查询范围。"));
    return quint32(at);
}

// The texts met in one column while rows are read. A text that comes again down the column (a unit, a
// payment method, a category) points to where it was kept the first time; a column whose texts hardly
// repeat stops being looked at. Every text of such a column is looked up, so the table is a flat one of
// its own: no node, no allocation and no division a look-up.
class SharedTexts
{
public:
    // The cell of a text met before, 0 when it is new (0 is a NULL cell, never a text's).
    quint32 find(std::string_view utf8)
    {
        if (m_off)
            return 0;
        if (m_slots.empty())
            m_slots.resize(kSlots);
        ++m_lookups;
        const quint64 hash = qHashBits(utf8.data(), utf8.size());
        for (size_t i = size_t(hash) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.cell == 0) {
                m_free = i;
                m_freeHash = quint32(hash >> 32);
                return 0;
            }
            if (slot.hash == quint32(hash >> 32) && slot.size == utf8.size()
                && std::memcmp(m_bytes.data() + slot.at, utf8.data(), utf8.size()) == 0) {
                ++m_hits;
                return slot.cell;
            }
        }
    }
    // Keeps the text the last find() did not know.
    void keep(std::string_view utf8, quint32 cell)
    {
        if (m_off)
            return;
        if (m_kept < kKept && m_bytes.size() + utf8.size() <= kMaxBytes) {
            m_slots[m_free] = {m_freeHash, cell, quint32(m_bytes.size()), quint32(utf8.size())};
            m_bytes.append(utf8);
            ++m_kept;
        }
        if (m_lookups >= kTrial && m_hits * 2 < m_lookups) {
            m_off = true;
            m_slots = {};
            m_bytes = {};
        }
    }

private:
    static constexpr size_t kKept = 256;
    static constexpr size_t kSlots = 2 * kKept; // at most half full: a look-up ends soon on a free slot
    static constexpr size_t kMaxBytes = size_t(1) << 24;
    static constexpr int kTrial = 512;
    struct Slot
    {
        quint32 hash = 0; // the top half of the text's hash
        quint32 cell = 0; // 0: free
        quint32 at = 0;   // the text's bytes in m_bytes
        quint32 size = 0;
    };
    std::vector<Slot> m_slots;
    std::string m_bytes;
    size_t m_free = 0;
    quint32 m_freeHash = 0;
    size_t m_kept = 0;
    int m_lookups = 0, m_hits = 0;
    bool m_off = false;
};
} // namespace

void CompactCells::reset(int columns)
{
    m_columns = columns;
    m_rows = 0;
    m_cells.clear();
    m_wide.clear();
    m_text.clear();
    m_later.clear();
    m_squeezed = false;
    m_others.clear();
}

int CompactCells::appendRow()
{
    static_assert(cellOfKind(Null, 0) == 0, "a new cell is NULL");
    m_cells.resize(m_cells.size() + m_columns);
    return m_rows++;
}

int CompactCells::appendRowUnset()
{
    m_cells.resize(m_cells.size() + m_columns, false);
    return m_rows++;
}

template <typename Write> quint32 CompactCells::putText(qsizetype room, Write write)
{
    GrowingBlock<char16_t> &buffer = m_squeezed ? m_later : m_text;
    const qsizetype at = buffer.size();
    const quint32 place = placeOf(at, kTextPlaces);
    buffer.resize(at + 2 + room, false);
    QChar *start = reinterpret_cast<QChar *>(buffer.data()) + at + 1;
    const qsizetype size = write(start);
    // Nothing written (a text that was only a byte order mark): an empty text, so that a text cell is
    // never empty.
    if (size == 0) {
        buffer.resize(at);
        return cellOfKind(EmptyText, 0);
    }
    // One unit for the length of a short text; a long one moves up to make room for a second.
    if (size < kShortLength) {
        start[-1] = QChar(char16_t(size));
        buffer.resize(at + 1 + size);
    } else {
        std::memmove(start + 1, start, size_t(size) * sizeof(QChar));
        start[-1] = QChar(char16_t(0x8000 | (size >> 16)));
        start[0] = QChar(char16_t(size & 0xffff));
        buffer.resize(at + 2 + size);
    }
    return cellOfKind(Text, place | (m_squeezed ? kLaterText : 0));
}

quint32 CompactCells::addText(QStringView text)
{
    if (text.isEmpty())
        return cellOfKind(EmptyText, 0);
    return putText(text.size(), [text](QChar *to) {
        std::memcpy(to, text.data(), size_t(text.size()) * sizeof(QChar));
        return text.size();
    });
}

quint32 CompactCells::addWhole(qint64 whole)
{
    if (whole >= -kSmallBias && whole < kSmallBias)
        return cellOfKind(Small, quint32(whole + kSmallBias));
    return addWide(Whole, quint64(whole));
}

quint32 CompactCells::addReal(double real)
{
    // A real number that is a small whole number (a quantity, a price in whole yuan) needs no more; -0.0
    // and anything that would not come back the same bit for bit goes to the wide values.
    if (real >= double(-kSmallBias) && real < double(kSmallBias)) {
        const qint64 whole = qint64(real);
        if (bitsOf(double(whole)) == bitsOf(real))
            return cellOfKind(SmallReal, quint32(whole + kSmallBias));
    }
    return addWide(Real, bitsOf(real));
}

quint32 CompactCells::addWide(quint32 kind, quint64 bits)
{
    const quint32 at = placeOf(qsizetype(m_wide.size()));
    m_wide.append(bits);
    return cellOfKind(kind, at);
}

int CompactCells::appendRows(QSqlQuery &query, QSqlError *error)
{
    const int first = m_rows;
    std::vector<SharedTexts> shared(static_cast<size_t>(m_columns));
    // Each text is decoded on its own, as QString::fromUtf8 decodes it: nothing carries over from one to the next
    // and a byte order mark at the start is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const bool direct = DataSetRowReader::readCells(
        query, m_columns,
        [&](const DataSetRowReader::Cell *row) {
            // Every cell of the row is written below, so it is not cleared first.
            const int added = appendRowUnset();
            quint32 *cells = m_cells.data() + cellOf(added, 0);
            for (int column = 0; column < m_columns; ++column) {
                const DataSetRowReader::Cell &c = row[column];
                quint32 &cell = cells[column];
                using CellKind = DataSetRowReader::Cell::Kind;
                switch (c.kind) {
                case CellKind::Null:
                    cell = cellOfKind(Null, 0);
                    break;
                case CellKind::Whole:
                    cell = addWhole(c.whole);
                    break;
                case CellKind::Real:
                    cell = addReal(c.real);
                    break;
                case CellKind::Blob:
                    cell = cellOfKind(Null, 0);
                    setValue(added, column, QVariant(QByteArray(c.data, c.size)));
                    break;
                case CellKind::Text: {
                    const std::string_view bytes(c.data, size_t(c.size));
                    if (bytes.empty()) {
                        cell = cellOfKind(EmptyText, 0);
                        break;
                    }
                    SharedTexts &seen = shared[size_t(column)];
                    if (const quint32 known = seen.find(bytes)) {
                        cell = known;
                        break;
                    }
                    // A broken text is decoded as QString::fromUtf8 does, a replacement for what is broken.
                    if (!QByteArrayView(c.data, c.size).isValidUtf8()) {
                        cell = addText(QString::fromUtf8(c.data, c.size));
                        seen.keep(bytes, cell);
                        break;
                    }
                    // Decoded straight into the buffer (never more UTF-16 units than UTF-8 bytes).
                    cell = putText(c.size, [&utf8, &c](QChar *to) {
                        return utf8.appendToBuffer(to, QByteArrayView(c.data, c.size)) - to;
                    });
                    seen.keep(bytes, cell);
                    break;
                }
                }
            }
        },
        error);
    if (!direct) {
        DataSetRowReader::read(
            query, m_columns,
            [this](QList<QVariant> &&values) {
                const int added = appendRow();
                for (int c = 0; c < m_columns; ++c)
                    setValue(added, c, values.at(c));
            },
            error);
    }
    return first;
}

bool CompactCells::holds(quint32 cell, const QVariant &v) const
{
    const quint32 kind = kindOf(cell);
    if (v.isNull())
        return kind == Null && v.typeId() == QMetaType::QString;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        if (kind == Small)
            return qint64(payloadOf(cell)) - kSmallBias == v.toLongLong();
        return kind == Whole && qint64(m_wide.at(payloadOf(cell))) == v.toLongLong();
    case QMetaType::Double:
        // Bit for bit: -0.0 is not 0.0.
        if (kind == SmallReal)
            return bitsOf(double(qint64(payloadOf(cell)) - kSmallBias)) == bitsOf(v.toDouble());
        return kind == Real && m_wide.at(payloadOf(cell)) == bitsOf(v.toDouble());
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(v.constData());
        if (text.isNull())
            return false;
        if (text.isEmpty())
            return kind == EmptyText;
        return kind == Text && textOf(cell) == text;
    }
    default:
        return false;
    }
}

void CompactCells::setValue(int row, int column, const QVariant &v)
{
    // A row read again as it was leaves the lists as they are.
    if (holds(m_cells.at(cellOf(row, column)), v))
        return;
    quint32 cell = 0;
    bool kept = false;
    // Only what comes back the same is kept in a cell of its own; anything else is kept as it came.
    if (v.isNull()) {
        kept = v.typeId() == QMetaType::QString;
        cell = cellOfKind(Null, 0);
    } else {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            cell = addWhole(v.toLongLong());
            kept = true;
            break;
        case QMetaType::Double:
            cell = addReal(v.toDouble());
            kept = true;
            break;
        case QMetaType::QString:
            // A null text in a value that is not NULL is kept as it came: as a text it would come back
            // empty.
            if (static_cast<const QString *>(v.constData())->isNull())
                break;
            cell = addText(*static_cast<const QString *>(v.constData()));
            kept = true;
            break;
        default:
            break;
        }
    }
    if (!kept) {
        cell = cellOfKind(Other, placeOf(m_others.size()));
        m_others << v;
    }
    m_cells[cellOf(row, column)] = cell;
}

void CompactCells::keepRows(const QList<int> &rows)
{
    CompactCells kept;
    kept.reset(m_columns);
    kept.m_cells.reserve(qsizetype(rows.size()) * m_columns);
    std::unordered_map<quint32, quint32> texts; // a text's cell here, its cell there
    for (const int row : rows) {
        const int to = kept.appendRow();
        for (int c = 0; c < m_columns; ++c) {
            const quint32 cell = m_cells.at(cellOf(row, c));
            quint32 copy = cell; // NULL, a small number and empty text lie in the cell itself
            switch (kindOf(cell)) {
            case Whole:
            case Real:
                copy = kept.addWide(kindOf(cell), m_wide.at(payloadOf(cell)));
                break;
            case Text: {
                const auto [at, added] = texts.try_emplace(cell, 0);
                if (added)
                    at->second = kept.addText(textOf(cell));
                copy = at->second;
                break;
            }
            case Other:
                copy = cellOfKind(Other, placeOf(kept.m_others.size()));
                kept.m_others << m_others.at(payloadOf(cell));
                break;
            default:
                break;
            }
            kept.m_cells[kept.cellOf(to, c)] = copy;
        }
    }
    kept.squeeze();
    *this = std::move(kept);
}

void CompactCells::squeeze()
{
    // What was grown by doubling is given back: read rows stay as long as their holder.
    m_cells.squeeze();
    m_wide.squeeze();
    m_text.squeeze();
    m_squeezed = true;
}

QStringView CompactCells::textOf(quint32 cell) const
{
    const quint32 place = payloadOf(cell);
    const QChar *at =
        reinterpret_cast<const QChar *>((place & kLaterText ? m_later : m_text).constData()) + (place & kTextPlaces);
    const char16_t first = at->unicode();
    if (first < kShortLength)
        return QStringView(at + 1, qsizetype(first));
    return QStringView(at + 2, (qsizetype(first & 0x7fff) << 16) | qsizetype(at[1].unicode()));
}

QVariant CompactCells::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const quint32 cell = m_cells.at(cellOf(row, column));
    switch (kindOf(cell)) {
    case Null:
        return QVariant(QMetaType::fromType<QString>());
    case Small:
        return QVariant(qlonglong(qint64(payloadOf(cell)) - kSmallBias));
    case Whole:
        return QVariant(qlonglong(m_wide.at(payloadOf(cell))));
    case Real:
        return QVariant(realOf(m_wide.at(payloadOf(cell))));
    case SmallReal:
        return QVariant(double(qint64(payloadOf(cell)) - kSmallBias));
    case Text:
        return QVariant(textOf(cell).toString());
    case EmptyText:
        return QVariant(QString(QLatin1StringView(""))); // empty, not NULL
    case Other:
        return m_others.value(qsizetype(payloadOf(cell)));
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
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return false;
    const quint32 kind = kindOf(m_cells.at(cellOf(row, column)));
    return kind == Text || kind == EmptyText;
}

int CompactCells::textRun(int column, int from) const
{
    if (column < 0 || column >= m_columns || from < 0)
        return 0;
    // A text cell never holds an empty text (that is a kind of its own): the kinds alone tell.
    int row = from;
    while (row < m_rows && kindOf(m_cells.at(cellOf(row, column))) == Text)
        ++row;
    return row - from;
}

QStringView CompactCells::text(int row, int column) const
{
    if (!isText(row, column))
        return {};
    const quint32 cell = m_cells.at(cellOf(row, column));
    if (kindOf(cell) == EmptyText)
        return QStringView(u"", 0);
    return textOf(cell);
}
