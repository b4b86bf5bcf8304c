#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class SheetCells;

// Reads the sheets of a workbook as text, the way the Excel import wants them: numbers in their shortest
// form (whole numbers as plain digits), dates as "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time),
// booleans as TRUE/FALSE, empty cells as empty text. The workbook is never changed.
class WorkbookReader
{
public:
    virtual ~WorkbookReader() = default;

    // Opens an .xls (BIFF) or .xlsx (Office Open XML) workbook, recognised by its content rather than its
    // name. Returns nullptr with `error` set when the file is missing or is neither.
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error = nullptr);

    virtual QStringList sheetNames() const = 0;

    // The used range of a sheet (from its first non-empty row and column to its last), one list per row.
    // A row may end before the range does: cells past its end are empty (read them with value()). Rows
    // are as wide as the range while the range is of a usual size; a range of millions of cells keeps
    // each row only up to its last non-empty cell, so a few far-away cells cost no memory for the empty
    // cells between them. False with `error` set when the sheet cannot be read or is refused (a cell
    // beyond XFD1048576, or more non-empty cells, counted up to each row's last, than memory allows).
    bool readSheet(int index, QList<QStringList> *rows, QString *error = nullptr);

    // The same used range in compact form (see SheetCells), refused on the same grounds; what a large
    // sheet is read into when it is shown rather than walked once.
    virtual bool readCells(int index, SheetCells *cells, QString *error = nullptr) = 0;
};

// A sheet as a table: the first row gives the column names (an empty name becomes "F" + its column
// number, a repeated one gets a number appended), the other rows are the records. There are as many
// columns as the widest row has cells; a record may be shorter (its missing cells are empty).
struct SheetTable
{
    QStringList columns;
    QList<QStringList> rows;
};
SheetTable sheetTable(const QList<QStringList> &cells);
// The column names sheetTable() gives a sheet whose first row is `head` and whose widest row has `width`
// cells.
QStringList sheetColumnNames(const QStringList &head, qsizetype width);

namespace WorkbookReaders {
// The largest sheet a spreadsheet has.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// How many cells the rows of one sheet may hold in all (empty ones between non-empty ones included).
inline constexpr qint64 kMaxLaidOutCells = 4 * 1000 * 1000;
} // namespace WorkbookReaders
