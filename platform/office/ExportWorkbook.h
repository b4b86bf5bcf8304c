#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What an exported grid puts on its sheet, independent of any widget: a title, the column titles (with
// "A|B" two-level titles), the data rows and the footer rows.
struct ExportCell
{
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0.0;
    QString text;
    QString numberFormat; // Excel's format code for a number ("#,##0.00"); empty for the general format

    static ExportCell numberCell(double v, const QString &format = {}) { return {Kind::Number, v, {}, format}; }
    static ExportCell textCell(const QString &t) { return {Kind::Text, 0.0, t, {}}; }
};

struct ExportSheet
{
    QString title;
    QStringList columnTitles;
    QList<QList<ExportCell>> rows;
    QList<QList<ExportCell>> footerRows;
};

// A sheet name a workbook accepts, made from a title: characters a sheet name may not hold become "_",
// at most 31 characters, "Sheet1" when nothing is left.
QString excelSheetName(const QString &title);

// Writes `sheet` as a one-sheet .xlsx workbook at `path`. The workbook is written beside the target under
// a temporary name and moved over `path` only once it is complete, so a failure leaves any earlier file
// untouched. A new file is readable by its owner only (and the folder's group where the folder is shared
// through one); a file replaced keeps its permissions. Returns false with `error` set when the workbook
// could not be written, naming the folder and the cause where the file could not be made or moved.
bool writeExportWorkbook(const QString &path, const ExportSheet &sheet, QString *error = nullptr);
