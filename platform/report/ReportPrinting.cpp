/*
 * Turns prepared report pages into print jobs: it picks each page's paper, words the failure
 * messages, limits a job to the user's page range, and offers a QPrinter backend and a recording
 * test double. ReportPrinterBackend::print opens a job through the backend's open(), wraps it in a
 * ReportPrintStream and hands it every page. The stream counts each page and forwards only those
 * in range to the job's add(). A job expects add() calls followed by exactly one finish() or
 * abort(); a stream destroyed before either aborts its job.
 */
#include "platform/report/ReportPrinting.h"
#include "platform/report/ReportPainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <climits>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ReportPrinting {

// Example: 297×210 is wider than tall, and its upright form 210×297 matches A4 exactly, so it
// becomes A4 landscape; 241×140 turned is 140×241, which matches no standard size, so it falls
// through to the custom medium below.
QPageLayout pageLayout(const PreparedPage &p)
{
    const QMarginsF none(0, 0, 0, 0);
    const QSizeF size(p.widthMm, p.heightMm);
    if (p.widthMm > p.heightMm) {
        const QPageSize::PageSizeId upright =
            QPageSize::id(size.transposed(), QPageSize::Millimeter, QPageSize::ExactMatch);
        if (upright != QPageSize::Custom)
            return QPageLayout(QPageSize(upright), QPageLayout::Landscape, none);
    } else {
        const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Millimeter, QPageSize::ExactMatch);
        if (id != QPageSize::Custom)
            return QPageLayout(QPageSize(id), QPageLayout::Portrait, none);
    }
    // Custom medium of the page's own width and height, always portrait, so a wide form stays
    // wider than tall and nothing is rotated.
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       none);
}

void keepHeapForJobs()
{
#if defined(__GLIBC__)
    // call_once applies the heap settings a single time even when several jobs start, from any
    // thread.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20); // free heap kept up to 64 MB before it is returned
        mallopt(M_MMAP_THRESHOLD, 32 << 20); // page-sized buffers from the heap, not mapped and unmapped each time
    });
#endif
}

QString cannotStartMessage(const QString &printer)
{
    return QStringLiteral("无法开始打印，请检查打印机“%1”。").arg(printer);
}

QString jobFailedMessage(const QString &printer, int page)
{
    // Page 0 or below means the failure happened while closing the job, so no page number is
    // named.
    if (page <= 0)
        return QStringLiteral("打印机“%1”出错，打印未完成，请检查打印机后重新打印。").arg(printer);
    return QStringLiteral("打印机“%1”出错，从第%2页起未能打印，请检查打印机后重新打印。").arg(printer).arg(page);
}

} // namespace ReportPrinting

namespace {
const QString kNoPages = QStringLiteral("报表没有页面，无法打印。");
const QString kNoPagesInRange = QStringLiteral("所选页码范围内没有页面，无法打印。");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

// A fromPage of 0 becomes 1 and a toPage of 0 becomes INT_MAX, so the default 0/0 means every
// page; 3/5 means pages 3, 4 and 5 counted over everything handed in.
ReportPrintStream::ReportPrintStream(std::unique_ptr<ReportPrintJob> job, const ReportPrintOptions &options)
    : m_job(std::move(job))
    , m_from(qMax(1, options.fromPage))
    , m_to(options.toPage > 0 ? options.toPage : INT_MAX)
{}

ReportPrintStream::~ReportPrintStream()
{
    // A stream dropped without finish() or abort() aborts its job, so pages not yet sent are not
    // printed.
    if (!m_done)
        abort();
}

void ReportPrintStream::add(const PreparedPage &page)
{
    // Counted before the range and failure checks, so page numbers stay those of the whole report
    // even while pages are skipped.
    ++m_seen;
    if (m_failed || m_seen < m_from || m_seen > m_to)
        return;
    // After the first refused page the job is never called again; the remaining pages are only
    // counted.
    if (m_job->add(page))
        ++m_sent;
    else
        m_failed = true;
}

bool ReportPrintStream::finish(QString *error)
{
    m_done = true;
    // Example: a range of 5 to 6 on a three-page report leaves m_seen 3 and m_sent 0, so the job
    // is dropped and the out-of-range message is given. A failure with nothing sent skips this
    // branch so that the job's own message is reported.
    if (!m_failed && m_sent == 0) {
        // nothing went to the printer: no job was started, none is left open
        m_job->abort();
        setError(error, m_seen == 0 ? kNoPages : kNoPagesInRange);
        return false;
    }
    // The job is finished even after a failure, so its error text reaches the caller; the result
    // is still false.
    return m_job->finish(error) && !m_failed;
}

void ReportPrintStream::abort()
{
    m_done = true;
    m_job->abort();
}

bool ReportPrinterBackend::print(const PreparedReport &report, const ReportPrintOptions &options, QString *error)
{
    // An empty report is refused before any printer is opened.
    if (report.isEmpty()) {
        setError(error, kNoPages);
        return false;
    }
    std::unique_ptr<ReportPrintJob> job = open(options, error);
    if (!job)
        return false;
    // finish() sets the done flag, so the stream's destructor at return does not abort a completed
    // job.
    ReportPrintStream stream(std::move(job), options);
    for (const PreparedPage &page : report.pages)
        stream.add(page);
    return stream.finish(error);
}

namespace {

// A job on a QPrinter: the printer starts with the first page (its paper sets the job up), every further
// page gets its own paper.
class QtPrintJob : public ReportPrintJob
{
public:
    QtPrintJob(std::unique_ptr<QPrinter> printer, const QString &shownName,
               const std::function<void(const QPrinter &, int)> &beforePage)
        : m_printer(std::move(printer))
        , m_name(shownName)
        , m_beforePage(beforePage)
    {
        ReportPrinting::keepHeapForJobs();
    }
    ~QtPrintJob() override { abort(); }

    bool add(const PreparedPage &page) override
    {
        if (!m_error.isEmpty())
            return false;
        QPrinter &printer = *m_printer;
        // The first page's layout is set before begin(), because the printer's paper is fixed when
        // the job starts. Scale converts millimetres to device dots: at 1200 dpi, 1200 / 25.4 ≈
        // 47.24 dots per mm.
        if (!m_painter.isActive()) {
            printer.setPageLayout(ReportPrinting::pageLayout(page));
            if (!m_painter.begin(&printer))
                return fail(ReportPrinting::cannotStartMessage(m_name));
            m_scale = printer.resolution() / 25.4;
        } else {
            // Each later page sets its own paper before newPage(), so mixed page sizes can share
            // one job.
            printer.setPageLayout(ReportPrinting::pageLayout(page));
            if (!printer.newPage())
                return fail(ReportPrinting::jobFailedMessage(m_name, m_pages + 1));
        }
        if (m_beforePage)
            m_beforePage(printer, m_pages);
        // the page's print offset: where this printer really puts a layout on a pre-printed form
        m_painter.save();
        // save/restore keeps the offset from piling up across pages.
        m_painter.translate(page.printOffsetMm * m_scale);
        ReportPainter::paintPage(m_painter, page, m_scale);
        m_painter.restore();
        // The printer's state is checked after painting, so a failure is attributed to the page
        // just drawn.
        if (printer.printerState() == QPrinter::Error)
            return fail(ReportPrinting::jobFailedMessage(m_name, m_pages + 1));
        ++m_pages;
        return true;
    }

    bool finish(QString *error) override
    {
        // A false end() means the job failed while closing, reported as page 0.
        if (m_error.isEmpty() && m_painter.isActive() && !m_painter.end())
            m_error = ReportPrinting::jobFailedMessage(m_name, 0);
        // A job that painted no page reports the no-pages message instead of succeeding.
        if (m_error.isEmpty() && m_pages == 0)
            m_error = kNoPages;
        if (!m_error.isEmpty()) {
            setError(error, m_error);
            return false;
        }
        return true;
    }

    void abort() override
    {
        // Only an active painter has a job to cancel; after finish() or fail() the destructor's
        // abort does nothing.
        if (m_painter.isActive()) {
            m_printer->abort();
            m_painter.end();
        }
    }

private:
    bool fail(const QString &message)
    {
        m_error = message;
        // The stored error makes every later add() return false at once.
        abort();
        return false;
    }

    std::unique_ptr<QPrinter> m_printer;
    QString m_name;
    std::function<void(const QPrinter &, int)> m_beforePage;
    QPainter m_painter;
    double m_scale = 1;
    int m_pages = 0;
    QString m_error;
};

// The double's job: records each page's texts as it comes; fails at the page it was told to.
class RecordingJob : public ReportPrintJob
{
public:
    RecordingJob(RecordingPrinterBackend &backend, const ReportPrintOptions &options)
        : m_backend(backend)
        , m_index(int(backend.jobs.size()))
    {
        // The job is recorded when opened, so a job that never gets a page still appears in the
        // list.
        backend.jobs.append(RecordingPrinterBackend::Job{options, 0, {}, {}, false});
    }
    bool add(const PreparedPage &page) override
    {
        if (!m_error.isEmpty() || m_closed)
            return false;
        RecordingPrinterBackend::Job &job = m_backend.jobs[m_index];
        // failsAtPage is compared with the 1-based number of the page about to be added; its
        // default of 0 never matches.
        if (m_backend.failsAtPage == job.pages + 1) {
            m_error = ReportPrinting::jobFailedMessage(job.options.printerName, job.pages + 1);
            return false;
        }
        const QStringList texts = page.texts();
        if (job.pages == 0)
            job.firstPageTexts = texts;
        job.pageTexts.append(texts);
        ++job.pages;
        return true;
    }
    bool finish(QString *error) override
    {
        m_closed = true;
        if (!m_error.isEmpty()) {
            setError(error, m_error);
            return false;
        }
        // Only a clean finish marks the job finished; a failed or aborted job keeps false.
        m_backend.jobs[m_index].finished = true;
        return true;
    }
    void abort() override { m_closed = true; }

private:
    RecordingPrinterBackend &m_backend;
    int m_index;
    QString m_error;
    bool m_closed = false;
};

} // namespace

std::unique_ptr<ReportPrintJob> RecordingPrinterBackend::open(const ReportPrintOptions &options, QString *error)
{
    if (refuses) {
        setError(error, ReportPrinting::cannotStartMessage(options.printerName));
        return nullptr;
    }
    return std::make_unique<RecordingJob>(*this, options);
}

QStringList QtPrinterBackend::installedPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterBackend::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

bool QtPrinterBackend::askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setCopyCount(options.copies);
    // pages printed while they are prepared: their number is not known yet, any range may be asked for
    const int last = pageCount > 0 ? pageCount : 9999;
    printer.setFromTo(1, last);
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setMinMax(1, last);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    options.printerName = printer.printerName();
    options.copies = printer.copyCount();
    // Any choice other than a page range is stored as 0/0, meaning all pages.
    if (printer.printRange() == QPrinter::PageRange) {
        options.fromPage = printer.fromPage();
        options.toPage = printer.toPage();
    } else {
        options.fromPage = options.toPage = 0;
    }
    return true;
}

std::unique_ptr<ReportPrintJob> QtPrinterBackend::open(const ReportPrintOptions &options, QString *error)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF file name takes precedence over the printer name in the options.
    if (!pdfFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
    } else if (!options.printerName.isEmpty()) {
        printer->setPrinterName(options.printerName);
    }
    // Messages use the printer's actual name, or the requested name when the printer reports none.
    const QString shownName = printer->printerName().isEmpty() ? options.printerName : printer->printerName();
    // A native job with no printer name means there is no printer to send it to, so the job is
    // refused like an invalid printer.
    if (!printer->isValid()
        || (printer->outputFormat() == QPrinter::NativeFormat && printer->printerName().isEmpty())) {
        setError(error, ReportPrinting::cannotStartMessage(shownName));
        return nullptr;
    }
    printer->setDocName(options.jobName);
    printer->setCopyCount(qMax(1, options.copies));
    // Full-page mode measures from the paper's edge, matching the zero margins given by
    // pageLayout.
    printer->setFullPage(true);
    return std::make_unique<QtPrintJob>(std::move(printer), shownName, beforePage);
}
