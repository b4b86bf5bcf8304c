#pragma once
#include "platform/report/PreparedReport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Writing a prepared report to files. Every function returns false with `error` in the users' words.
namespace ReportExport {
bool toPdf(const PreparedReport &report, const QString &path, QString *error = nullptr);

// A PDF written a page at a time, so pages can go out while a report is still being prepared (see
// ReportEngine::prepareInto). The first add() opens the file; finish() closes it. After a failure every
// further call does nothing and finish() returns false with the message.
class PdfPages
{
public:
    PdfPages(const QString &path, const QString &title);
    ~PdfPages();
    PdfPages(const PdfPages &) = delete;
    PdfPages &operator=(const PdfPages &) = delete;
    void add(const PreparedPage &page);
    bool finish(QString *error = nullptr);
    int pageCount() const { return m_pages; }

private:
    struct Open;
    std::unique_ptr<Open> m_open;
    QString m_path;
    QString m_title;
    QString m_error;
    int m_pages = 0;
};

// One picture per page ("PNG", "JPG", "BMP", "TIFF"): a one-page report goes to `path`, page n of a longer
// one to <name>_<n>.<ext>. `written` receives the files.
bool toImages(const PreparedReport &report, const QString &path, const QByteArray &format, int dpi = 150,
              QString *error = nullptr, QStringList *written = nullptr);
// The texts of every page as rows of cells separated by `separator`, UTF-8 with a byte-order mark.
bool toCsv(const PreparedReport &report, const QString &path, QChar separator = u';', QString *error = nullptr);
// One worksheet per page ("第1页"...), texts in cells by their position, frames as borders, pictures
// and bar codes as images. Amounts become numbers with their display format (numberCell), so a column of
// them sums in the spreadsheet; codes with leading zeros stay text.
bool toXlsx(const PreparedReport &report, const QString &path, QString *error = nullptr);
// One HTML file per page (page n of a longer report: <name>_<n>.html) with a JPEG picture of the lines,
// frames and pictures, the texts over it, and the links "第一页", "下一页", "上一页", "最后一页".
bool toHtml(const PreparedReport &report, const QString &path, QString *error = nullptr,
            QStringList *written = nullptr);

// A printed text that is a number in the workbook: "1,234.50" is 1234.5 shown as "#,##0.00", "￥12.00"
// keeps its sign, "5%" is 0.05 as "0%". False for text, codes with leading zeros ("007") and digits
// beyond what a spreadsheet keeps exactly. `format` is empty where the general format shows it as printed.
bool numberCell(const QString &text, double *value, QString *format);

// The file of page `page` (0-based) for a multi-file export of `pageCount` pages.
QString pageFileName(const QString &path, int page, int pageCount);

// Texts of a page arranged in rows (top to bottom) and cells (left to right); shared by CSV and xlsx.
struct TableCell
{
    int column = 0;
    QString text;
    const PrimText *source = nullptr;
};
struct PageTable
{
    QList<double> columnLefts; // mm
    QList<double> rowTops;     // mm
    QList<QList<TableCell>> rows;
};
PageTable tableOf(const PreparedPage &page);
} // namespace ReportExport
