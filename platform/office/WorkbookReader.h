#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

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

    // The used range of a sheet (from its first non-empty row and column to its last), one list per row,
    // every row as wide as the range. False with `error` set when the sheet cannot be read.
    virtual bool readSheet(int index, QList<QStringList> *rows, QString *error = nullptr) = 0;
};

// A sheet as a table: the first row gives the column names (an empty name becomes "F" + its column
// number, a repeated one gets a number appended), the other rows are the records.
struct SheetTable
{
    QStringList columns;
    QList<QStringList> rows;
};
SheetTable sheetTable(const QList<QStringList> &cells);

namespace WorkbookReaders {
// Trims a sparse sheet to its used range; `cells` maps (row, column) to non-empty text.
QList<QStringList> usedRange(const QList<std::tuple<int, int, QString>> &cells);
} // namespace WorkbookReaders
