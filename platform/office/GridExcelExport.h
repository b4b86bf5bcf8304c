#pragma once
#include "platform/office/ExportWorkbook.h"

#include <QDateTime>
#include <QString>
#include <functional>

class DBGrid;

// Exports what a grid shows to a new .xlsx workbook: a title row, one or two header rows from the column
// titles, the grid's rows in the order shown, the footer rows, and fitted column widths. The user picks
// the file; a file in use or already there is asked about; the workbook is then opened with the
// desktop's application for it.
class DBGridToExcel
{
public:
    DBGrid *grid = nullptr;
    QString titleName;         // title row, sheet name, and stem of the suggested file name
    bool showProgress = true;  // a small progress window while the rows are written
    bool showOpenExcel = true; // open the saved workbook afterwards

    // True only when the workbook was written; false when the grid has no data, the user cancelled or
    // refused a question, or the workbook could not be written (then with an error box).
    bool exportToExcel();
};

// The file name offered for an export: title + "_" + yyMMddHHmmss + ".xlsx", with characters a file name
// may not hold replaced.
QString suggestedExportFileName(const QString &title, const QDateTime &now);

// Where the save dialog of an export starts: the suggested name in the folder the last export of this
// workstation went to (kept in Config.ini, section [Export]), or the bare name when there was none or the
// folder is gone. rememberExportFolder() keeps the folder of a file just exported.
QString exportDialogStart(const QString &suggestedName);
void rememberExportFolder(const QString &path);

// Whether another program holds the file: it cannot be opened for writing, or an office suite has left
// its lock file beside it. False when the file does not exist.
bool isFileInUse(const QString &path);

// The sheet an export writes: every grid column present in the model (hidden ones too) in the grid's
// order; integers and decimals as numbers, check boxes as a tick (√) or an empty cell, other values as the text shown.
ExportSheet buildExportSheet(const DBGrid &grid, const QString &title,
                             const std::function<void(int row)> &progress = {});

// The shared export service of the list windows: exports and, on success, writes the operation-log
// entry "导出" with "[" + logName + "]导出成功！".
bool ExportGridToExcel(DBGrid *grid, const QString &title, const QString &logName, bool showProgress = true,
                       bool showOpenExcel = true);

// Where ExportGridToExcel writes its log entry (action, text); the shell installs the operation log.
void setExportLogWriter(std::function<void(const QString &action, const QString &text)> writer);
