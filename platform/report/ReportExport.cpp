/*
 * Writes a prepared report out as a PDF, page images, CSV or HTML pages. PdfPages takes pages one
 * at a time (add, then one finish), so a preparation can stream into it; toPdf simply runs a whole
 * report through it. Each output file is created through NewPrivateFile, and keep() is called only
 * after its write succeeded. tableOf sorts a page's text primitives into rows and columns by
 * position, which toCsv writes out; the multi-file exports name each page's file with
 * pageFileName.
 */
#include "platform/report/ReportExport.h"
#include "platform/os/PrivateFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPrinting.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The path is shown with native separators, so on Windows the user sees backslashes.
QString writeFailed(const QString &path)
{
    return QStringLiteral("无法写入文件“%1”，请检查文件是否被占用或目录是否可写。").arg(QDir::toNativeSeparators(path));
}

QString htmlEscape(const QString &s)
{
    QString out = s.toHtmlEscaped();
    // Replaced after escaping, so the inserted tag is not escaped itself.
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

// Two fixed decimals for CSS lengths and sizes, e.g. 3.5 becomes "3.50".
QString num(double v) { return QString::number(v, 'f', 2); }

} // namespace

namespace ReportExport {

// A single-page report, and the first page of any report, keep the path as given; later pages get
// "_N" before the suffix with N one-based, e.g. page index 2 of "out.png" gives "out_3.png", and
// "a.b.png" gives "a.b_3.png".
QString pageFileName(const QString &path, int page, int pageCount)
{
    if (pageCount <= 1 || page == 0)
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('_') + QString::number(page + 1) + suffix);
}

struct PdfPages::Open
{
    explicit Open(const QString &path) : file(path), writer(path) {}
    NewPrivateFile file; // made before the writer opens it, gone after it unless kept
    QPdfWriter writer;
    QPainter painter;
    double paperWidthMm = 0, paperHeightMm = 0; // of the page the writer's layout was last set for
};

PdfPages::PdfPages(const QString &path, const QString &title) : m_path(path), m_title(title) {}

PdfPages::~PdfPages()
{
    if (m_open && m_open->painter.isActive())
        m_open->painter.end();
}

// Once an error is recorded every later page is ignored. The first page creates the writer with
// that page's paper and begins painting; each later page first starts a new PDF page.
void PdfPages::add(const PreparedPage &page)
{
    if (!m_error.isEmpty())
        return;
    if (!m_open) {
        ReportPrinting::keepHeapForJobs();
        m_open = std::make_unique<Open>(m_path);
        QPdfWriter &w = m_open->writer;
        // At 300 dpi the painting scale below is 300 / 25.4, about 11.81 device pixels per
        // millimetre.
        w.setResolution(300);
        w.setTitle(m_title);
        w.setCreator(QStringLiteral("送货单管理系统"));
        w.setPageLayout(ReportPrinting::pageLayout(page));
        m_open->paperWidthMm = page.widthMm;
        m_open->paperHeightMm = page.heightMm;
        // On failure m_open stays, with an inactive painter, and the error makes finish() report
        // it.
        if (!m_open->painter.begin(&w)) {
            m_error = writeFailed(m_path);
            return;
        }
    } else {
        // The layout follows from the paper alone: set again only when a page's paper differs (a batch's
        // thousand pages share one).
        if (m_open->paperWidthMm != page.widthMm || m_open->paperHeightMm != page.heightMm) {
            m_open->writer.setPageLayout(ReportPrinting::pageLayout(page));
            m_open->paperWidthMm = page.widthMm;
            m_open->paperHeightMm = page.heightMm;
        }
        if (!m_open->writer.newPage()) {
            // The painter is ended here so the destructor, which checks isActive(), does not end
            // it a second time.
            m_open->painter.end();
            m_error = writeFailed(m_path);
            return;
        }
    }
    ReportPainter::paintPage(m_open->painter, page, m_open->writer.resolution() / 25.4);
    ++m_pages;
}

bool PdfPages::finish(QString *error)
{
    // With no page ever added m_open is null; setting the error here keeps the next line from
    // dereferencing it.
    if (m_error.isEmpty() && !m_open)
        m_error = QStringLiteral("报表没有页面，无法导出。");
    // Ending the painter completes the document, and its failure counts as a write failure.
    if (m_error.isEmpty() && !m_open->painter.end())
        m_error = writeFailed(m_path);
    if (!m_error.isEmpty()) {
        setError(error, m_error);
        return false;
    }
    m_open->file.keep();
    return true;
}

bool toPdf(const PreparedReport &report, const QString &path, QString *error)
{
    // An empty report is refused before any file is created.
    if (report.isEmpty()) {
        setError(error, QStringLiteral("报表没有页面，无法导出。"));
        return false;
    }
    PdfPages pdf(path, report.name);
    for (const PreparedPage &page : report.pages)
        pdf.add(page);
    return pdf.finish(error);
}

// One image per page, named by pageFileName. The first page that fails stops the export; pages
// already written stay listed in `written`. An empty report writes nothing and returns true.
bool toImages(const PreparedReport &report, const QString &path, const QByteArray &format, int dpi, QString *error,
              QStringList *written)
{
    const int n = report.pageCount();
    for (int i = 0; i < n; ++i) {
        const QString file = pageFileName(path, i, n);
        QImage img = ReportPainter::renderPage(report.pages[size_t(i)], dpi);
        NewPrivateFile made(file);
        QImageWriter w(file, format);
        // The format is compared case-insensitively; only JPEG output gets quality 90.
        if (format.toUpper() == "JPG" || format.toUpper() == "JPEG")
            w.setQuality(90);
        if (!w.write(img)) {
            setError(error, writeFailed(file) + QLatin1Char('\n') + w.errorString());
            return false;
        }
        made.keep();
        if (written)
            written->append(file);
    }
    return true;
}

PageTable tableOf(const PreparedPage &page)
{
    PageTable t;
    std::vector<const PrimText *> texts;
    for (const auto &i : page.items)
        if (const PrimText *pt = i.text())
            if (!pt->text.trimmed().isEmpty())
                texts.push_back(pt);
    // The stable sort keeps the page's drawing order among texts with equal tops.
    std::stable_sort(texts.begin(), texts.end(), [](auto *a, auto *b) { return a->rect.top() < b->rect.top(); });
    // columns: distinct left edges (within 1.5 mm)
    QList<double> lefts;
    for (auto *pt : texts)
        lefts << pt->rect.left();
    std::sort(lefts.begin(), lefts.end());
    // Each left edge is compared with the last column kept, not with the previous edge: lefts 10,
    // 11 and 12.6 give columns at 10 and 12.6, since 11 is within 1.5 of 10 and 12.6 is 2.6 past
    // it.
    for (double l : lefts)
        if (t.columnLefts.isEmpty() || l - t.columnLefts.back() > 1.5)
            t.columnLefts << l;
    // The last column starting no more than 1.5 mm right of the text's left edge; a text left of
    // every column falls in column 0.
    auto columnOf = [&](double left) {
        int best = 0;
        for (int c = 0; c < t.columnLefts.size(); ++c)
            if (t.columnLefts[c] <= left + 1.5)
                best = c;
        return best;
    };
    for (auto *pt : texts) {
        // A new row starts when a text's top lies more than 1 mm below the current row's first
        // top, so slightly offset texts share a row.
        if (t.rowTops.isEmpty() || pt->rect.top() - t.rowTops.back() > 1.0) {
            t.rowTops << pt->rect.top();
            t.rows.append(QList<TableCell>());
        }
        QList<TableCell> &row = t.rows.back();
        const int col = columnOf(pt->rect.left());
        auto same = std::find_if(row.begin(), row.end(), [&](const TableCell &c) { return c.column == col; });
        // Two texts landing in the same cell are joined with a space; the cell keeps the first
        // text's primitive.
        if (same != row.end())
            same->text += QLatin1Char(' ') + pt->text;
        else
            row.append(TableCell{col, pt->text, pt});
    }
    for (auto &row : t.rows)
        std::sort(row.begin(), row.end(), [](const TableCell &a, const TableCell &b) { return a.column < b.column; });
    return t;
}

// Each page's table rows are appended in page order with CRLF line ends. A cell holding the
// separator, a quote or a line break is quoted with its quotes doubled, e.g. a"b becomes "a""b".
bool toCsv(const PreparedReport &report, const QString &path, QChar separator, QString *error)
{
    QString out;
    auto quote = [&](const QString &s) {
        if (s.contains(separator) || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')) {
            QString q = s;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            return u'"' + q + u'"';
        }
        return s;
    };
    for (const PreparedPage &p : report.pages) {
        const PageTable t = tableOf(p);
        for (const auto &row : t.rows) {
            QStringList cells;
            for (const TableCell &c : row)
                cells << quote(c.text);
            out += cells.join(separator) + QStringLiteral("\r\n");
        }
    }
    NewPrivateFile made(path);
    QSaveFile f(path);
    // The UTF-8 byte order mark goes first, so an empty report still yields a file holding only
    // it.
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(out.toUtf8()) < 0 || !f.commit()) {
        setError(error, writeFailed(path));
        return false;
    }
    made.keep();
    return true;
}

// Each page becomes an HTML file over a JPG picture of the page at 96 dpi, with the page's texts
// laid on top as positioned boxes. The picture shares the page file's base name: "r.html" pairs
// with "r.jpg", its second page "r_2.html" with "r_2.jpg".
bool toHtml(const PreparedReport &report, const QString &path, QString *error, QStringList *written)
{
    const int n = report.pageCount();
    if (n == 0) {
        setError(error, QStringLiteral("报表没有页面，无法导出。"));
        return false;
    }
    // A link that cannot go anywhere, such as "next" on the last page, is written as a plain span.
    auto link = [&](int page, const QString &text, bool enabled) {
        if (!enabled)
            return QStringLiteral("<span>%1</span>").arg(text);
        return QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(QFileInfo(pageFileName(path, page, n)).fileName().toHtmlEscaped(), text);
    };
    for (int i = 0; i < n; ++i) {
        const PreparedPage &p = report.pages[size_t(i)];
        const QString file = pageFileName(path, i, n);
        const QFileInfo fi(file);
        const QString picture = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".jpg"));
        QImage img = ReportPainter::renderPage(p, 96, true);
        NewPrivateFile madePicture(picture);
        QImageWriter iw(picture, "JPG");
        iw.setQuality(90);
        if (!iw.write(img)) {
            setError(error, writeFailed(picture));
            return false;
        }
        madePicture.keep();
        QString html;
        html += QStringLiteral(
                    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                    "<style>body{margin:8px;background:#ddd}.nav{margin:4px 0}.nav a,.nav span{margin-right:12px}"
                    ".page{position:relative;background:#fff no-repeat;background-size:100% 100%}"
                    ".t{position:absolute;overflow:hidden;line-height:1.2}</style></head><body>\n")
                    .arg(htmlEscape(report.name.isEmpty() ? QStringLiteral("报表") : report.name));
        html += QStringLiteral("<div class=\"nav\">") + link(0, QStringLiteral("第一页"), i > 0)
                + link(i + 1, QStringLiteral("下一页"), i + 1 < n) + link(i - 1, QStringLiteral("上一页"), i > 0)
                + link(n - 1, QStringLiteral("最后一页"), i + 1 < n)
                + QStringLiteral("<span>第%1页/共%2页</span></div>\n").arg(i + 1).arg(n);
        html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm;background-image:url('%3')\">\n")
                    .arg(num(p.widthMm), num(p.heightMm), QFileInfo(picture).fileName().toHtmlEscaped());
        for (const auto &item : p.items) {
            const PrimText *t = item.text();
            if (!t)
                continue;
            // Justified text also justifies its last line.
            const char *align = t->hAlign == ReportHAlign::Right     ? "right"
                                : t->hAlign == ReportHAlign::Center  ? "center"
                                : t->hAlign == ReportHAlign::Justify ? "justify;text-align-last:justify"
                                                                     : "left";
            // Each box is inset 0.4 mm on the left and made 0.8 mm narrower, never below zero
            // width. Text stays on one line unless it is word-wrapped and has no lines already
            // broken; broken lines are joined with newlines, which htmlEscape turns into <br>. The
            // rotation angle is written with its sign flipped.
            html +=
                QStringLiteral("<div class=\"t\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;"
                               "font-family:'%5';font-size:%6pt;color:%7;text-align:%8;%9%10%11\">%12</div>\n")
                    .arg(num(t->rect.left() + 0.4), num(t->rect.top()), num(qMax(0.0, t->rect.width() - 0.8)),
                         num(t->rect.height()), t->font.family.toHtmlEscaped(), num(t->font.pointSize),
                         t->font.color.name(), QLatin1String(align),
                         (t->wordWrap && t->lines.isEmpty() ? QString() : QStringLiteral("white-space:nowrap;"))
                             + (t->rotation == 0 ? QString()
                                                 : QStringLiteral("transform:rotate(%1deg);").arg(num(-t->rotation))),
                         t->font.bold ? QStringLiteral("font-weight:bold;") : QString(),
                         t->font.italic ? QStringLiteral("font-style:italic;") : QString())
                    .arg(htmlEscape(t->lines.isEmpty() ? t->text : t->lines.join(u'\n')));
        }
        html += QStringLiteral("</div>\n</body></html>\n");
        NewPrivateFile madePage(file);
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
            setError(error, writeFailed(file));
            return false;
        }
        madePage.keep();
        if (written)
            written->append(file);
    }
    return true;
}

} // namespace ReportExport
