#pragma once
#include "platform/db/GrowingBlock.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

class QSqlError;
class QSqlQuery;

// Rows of values kept as the driver gives them, compactly: four bytes a cell, its kind in the top bits.
// A small whole number (also as a real number) lies in the cell itself; a larger one and any other real
// number lie in a list of eight-byte values; the texts of every cell lie in one buffer, each after its length; anything
// else (a blob) is kept as it came. A value read out is made then, so rows read from the database cost about their text
// and not an object per cell.
//
// value() gives back exactly what was put in: the same type, NULL as NULL of its type (a NULL read from
// the database is a null QString), an empty text as an empty text that is not NULL.
class CompactCells
{
public:
    // Drops every row; the rows have `columns` cells from now on.
    void reset(int columns);
    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }

    // Adds a row of NULL cells after the last; returns its number.
    int appendRow();
    // Reads the rest of the rows of an executed forward-only query (as many columns as the rows have)
    // after the rows held, straight from SQLite's cells where the driver allows it. A text that comes
    // again down a column is kept once. Returns the number of the first row added; an error while
    // stepping sets `error` (the rows read so far stay).
    int appendRows(QSqlQuery &query, QSqlError *error);
    // The same value again (a row read again as it was) keeps its cell and adds nothing.
    void setValue(int row, int column, const QVariant &v);
    // Keeps only `rows`, in that order: row i from now on is rows[i]. A text kept once stays kept once.
    void keepRows(const QList<int> &rows);
    // Gives back what the rows read since the last reset grew and did not use. Texts put in later go to
    // a buffer of their own, so that the first one, the large one, is not copied to grow again.
    void squeeze();

    QVariant value(int row, int column) const;
    QList<QVariant> values(int row) const;
    bool isText(int row, int column) const;
    // A text value where it lies, valid until the cells change; empty for any other kind of value.
    QStringView text(int row, int column) const;
    // How many rows from `from` on hold a text that is not empty in `column`, up to the first that does not.
    int textRun(int column, int from = 0) const;

private:
    qsizetype cellOf(int row, int column) const { return qsizetype(row) * m_columns + column; }
    // Adds a row whose cells the caller writes, every one of them.
    int appendRowUnset();
    // Puts a text of at most `room` units after its length in the text buffer: `write` writes it where it
    // is given and returns how many units it wrote. Returns the text's cell.
    template <typename Write> quint32 putText(qsizetype room, Write write);
    quint32 addText(QStringView text);
    quint32 addWhole(qint64 whole);
    quint32 addReal(double real);
    quint32 addWide(quint32 kind, quint64 bits);
    QStringView textOf(quint32 cell) const;
    bool holds(quint32 cell, const QVariant &v) const;

    int m_columns = 0;
    int m_rows = 0;
    // Blocks that grow and shrink in place where the allocator can (a large block is remapped, not copied).
    GrowingBlock<quint32> m_cells;  // row by row: the kind in the top bits, the value or where it lies below
    GrowingBlock<quint64> m_wide;   // whole numbers too large for a cell, and real numbers, as their bits
    GrowingBlock<char16_t> m_text;  // the texts of the rows read before squeeze(), each after its length
    GrowingBlock<char16_t> m_later; // the texts put in since
    bool m_squeezed = false;
    QList<QVariant> m_others; // values of no kind above (a blob), as they came
};
