/*
 * Keeps a sheet's non-empty cells compactly and answers reads by row and column. A reader gets
 * text numbers from addText, addUtf8Text or sharedTextIfAny, calls addCell for each cell in any
 * order, then calls finish() once. finish() sorts and deduplicates when needed, shifts every place
 * to the used range, and builds a per-row index into one flat cell list. After that, text(), row()
 * and toRows() read cells in place, and corrections from setText are looked up first in a hash.
 * Text numbers 1 up to the shared pool's size name shared strings, higher numbers name the sheet's
 * own texts, and 0 is empty.
 */
#include "platform/office/SheetCells.h"

#include "platform/office/WorkbookReader.h"

#include <algorithm>

namespace {
// Packs a place into one hash key, the row in the high 32 bits and the column in the low 32;
// rowLength() splits it the same way.
quint64 place(int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); }
} // namespace

SheetCells::SheetCells() : SheetCells(std::shared_ptr<const StringPool>()) {}

SheetCells::SheetCells(std::shared_ptr<const StringPool> shared) : m_shared(std::move(shared))
{
    // Own text 0 is the empty text, so real own texts start at 1. With S shared strings, own text
    // k gets the overall number S + k, and the overall number 0 stays free for "empty".
    m_own.add(QStringView());
}

QStringView SheetCells::view(quint32 text) const
{
    if (text == 0)
        return {};
    // Worked example with 3 shared strings: number 2 is shared index 1, and number 5 is own text 5
    // - 3 = 2.
    const quint32 shared = m_shared ? m_shared->size() : 0;
    return text <= shared ? m_shared->at(text - 1) : m_own.at(text - shared);
}

// The number depends on the shared pool's size when it is given, matching how view() splits
// numbers.
quint32 SheetCells::addText(QStringView text) { return (m_shared ? m_shared->size() : 0) + m_own.add(text); }

bool SheetCells::addUtf8Text(QByteArrayView utf8, quint32 *text)
{
    quint32 id = 0;
    if (!m_own.addUtf8(utf8, &id))
        return false;
    *text = (m_shared ? m_shared->size() : 0) + id;
    return true;
}

quint32 SheetCells::sharedTextIfAny(qint64 index) const
{
    // A negative index (a value that did not parse), one past the pool, or one naming an empty
    // string all give 0, and readers add no cell for 0.
    if (!m_shared || index < 0 || index >= m_shared->size() || m_shared->at(quint32(index)).isEmpty())
        return 0;
    return sharedText(quint32(index));
}

void SheetCells::reserveCells(qint64 count)
{
    // Room that is never written takes no memory; growing the list while reading would hold it twice.
    m_cells.reserve(size_t(qBound<qint64>(0, count, qint64(64) * 1024 * 1024)));
}

void SheetCells::addCell(int row, int column, quint32 text)
{
    // A new run starts whenever the row differs from the previous cell's row. Cells of one row
    // read together share a run, and a run records only where its cells begin.
    if (m_runs.empty() || m_runs.back().row != row) {
        // Rows read so far come in rising order: a lower one is out of order (or one met again).
        if (!m_runs.empty() && row < m_runs.back().row)
            m_ordered = false;
        m_runs.push_back({row, quint32(m_cells.size())});
    } else if (m_cells.back().column >= quint32(column)) {
        m_ordered = false;
    }
    m_cells.push_back({quint32(column), text});
}

bool SheetCells::finish(const QString &sheet, QString *error)
{
    m_rows.clear();
    m_width = 0;
    // An empty sheet ends with no rows and width 0.
    if (m_cells.empty()) {
        m_runs.clear();
        return true;
    }
    if (!m_ordered) {
        // Rows or cells out of order, or one place named twice: sorted by place, the last one read kept.
        struct Placed
        {
            int row;
            quint32 column;
            quint32 text;
        };
        std::vector<Placed> all;
        all.reserve(m_cells.size());
        for (size_t r = 0; r < m_runs.size(); ++r) {
            const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_cells.size();
            for (size_t i = m_runs[r].start; i < end; ++i)
                all.push_back({m_runs[r].row, m_cells[i].column, m_cells[i].text});
        }
        // stable_sort keeps read order among equal places, so in each group of duplicates the last
        // element is the one read last, and the loop below keeps only that one.
        std::stable_sort(all.begin(), all.end(), [](const Placed &a, const Placed &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        m_cells.clear();
        m_runs.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            if (i + 1 < all.size() && all[i + 1].row == all[i].row && all[i + 1].column == all[i].column)
                continue; // read again further on
            if (m_runs.empty() || m_runs.back().row != all[i].row)
                m_runs.push_back({all[i].row, quint32(m_cells.size())});
            m_cells.push_back({all[i].column, all[i].text});
        }
        m_ordered = true;
    }
    // Runs are now in rising row order and each run's cells in rising column order, so each run's
    // first and last cells bound the columns.
    const int firstRow = m_runs.front().row, lastRow = m_runs.back().row;
    quint32 firstColumn = UINT32_MAX, lastColumn = 0;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_cells.size();
        firstColumn = qMin(firstColumn, m_cells[m_runs[r].start].column);
        lastColumn = qMax(lastColumn, m_cells[end - 1].column);
    }
    // Example: rows 2 to 4 and columns 1 to 3 give height 3 and width 3, which is 9 cells, far
    // under the limit, so the rows are laid out full.
    const qint64 height = qint64(lastRow) - firstRow + 1;
    const qint64 width = qint64(lastColumn) - firstColumn + 1;
    // Full rows while the range is of a usual size; else each row only as far as its last cell, and
    // refused when even that is more than a reader takes.
    m_fullRows = height * width <= WorkbookReaders::kMaxLaidOutCells;
    if (!m_fullRows) {
        // Example: rows 0 to 9 with cells only at columns 0 and 5,000,000 of row 9 need 10 lists
        // plus 5,000,001 places, which is refused.
        qint64 needed = height; // a list per row
        for (size_t r = 0; r < m_runs.size(); ++r) {
            const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_cells.size();
            needed += m_cells[end - 1].column - firstColumn + 1;
        }
        if (needed > WorkbookReaders::kMaxLaidOutCells) {
            if (error)
                *error = QStringLiteral("工作表“%1”的数据过多（%2行×%3列），无法读取！请删除多余的行和列后再试。")
                             .arg(sheet)
                             .arg(height)
                             .arg(width);
            m_cells = {};
            m_runs = {};
            return false;
        }
    }
    m_firstRow = firstRow;
    m_firstColumn = int(firstColumn);
    m_width = int(width);
    // Rows with no cells keep count 0, which find() takes as an empty row.
    m_rows.assign(size_t(height), Row{0, 0});
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_cells.size();
        m_rows[size_t(m_runs[r].row - firstRow)] = {m_runs[r].start, quint32(end - m_runs[r].start)};
    }
    // Columns become relative to the first column, so find() can index from 0.
    for (Cell &c : m_cells)
        c.column -= firstColumn;
    m_runs = {};
    return true;
}

const SheetCells::Cell *SheetCells::find(int row, int column) const
{
    // The row must lie in 0 to rowCount()-1, which text() checks. When a row is full from column
    // 0, each cell sits at its own index; otherwise the row's sorted columns are binary-searched.
    const Row &r = m_rows[size_t(row)];
    if (r.count == 0)
        return nullptr;
    const Cell *first = m_cells.data() + r.start;
    const Cell *last = first + r.count;
    // A full row holds its cell at its column's place.
    if (quint32(column) < r.count && first[column].column == quint32(column))
        return first + column;
    const Cell *at =
        std::lower_bound(first, last, quint32(column), [](const Cell &c, quint32 col) { return c.column < col; });
    return at != last && at->column == quint32(column) ? at : nullptr;
}

QStringView SheetCells::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_width)
        return {};
    // Corrections win over cells read. An emptied cell maps to 0, which view() turns into empty
    // text and so hides the cell read.
    if (!m_corrections.isEmpty()) {
        const auto it = m_corrections.constFind(place(row, column));
        if (it != m_corrections.cend())
            return view(it.value());
    }
    const Cell *c = find(row, column);
    return c ? view(c->text) : QStringView();
}

int SheetCells::rowLength(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const Row &r = m_rows[size_t(row)];
    int length = r.count ? int(m_cells[r.start + r.count - 1].column) + 1 : 0;
    // Every correction is scanned. Only non-empty ones in this row can make the row longer.
    for (auto it = m_corrections.cbegin(); it != m_corrections.cend(); ++it) {
        if (int(it.key() >> 32) == row && it.value() != 0)
            length = qMax(length, int(quint32(it.key())) + 1);
    }
    return length;
}

void SheetCells::setText(int row, int column, QStringView text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_width)
        return;
    // An empty text is stored as 0 rather than skipped, so it still overrides a cell read.
    m_corrections.insert(place(row, column), text.isEmpty() ? 0 : addText(text));
}

QStringList SheetCells::row(int row) const
{
    // Full rows all get the range's width; otherwise a row stops at its last non-empty cell,
    // corrections included.
    const int n = m_fullRows ? m_width : rowLength(row);
    QStringList list;
    list.reserve(n);
    for (int c = 0; c < n; ++c)
        list.append(text(row, c).toString());
    return list;
}

QList<QStringList> SheetCells::toRows() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows.append(row(r));
    return rows;
}
