#pragma once
#include "platform/report/PreparedReport.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

struct ReportPrintOptions
{
    QString printerName; // empty: the system's default printer
    QString jobName;
    int copies = 1;
    int fromPage = 0; // 1-based; 0: all pages
    int toPage = 0;
};

namespace ReportPrinting {

// What the user is told when a print is asked for on a computer without any printer. The preview's PDF
// export is the way out, so the text names it.
inline const QString kNoPrinterMessage =
    QStringLiteral("本机没有安装打印机，无法打印。\n请打开打印预览，用“导出”→“PDF文件”保存后再打印。");
// The same told inside the preview, which is open already.
inline const QString kNoPrinterInPreviewMessage =
    QStringLiteral("本机没有安装打印机，无法打印。\n请用“导出”→“PDF文件”保存后再打印。");

// The paper a printer (or a PDF file) is asked for to print `page` as designed, without margins.
// A page on office paper turned on its side (A4 297×210) is that paper in landscape: the printer holds
// it upright and turns the job. Any other page (continuous forms such as 241×140 or 210×93, custom
// sizes) is a medium of exactly the page's width and height, portrait: forms are loaded as designed, so
// a wide form is a medium wider than tall and nothing is turned.
QPageLayout pageLayout(const PreparedPage &page);

// Called as a print or PDF job starts. The PDF and print engines allocate and free a few hundred KB per
// page (the page's stream, its compression); the C library would hand the top of the heap back to the
// system after each page and fault it in again, zeroed, for the next, which costs as much as drawing
// the page. The heap is kept for the program's life instead (once; glibc only).
void keepHeapForJobs();

// A printer that cannot take the job at all.
QString cannotStartMessage(const QString &printer);
// A printer that failed during the job, from page `page` on (1-based within the job; 0: while closing it).
QString jobFailedMessage(const QString &printer, int page);

} // namespace ReportPrinting

// One print job that takes its pages as they come, so a batch prints while it is prepared. A page that
// cannot go out fails the job: add() returns false from then on, further pages are dropped, and finish()
// returns false with the message in the users' words. A job given no page prints nothing.
class ReportPrintJob
{
public:
    virtual ~ReportPrintJob() = default;
    virtual bool add(const PreparedPage &page) = 0;
    // Closes the job: true once every page added has gone to the printer.
    virtual bool finish(QString *error) = 0;
    // Drops the job (nothing more comes): pages not yet sent are not printed.
    virtual void abort() = 0;
};

// The pages of one job in the range the user chose: page numbers counted over everything handed in, pages
// outside the range passed over; a range past the last page prints nothing, and says so.
class ReportPrintStream
{
public:
    ReportPrintStream(std::unique_ptr<ReportPrintJob> job, const ReportPrintOptions &options);
    ~ReportPrintStream();
    ReportPrintStream(const ReportPrintStream &) = delete;
    ReportPrintStream &operator=(const ReportPrintStream &) = delete;
    void add(const PreparedPage &page);
    bool finish(QString *error);
    void abort();
    int sentPages() const { return m_sent; }

private:
    std::unique_ptr<ReportPrintJob> m_job;
    int m_from;
    int m_to;
    int m_seen = 0;
    int m_sent = 0;
    bool m_failed = false;
    bool m_done = false;
};

// Where print jobs go. The program uses the system's printers; tests install a recording double.
class ReportPrinterBackend
{
public:
    virtual ~ReportPrinterBackend() = default;
    virtual QStringList installedPrinters() const = 0;
    virtual QString defaultPrinter() const = 0;
    // The print dialog: false when the user cancelled; otherwise `options` hold the choice. `pageCount` 0:
    // not known yet (the pages are prepared while they print).
    virtual bool askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount) = 0;
    // A job on the printer of `options`; null with `error` set when that printer cannot take one.
    virtual std::unique_ptr<ReportPrintJob> open(const ReportPrintOptions &options, QString *error) = 0;
    // A whole prepared report as one job (the pages of the options' range).
    bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error);
};

class QtPrinterBackend : public ReportPrinterBackend
{
public:
    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    bool askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount) override;
    std::unique_ptr<ReportPrintJob> open(const ReportPrintOptions &options, QString *error) override;

    // Tests: the job is written into this PDF file through the same printer set-up instead of a printer.
    QString pdfFile;
    // Called with the printer set up for each page (0-based index within the job), right before the page
    // is painted.
    std::function<void(const QPrinter &printer, int page)> beforePage;
};

// Test double: a fixed printer list (one printer unless told otherwise), scripted dialog answers,
// recorded jobs with the texts of every page in the order they came.
class RecordingPrinterBackend : public ReportPrinterBackend
{
public:
    struct Job
    {
        ReportPrintOptions options;
        int pages = 0;
        QStringList firstPageTexts;
        QList<QStringList> pageTexts;
        bool finished = false; // closed as printed (not failed, not dropped)
    };
    QStringList printers{QStringLiteral("测试打印机")};
    QString defaultName = QStringLiteral("测试打印机");
    bool dialogAccepts = true;
    bool refuses = false; // open() fails as a printer that cannot start would
    int failsAtPage = 0;  // 1-based: the printer fails on this page of a job (paper jam, gone off line)
    int dialogsShown = 0;
    int dialogPageCount = -1; // what the last dialog was told
    int dialogFrom = 0;       // the page range the dialog answers with (0: all pages)
    int dialogTo = 0;
    QList<Job> jobs;

    QStringList installedPrinters() const override { return printers; }
    QString defaultPrinter() const override { return defaultName; }
    bool askOptions(QWidget *, ReportPrintOptions &options, int pageCount) override
    {
        ++dialogsShown;
        dialogPageCount = pageCount;
        options.fromPage = dialogFrom;
        options.toPage = dialogTo;
        return dialogAccepts;
    }
    std::unique_ptr<ReportPrintJob> open(const ReportPrintOptions &options, QString *error) override;
};
