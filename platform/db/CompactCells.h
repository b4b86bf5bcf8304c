#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

class QSqlError;
class QSqlQuery;

// Rows of values kept as the driver gives them, compactly: eight bytes a cell and one byte for its kind
// (a whole number, a real number, text with empty text apart from NULL, NULL, anything else as it came),
// with the texts of every cell in one buffer. A value read out is made then, so rows read from the
// database cost about their text and not an object per cell.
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
    void setValue(int row, int column, const QVariant &v);
    // Gives back what the rows read since the last reset grew and did not use. Texts put in later go to
    // a buffer of their own, so that the first one, the large one, is not copied to grow again.
    void squeeze();

    QVariant value(int row, int column) const;
    QList<QVariant> values(int row) const;
    bool isText(int row, int column) const;
    // A text value where it lies, valid until the cells change; empty for any other kind of value.
    QStringView text(int row, int column) const;

private:
    enum class Kind : quint8 { Null, Whole, Real, Text, Other };
    qsizetype cellOf(int row, int column) const { return qsizetype(row) * m_columns + column; }
    quint64 addText(QStringView text);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<quint64> m_cells; // row by row: a number's bits, a text's start and length, an index in m_others
    std::vector<Kind> m_kinds;
    QString m_text;                                // the texts of the rows read before squeeze()
    QString m_later;                               // the texts put in since
    bool m_squeezed = false;
    static constexpr quint64 kLater = 0x80000000u; // a start in m_later
    QList<QVariant> m_others;                      // values of no kind above (a blob), a cell holds the place
};
