/*
 * Exports a prepared report to a spreadsheet workbook with one worksheet per page. Each page is
 * reduced to a table by tableOf. Its column and row edges in millimetres set the column widths and
 * row heights, and each cell is written as a number or as a string. Images and bar codes are
 * rendered to PNG and placed over the grid. numberCell decides whether printed text becomes a
 * number with a matching display format. toXlsx writes through a temporary file that takes the
 * target's name only when the write succeeds.
 */
#include "platform/os/FileReplace.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <list>
#include <map>
#include <xlsxwriter.h>

namespace {

constexpr double kMmPerChar = 1.9; // Excel column width unit at the default font, roughly

// A picture of one primitive (picture, bar code) cut out of the page.
QByteArray picturePng(const ReportPrimitive &item, QRectF *rect)
{
    // Only images and bar codes are cut out. Any other primitive returns empty bytes and leaves
    // *rect untouched, which the caller takes as a signal to skip it.
    QRectF r;
    if (auto *im = std::get_if<PrimImage>(&item.data))
        r = im->rect;
    else if (auto *b = std::get_if<PrimBarcode>(&item.data))
        r = b->rect;
    else
        return {};
    // The primitive is drawn alone, moved to the origin, on a page exactly its size, so the image
    // holds only that object.
    PreparedPage one;
    one.widthMm = r.width();
    one.heightMm = r.height();
    ReportPrimitive moved = item;
    if (auto *im = std::get_if<PrimImage>(&moved.data))
        im->rect.moveTo(0, 0);
    if (auto *b = std::get_if<PrimBarcode>(&moved.data))
        b->rect.moveTo(0, 0);
    one.items.push_back(moved);
    // Rendered at 200 dpi; writeXlsx scales the inserted picture by 96/200 so it shows at its
    // millimetre size.
    const QImage img = ReportPainter::renderPage(one, 200);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    *rect = r;
    return png;
}

} // namespace

namespace ReportExport {

bool numberCell(const QString &text, double *value, QString *format)
{
    // An amount as the report printed it: sign, currency sign, thousands separators, decimals, percent.
    // Digits with a leading zero ("007", "0012") are codes and stay text, as do numbers longer than a
    // spreadsheet keeps exactly.
    static const QRegularExpression re(
        QStringLiteral("^(-)?([￥¥])?(-)?(0|[1-9]\\d{0,2}(?:,\\d{3})+|[1-9]\\d*)(?:\\.(\\d+))?(%)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    // Groups 1 and 3 are a minus before and after the currency sign. Having both, as in "-¥-5", is
    // rejected.
    if (!m.hasMatch() || (m.capturedLength(1) && m.capturedLength(3)))
        return false;
    QString digits = m.captured(4);
    const bool grouped = digits.contains(u',');
    digits.remove(u',');
    const QString decimals = m.captured(5);
    // Counts the digits without separators; for example, an 18-digit order code fails this test
    // and is written as text.
    if (digits.size() + decimals.size() > 15)
        return false;
    bool ok = false;
    double v = (digits + (decimals.isEmpty() ? QString() : u'.' + decimals)).toDouble(&ok);
    if (!ok)
        return false;
    // Example: "12.5%" gives digits "12" and decimals "5", so v is 12.5 before this step and 0.125
    // after, with the format "0.0%".
    const bool percent = m.capturedLength(6) > 0;
    if (percent)
        v /= 100;
    if (m.capturedLength(1) || m.capturedLength(3))
        v = -v;
    // Example: "¥1,250.00" gives 1250 with the format "¥#,##0.00". A bare "42" builds "0", which
    // is returned as an empty format so the cell keeps the default.
    QString f =
        (m.capturedLength(2) ? m.captured(2) : QString()) + (grouped ? QStringLiteral("#,##0") : QStringLiteral("0"));
    if (!decimals.isEmpty())
        f += u'.' + QString(decimals.size(), u'0');
    if (percent)
        f += u'%';
    *value = v;
    *format = f == u"0" ? QString() : f;
    return true;
}

namespace {

QString writeFailed(const QString &path)
{
    // Names the user's chosen path in native separators, not the temporary file actually being
    // written.
    return QStringLiteral("无法写入文件“%1”，请检查文件是否被占用或目录是否可写。").arg(QDir::toNativeSeparators(path));
}

bool writeXlsx(const PreparedReport &report, const QString &file, const QString &path, QString *error)
{
    // `file` is the temporary name being written; `path` only appears in messages.
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb) {
        if (error)
            *error = writeFailed(path);
        return false;
    }
    // bit 0 border, bit 1 bold, bit 2 right, bit 3 centre, bit 4 wrap; with the number format
    std::map<std::pair<int, QString>, lxw_format *> formats;
    // Each distinct pair of style bits and number format creates one workbook format, which is
    // reused for every later cell with the same pair.
    auto formatFor = [&](const PrimText *t, bool border, const QString &numberFormat) {
        // A null t (a cell with no source text) can only set the border bit, so such a cell gets
        // the plain font with no alignment, bold or wrap.
        int key = (border ? 1 : 0) | (t && t->font.bold ? 2 : 0);
        if (t && t->hAlign == ReportHAlign::Right)
            key |= 4;
        if (t && t->hAlign == ReportHAlign::Center)
            key |= 8;
        if (t && t->wordWrap)
            key |= 16;
        auto it = formats.find({key, numberFormat});
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        format_set_font_name(f, "WenQuanYi Micro Hei");
        format_set_font_size(f, 10);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (key & 1)
            format_set_border(f, LXW_BORDER_THIN);
        if (key & 2)
            format_set_bold(f);
        if (key & 4)
            format_set_align(f, LXW_ALIGN_RIGHT);
        if (key & 8)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (key & 16)
            format_set_text_wrap(f);
        formats[{key, numberFormat}] = f;
        return f;
    };
    // A list, so appending a buffer never moves those already handed to the library.
    std::list<QByteArray> keepAlive; // picture bytes must live until the workbook is closed
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage &page = report.pages[size_t(i)];
        // Sheets are named by page number counting from 1.
        const QByteArray sheetName = QStringLiteral("第%1页").arg(i + 1).toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
        const PageTable t = tableOf(page);
        // frames: texts whose object also drew a frame of the same rectangle
        auto framed = [&](const PrimText *pt) {
            // Scans all of the page's items for each cell. A rectangle counts as a frame only if
            // it has at least one side and exactly the text's rectangle.
            for (const auto &item : page.items)
                if (auto *r = std::get_if<PrimRect>(&item.data))
                    if (r->sides && r->rect == pt->rect)
                        return true;
            return false;
        };
        for (int c = 0; c < t.columnLefts.size(); ++c) {
            // The last column runs to the page's right edge. Width is in character units: a 19 mm
            // column gives 10, never below 2.
            const double right = c + 1 < t.columnLefts.size() ? t.columnLefts[c + 1] : page.widthMm;
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMax(2.0, (right - t.columnLefts[c]) / kMmPerChar),
                                 nullptr);
        }
        for (int r = 0; r < t.rows.size(); ++r) {
            // The last row has no next top and is given 6 mm. Millimetres become points at 72 per
            // 25.4 mm, so 6 mm is about 17 points; the minimum is 12.
            const double bottom = r + 1 < t.rowTops.size() ? t.rowTops[r + 1] : t.rowTops[r] + 6;
            worksheet_set_row(ws, lxw_row_t(r), qMax(12.0, (bottom - t.rowTops[r]) * 72 / 25.4), nullptr);
            for (const TableCell &cell : t.rows[r]) {
                // A cell without a source has no frame lookup and no border.
                const bool border = cell.source && framed(cell.source);
                double d = 0;
                QString numberFormat;
                if (numberCell(cell.text, &d, &numberFormat))
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(cell.column), d,
                                           formatFor(cell.source, border, numberFormat));
                else
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(cell.column), cell.text.toUtf8().constData(),
                                           formatFor(cell.source, border, QString()));
            }
        }
        // pictures and bar codes, anchored at the cell above-left of them
        for (const auto &item : page.items) {
            QRectF rect;
            QByteArray png = picturePng(item, &rect);
            if (png.isEmpty())
                continue;
            int row = 0, col = 0;
            // Takes the last row whose top lies at or above the picture's top plus half a
            // millimetre of slack, so a picture a hair above a row line still anchors in that row.
            // With no rows it stays at row 0.
            for (int r = 0; r < t.rowTops.size(); ++r)
                if (t.rowTops[r] <= rect.top() + 0.5)
                    row = r;
            for (int c = 0; c < t.columnLefts.size(); ++c)
                if (t.columnLefts[c] <= rect.left() + 0.5)
                    col = c;
            keepAlive.push_back(png);
            lxw_image_options opt{};
            const double rowTop = t.rowTops.isEmpty() ? 0 : t.rowTops[row];
            const double colLeft = t.columnLefts.isEmpty() ? 0 : t.columnLefts[col];
            // The offset within the anchor cell is in pixels at 96 per inch. A picture left of or
            // above its anchor edge gets 0.
            opt.x_offset = int(qMax(0.0, rect.left() - colLeft) * 96 / 25.4);
            opt.y_offset = int(qMax(0.0, rect.top() - rowTop) * 96 / 25.4);
            // rendered at 200 dpi, shown at 96
            opt.x_scale = 96.0 / 200.0;
            opt.y_scale = 96.0 / 200.0;
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(row), lxw_col_t(col),
                                              reinterpret_cast<const unsigned char *>(keepAlive.back().constData()),
                                              size_t(keepAlive.back().size()), &opt);
        }
    }
    // Closing the workbook writes the file; a failure is reported with the library's own error
    // text.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("导出Excel文件失败：%1").arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace

bool toXlsx(const PreparedReport &report, const QString &path, QString *error)
{
    // The workbook library writes the file itself: it writes a temporary file that replaces `path` only
    // once complete, so a failure never leaves half a workbook under the chosen name.
    // A new workbook is the owner's alone, as a backup is: it holds the firm's figures.
    const FileReplaceResult done = writeFileReplacing(
        path, [&](const QString &tempName) { return writeXlsx(report, tempName, path, error); },
        NewFileAccess::Private);
    // When creating or replacing the temporary file fails, the general write message overrides
    // anything writeXlsx put in `error`.
    if (error && (done.step == FileReplaceResult::Step::Create || done.step == FileReplaceResult::Step::Replace))
        *error = writeFailed(path);
    return bool(done);
}

} // namespace ReportExport
