/*
 * Writes an ExportSheet as a one-sheet .xlsx through libxlsxwriter: a merged title row, the header
 * cells from planExcelHeaders, data rows, then footer rows, with each column's width set from the
 * widest text measured in it. writeExportWorkbook passes writeXlsx a temporary name through
 * writeFileReplacing, so the workbook reaches its path only once it is fully written.
 */
#include "platform/office/ExportWorkbook.h"

#include "platform/office/ExcelHeaderPlan.h"
#include "platform/office/ExcelValues.h"

#include "platform/os/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

namespace {
constexpr int kMaxCellText = 32767; // longest text a cell holds
constexpr int kMaxRows = 1048576;

// Over-long text is cut, counted in UTF-16 code units, before it is converted to the UTF-8 the
// library takes.
QByteArray cellText(const QString &s) { return (s.size() > kMaxCellText ? s.left(kMaxCellText) : s).toUtf8(); }

QString lxwMessage(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

// Writes the workbook; the caller has chosen the (temporary) file name.
bool writeXlsx(const QString &file, const ExportSheet &sheet, QString *error)
{
    const int cols = int(sheet.columnTitles.size());
    const ExcelHeaderPlan plan = planExcelHeaders(sheet.columnTitles);
    // Rows used are the title and header rows plus data and footers. With one header row, data
    // starts at row 2, so 1,048,575 data rows give 1,048,577 and are refused before any file is
    // made.
    const qint64 lastRow = qint64(plan.firstDataRow()) + sheet.rows.size() + sheet.footerRows.size();
    if (lastRow > kMaxRows) {
        if (error)
            *error = QStringLiteral("记录太多，超出了Excel工作表的最大行数！");
        return false;
    }

    const QByteArray fileName = QFile::encodeName(file);
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // The library's scratch files go to the system temp folder; the pointer into tmpDir stays
    // valid because tmpDir outlives workbook_close.
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *wb = workbook_new_opt(fileName.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法创建Excel文件！");
        return false;
    }
    const QByteArray sheetName = excelSheetName(sheet.title).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
    lxw_format *centred = workbook_add_format(wb);
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(centred, LXW_ALIGN_VERTICAL_CENTER);

    lxw_error err = LXW_NO_ERROR;
    // Only the first failing call is remembered, so the message names the first cause, while later
    // calls still run and the workbook still gets closed.
    auto keep = [&err](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR)
            err = e;
    };
    // Widest text per column in width units, taken from single-cell headers and written values;
    // merged captions are left out so a group does not widen one column.
    QList<int> widthUnits(cols, 0);
    auto measure = [&widthUnits](int col, const QString &text) {
        widthUnits[col] = qMax(widthUnits[col], ExcelValues::textWidthUnits(text));
    };

    // Title row, merged across every column and centred.
    const QByteArray title = cellText(sheet.title);
    // With one column or none, the title goes in a plain cell at row 0, column 0 instead of a
    // merged range.
    if (cols > 1)
        keep(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(cols - 1), title.constData(), centred));
    else
        keep(worksheet_write_string(ws, 0, 0, title.constData(), centred));

    for (const ExcelHeaderCell &c : plan.cells) {
        const QByteArray text = cellText(c.text);
        lxw_format *fmt = c.centred ? centred : nullptr;
        if (c.merged()) {
            keep(worksheet_merge_range(ws, lxw_row_t(c.firstRow), lxw_col_t(c.firstCol), lxw_row_t(c.lastRow),
                                       lxw_col_t(c.lastCol), text.constData(), fmt));
        } else {
            keep(worksheet_write_string(ws, lxw_row_t(c.firstRow), lxw_col_t(c.firstCol), text.constData(), fmt));
            measure(c.firstCol, c.text);
        }
    }

    // Number formats by their code, made once per workbook.
    QHash<QString, lxw_format *> numberFormats;
    auto formatFor = [&](const QString &code) -> lxw_format * {
        if (code.isEmpty())
            return nullptr;
        // A null pointer default-inserted by the hash marks a code not yet seen; storing through
        // the reference gives each code exactly one format.
        lxw_format *&fmt = numberFormats[code];
        if (!fmt) {
            fmt = workbook_add_format(wb);
            format_set_num_format(fmt, code.toUtf8().constData());
        }
        return fmt;
    };
    auto writeCells = [&](lxw_row_t row, const QList<ExportCell> &cells) {
        // Cells past the column count are dropped; a short row leaves its remaining columns empty.
        for (int col = 0; col < cols && col < cells.size(); ++col) {
            const ExportCell &c = cells.at(col);
            switch (c.kind) {
            case ExportCell::Kind::Empty:
                break;
            case ExportCell::Kind::Number:
                keep(worksheet_write_number(ws, row, lxw_col_t(col), c.number, formatFor(c.numberFormat)));
                // A number is measured by its plain digits, not as its number format would show
                // it.
                measure(col, ExcelValues::numberText(c.number));
                break;
            case ExportCell::Kind::Text: {
                if (c.text.isEmpty())
                    break;
                const QByteArray text = cellText(c.text);
                keep(worksheet_write_string(ws, row, lxw_col_t(col), text.constData(), nullptr));
                measure(col, c.text);
                break;
            }
            }
        }
    };

    lxw_row_t row = lxw_row_t(plan.firstDataRow());
    for (const QList<ExportCell> &cells : sheet.rows)
        writeCells(row++, cells);
    for (const QList<ExportCell> &footer : sheet.footerRows)
        writeCells(row++, footer);
    for (int col = 0; col < cols; ++col)
        keep(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), ExcelValues::columnWidthFor(widthUnits[col]),
                                  nullptr));

    // The file is assembled here, so a failure to close is reported like any other error.
    const lxw_error closed = workbook_close(wb); // frees the workbook in every case
    keep(closed);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = lxwMessage(err);
        return false;
    }
    return true;
}
} // namespace

QString excelSheetName(const QString &title)
{
    static const QString kForbidden = QStringLiteral("[]:*?/\\");
    QString name;
    const QList<uint> ucs = title.toUcs4();
    for (uint c : ucs) {
        // Length is counted in code points and capped at 31, so a character outside the BMP counts
        // once.
        if (name.toUcs4().size() >= 31)
            break;
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        name += (kForbidden.contains(ch) || c < 0x20) ? QStringLiteral("_") : ch;
    }
    // A sheet name may neither start nor end with an apostrophe.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    // A title of only apostrophes or spaces leaves nothing usable and falls back to "Sheet1".
    if (name.trimmed().isEmpty())
        return QStringLiteral("Sheet1");
    return name;
}

bool writeExportWorkbook(const QString &path, const ExportSheet &sheet, QString *error)
{
    // What a grid shows is the firm's data: a new workbook is the owner's alone, as a backup is.
    const FileReplaceResult done = writeFileReplacing(
        path, [&](const QString &tempName) { return writeXlsx(tempName, sheet, error); }, NewFileAccess::Private);
    // Only a failure to create or move the file is replaced by the folder-naming message; a
    // failure inside writeXlsx keeps the library's own text.
    if (error && (done.step == FileReplaceResult::Step::Create || done.step == FileReplaceResult::Step::Replace))
        *error = describeFileError(done, path);
    return bool(done);
}
