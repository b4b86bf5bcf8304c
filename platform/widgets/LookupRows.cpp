/*
 * Holds or reads the records of a drop-down and keeps two lazily built indexes over their first
 * texts: m_first for exact look-ups by find(), built from a timer after the first look-up that
 * reads every record, and m_contains for the contains search, filled from record 0 up to
 * m_containsUpTo. A fill set by fillWhenNeeded runs once, the first time rowCount(), find() or
 * containing() calls prepare(). setRows() and readFrom() replace everything and drop both indexes.
 * setRow(), insertRecord() and removeRecord() keep an index where the change leaves it valid and
 * drop it otherwise, and indexWhenIdle() grows the contains index in steps between events.
 */
#include "platform/widgets/LookupRows.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <numeric>

LookupRows::LookupRows(const QStringList &titles, QObject *parent) : QAbstractTableModel(parent), m_titles(titles) {}

int LookupRows::rowCount(const QModelIndex &parent) const
{
    // A box made a drop-down over these records has had them made already; anyone else asking first
    // has them made now.
    prepare();
    return parent.isValid() ? 0 : m_count;
}

int LookupRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_titles.size()); }

QStringView LookupRows::text(int record, int column) const
{
    // An out-of-range record reads as an empty view; a view from textOf lives only as long as the
    // caller's storage.
    if (record < 0 || record >= m_count)
        return {};
    if (m_textOf)
        return m_textOf(record, column);
    const QStringList &row = m_rows.at(record);
    // A held row shorter than the titles gives an empty text for its missing columns.
    return column >= 0 && column < row.size() ? QStringView(row.at(column)) : QStringView();
}

FirstTextIndex::TextOf LookupRows::firstTexts() const
{
    return [this](int record) { return text(record, 0); };
}

QVariant LookupRows::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry text.
    if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (!m_textOf)
        return m_rows.at(index.row()).value(index.column());
    return text(index.row(), index.column()).toString();
}

QVariant LookupRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LookupRows::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QModelIndexList LookupRows::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                  Qt::MatchFlags flags) const
{
    // Only a case-sensitive exact search for one string, with one hit, from the top-left cell goes
    // through find(); any other search, say MatchStartsWith or two hits, falls back to the base
    // class's record-by-record scan.
    const bool exactText = flags == (Qt::MatchExactly | Qt::MatchCaseSensitive)
                           && (role == Qt::DisplayRole || role == Qt::EditRole) && hits == 1 && start.isValid()
                           && start.row() == 0 && start.column() == 0 && value.typeId() == QMetaType::QString;
    if (!exactText)
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const int row = find(value.toString());
    // The row is returned as its first-column index.
    return row < 0 ? QModelIndexList() : QModelIndexList{index(row, 0)};
}

void LookupRows::fillWhenNeeded(std::function<void()> fill) { m_fill = std::move(fill); }

void LookupRows::prepare() const
{
    if (!m_fill)
        return;
    // The fill is moved out and cleared before it runs, so a fill that itself calls rowCount() or
    // find() reaches prepare() again and finds nothing to run instead of recursing.
    const std::function<void()> fill = std::move(m_fill);
    m_fill = nullptr;
    fill();
}

int LookupRows::find(const QString &text) const
{
    prepare();
    if (m_indexed)
        return m_first.find(text, firstTexts());
    // The first look-up without the index asks once for it to be built later and still answers by
    // reading every record, so that look-up pays for no build.
    if (!m_indexAsked) {
        m_indexAsked = true;
        QTimer::singleShot(kIdleAfterMs, this, [this] { buildFirstIndex(); });
    }
    // The first record with an equal first text wins, as the index's answer should.
    for (int r = 0; r < m_count; ++r)
        if (this->text(r, 0) == text)
            return r;
    return -1;
}

void LookupRows::buildFirstIndex() const
{
    // Cleared first so that a later look-up can ask again; while a fill is still pending, nothing
    // is built.
    m_indexAsked = false;
    if (m_indexed || m_fill)
        return;
    m_first.build(m_count, firstTexts());
    m_indexed = true;
}

QList<int> LookupRows::containing(const QString &part) const
{
    return containing(part, 0, std::numeric_limits<int>::max(), nullptr);
}

QList<int> LookupRows::containing(const QString &part, int from, int most, int *next) const
{
    prepare();
    if (part.isEmpty()) {
        // Every record: no index needed (a box made a drop-down asks this before anything is typed).
        from = std::clamp(from, 0, m_count);
        QList<int> all(std::clamp(most, 0, m_count - from));
        std::iota(all.begin(), all.end(), from);
        if (next)
            *next = from + int(all.size());
        return all;
    }
    // The whole index is made before searching, so a key typed before idle indexing finishes
    // completes it.
    indexFirstTexts(m_count);
    return m_contains.matching(part, from, most, next);
}

void LookupRows::indexFirstTexts(int upTo) const
{
    upTo = std::min(upTo, m_count);
    if (m_containsUpTo >= upTo)
        return;
    if (m_containsUpTo == 0) {
        // Room for every record at once: grown record by record, the index would be copied over and
        // over, and the first key typed would wait for that.
        qsizetype chars = 0;
        for (int r = 0; r < m_count; ++r)
            chars += text(r, 0).size();
        m_contains.reserve(m_count, chars);
    }
    // Records join in order from m_containsUpTo, the first one not yet held.
    for (int r = m_containsUpTo; r < upTo; ++r)
        m_contains.add(text(r, 0));
    m_containsUpTo = upTo;
}

void LookupRows::forgetContainsIndex() const
{
    // The next contains search rebuilds the index from record 0.
    m_contains.clear();
    m_containsUpTo = 0;
}

void LookupRows::indexWhenIdle()
{
    // At most one idle step is waiting at a time.
    if (m_idleIndexing)
        return;
    m_idleIndexing = true;
    // The next steps follow the first as soon as the event loop has nothing else to do.
    QTimer::singleShot(m_containsUpTo == 0 ? kIdleAfterMs : 0, this, &LookupRows::indexSomeWhileIdle);
}

void LookupRows::indexSomeWhileIdle()
{
    // A step short enough that a key typed meanwhile is not kept waiting.
    constexpr int kRecordsPerStep = 8192;
    // Cleared first so that this step can schedule the next one.
    m_idleIndexing = false;
    // Records still waiting for their fill are not made for idle work, and the steps stop here.
    if (m_fill)
        return;
    // With 20000 records, the steps end at 8192, 16384 and 20000, since indexFirstTexts() caps at
    // the record count.
    indexFirstTexts(m_containsUpTo + kRecordsPerStep);
    if (m_containsUpTo < m_count)
        indexWhenIdle();
}

void LookupRows::setRows(const QList<QStringList> &rows)
{
    m_fill = nullptr;
    beginResetModel();
    m_rows = rows;
    m_textOf = nullptr;
    m_count = int(m_rows.size());
    // Both indexes are dropped: find() reads every record again until it is indexed after the next
    // look-up.
    m_indexed = false;
    forgetContainsIndex();
    endResetModel();
}

void LookupRows::readFrom(int count, TextOf textOf)
{
    m_fill = nullptr;
    beginResetModel();
    m_rows.clear();
    m_textOf = std::move(textOf);
    m_count = count;
    m_indexed = false;
    forgetContainsIndex();
    endResetModel();
}

void LookupRows::setRow(int index, const QStringList &row)
{
    if (index < 0 || index >= m_count)
        return;
    if (!m_textOf) {
        // An unchanged row emits no signal.
        if (m_rows.at(index) == row)
            return;
        // Only a changed first text touches the exact index; the other columns are not indexed.
        const bool sameFirst = m_rows.at(index).value(0) == row.value(0);
        m_rows[index] = row;
        if (!sameFirst && m_indexed)
            m_first.update(index, firstTexts());
    } else if (m_indexed) {
        m_first.update(index, firstTexts());
    }
    // holds() checks whether the contains index still has this first text for the record; if not,
    // the index is dropped and rebuilt at the next search.
    if (index < m_containsUpTo && !m_contains.holds(index, row.value(0)))
        forgetContainsIndex();
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void LookupRows::insertRecord(int index, const QStringList &row)
{
    if (index < 0 || index > m_count)
        return;
    beginInsertRows({}, index, index);
    if (!m_textOf)
        m_rows.insert(index, row);
    ++m_count;
    // Any insertion but an append shifts the numbers of later records, which both indexes key on,
    // so both are dropped.
    if (index != m_count - 1) {
        m_indexed = false;
        forgetContainsIndex();
    } else {
        if (m_indexed)
            m_first.add(index, firstTexts());
        // An index not complete yet takes the record when it gets there.
        if (m_containsUpTo == index) {
            // With 10 records all indexed, a record appended at 10 joins the index, which then
            // covers 11.
            m_contains.add(row.value(0));
            ++m_containsUpTo;
        }
    }
    endInsertRows();
}

void LookupRows::removeRecord(int index)
{
    if (index < 0 || index >= m_count)
        return;
    beginRemoveRows({}, index, index);
    if (!m_textOf)
        m_rows.removeAt(index);
    // A removal shifts the numbers of later records, so both indexes are dropped.
    --m_count;
    m_indexed = false;
    forgetContainsIndex();
    endRemoveRows();
}
