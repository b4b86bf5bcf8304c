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
    int fromPage = 0;    // 1-based; 0: all pages
    int toPage = 0;
};

namespace ReportPrinting {

// What the user is told when a print is asked for on a computer without any printer. The preview's PDF
// export is the way out, so the text names it.
inline const QString kNoPrinterMessage =
    QStringLiteral("本机没有安装打印机，无法打印。\n请打开打印预览，用“导出”→“PDF文件”保存后再打印。");

// The paper a printer (or a PDF file) is asked for to print `page` as designed, without margins.
// A page on office paper turned on its side (A4 297×210) is that paper in landscape: the printer holds
// it upright and turns the job. Any other page (continuous forms such as 241×140 or 210×93, custom
// sizes) is a medium of exactly the page's width and height, portrait: forms are loaded as designed, so
// a wide form is a medium wider than tall and nothing is turned.
QPageLayout pageLayout(const PreparedPage &page);

} // namespace ReportPrinting

// Where print jobs go. The program uses the system's printers; tests install a recording double.
class ReportPrinterBackend
{
public:
    virtual ~ReportPrinterBackend() = default;
    virtual QStringList installedPrinters() const = 0;
    virtual QString defaultPrinter() const = 0;
    // The print dialog: false when the user cancelled; otherwise `options` hold the choice.
    virtual bool askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount) = 0;
    virtual bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error) = 0;
};

class QtPrinterBackend : public ReportPrinterBackend
{
public:
    QStringList installedPrinters() const override;
    QString defaultPrinter() const override;
    bool askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount) override;
    bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error) override;

    // Tests: the job is written into this PDF file through the same printer set-up instead of a printer.
    QString pdfFile;
    // Called with the printer set up for each page (0-based index), right before the page is painted.
    std::function<void(const QPrinter &printer, int page)> beforePage;
};

// Test double: a fixed printer list (one printer unless told otherwise), scripted dialog answers,
// recorded jobs.
class RecordingPrinterBackend : public ReportPrinterBackend
{
public:
    struct Job
    {
        ReportPrintOptions options;
        int pages = 0;
        QStringList firstPageTexts;
    };
    QStringList printers{QStringLiteral("测试打印机")};
    QString defaultName = QStringLiteral("测试打印机");
    bool dialogAccepts = true;
    bool refuses = false; // print() fails as a printer that cannot start would
    int dialogsShown = 0;
    QList<Job> jobs;

    QStringList installedPrinters() const override { return printers; }
    QString defaultPrinter() const override { return defaultName; }
    bool askOptions(QWidget *, ReportPrintOptions &, int) override
    {
        ++dialogsShown;
        return dialogAccepts;
    }
    bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error) override
    {
        if (refuses) {
            if (error) *error = QStringLiteral("无法开始打印，请检查打印机“%1”。").arg(options.printerName);
            return false;
        }
        jobs.append(Job{options, report.pageCount(), report.isEmpty() ? QStringList() : report.pages[0].texts()});
        return true;
    }
};
