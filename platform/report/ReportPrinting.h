#pragma once
#include "platform/report/PreparedReport.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

struct ReportPrintOptions
{
    QString printerName; // empty: the system's default printer
    QString jobName;
    int copies = 1;
    int fromPage = 0;    // 1-based; 0: all pages
    int toPage = 0;
};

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
};

// Test double: a fixed printer list, scripted dialog answers, recorded jobs.
class RecordingPrinterBackend : public ReportPrinterBackend
{
public:
    struct Job
    {
        ReportPrintOptions options;
        int pages = 0;
        QStringList firstPageTexts;
    };
    QStringList printers;
    QString defaultName;
    bool dialogAccepts = true;
    bool refuses = false; // print() fails as a missing printer would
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
            if (error) *error = QStringLiteral("没有可用的打印机，请先安装打印机。");
            return false;
        }
        jobs.append(Job{options, report.pageCount(), report.isEmpty() ? QStringList() : report.pages[0].texts()});
        return true;
    }
};
