#pragma once
#include "platform/office/StringPool.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// A sheet's used range (from its first non-empty row and column to its last) kept compactly: each
// non-empty cell is its column and the number of its text in a string pool; the workbook's shared
// strings are one pool that every sheet of it refers to, so a text repeated down a column is held once.
// Cells are read in place, without building a string list per row. Corrections are kept beside the
// cells read; the cells themselves never change.
class SheetCells
{
public:
    SheetCells();
    // Cells whose texts may be numbers of `shared` (the workbook's shared strings) as well as their own.
    explicit SheetCells(std::shared_ptr<const StringPool> shared);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_width; }
    // The text of a cell of the used range (row and column from 0); empty for an empty cell or one
    // outside the range.
    QStringView text(int row, int column) const;
    // Cells up to the row's last non-empty one.
    int rowLength(int row) const;
    // Puts a correction into a cell inside the used range (an empty text empties it).
    void setText(int row, int column, QStringView text);
    // The rows as lists, laid out as WorkbookReader::readSheet describes.
    QList<QStringList> toRows() const;
    QStringList row(int row) const;

    // --- reading a sheet: cells in any order, then finish() --------------------------------------------
    // The number of a shared string as a cell's text.
    static constexpr quint32 sharedText(quint32 index) { return index + 1; }
    // Adds a text of the sheet's own (a number, an inline string); returns its number for addCell().
    quint32 addText(QStringView text);
    // The same from UTF-8; false when the bytes are not UTF-8.
    bool addUtf8Text(QByteArrayView utf8, quint32 *text);
    // A shared string's number when the workbook has that string and it is not empty, else 0.
    quint32 sharedTextIfAny(qint64 index) const;
    bool isEmptyText(quint32 text) const { return text == 0 || view(text).isEmpty(); }
    // Room for about `count` cells, when the size of the sheet tells it.
    void reserveCells(qint64 count);
    // A non-empty cell of the sheet (row and column from 0 in the sheet); a later one in the same place
    // replaces an earlier one.
    void addCell(int row, int column, quint32 text);
    // Lays the cells out as the used range. False with `error` set when the range would need more room
    // than a reader allows (WorkbookReaders::kMaxLaidOutCells cells, counted as readSheet describes);
    // the cells are then dropped.
    bool finish(const QString &sheet, QString *error);

private:
    struct Cell
    {
        quint32 column;
        quint32 text;
    };
    struct Row
    {
        quint32 start;
        quint32 count;
    };
    struct Run // cells of one sheet row as they were read
    {
        int row;
        quint32 start;
    };
    QStringView view(quint32 text) const;
    const Cell *find(int row, int column) const;

    std::shared_ptr<const StringPool> m_shared;
    StringPool m_own; // number 0 is the empty text
    std::vector<Cell> m_cells;
    std::vector<Row> m_rows;
    std::vector<Run> m_runs;
    bool m_ordered = true; // cells came row after row, column after column
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_width = 0;
    bool m_fullRows = true;                // readSheet's lists are as wide as the range
    QHash<quint64, quint32> m_corrections; // (row << 32 | column) -> text
};
