#include "platform/report/ReportPrinting.h"
#include "platform/report/ReportPainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ReportPrinting {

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
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, none);
}

} // namespace ReportPrinting

QStringList QtPrinterBackend::installedPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterBackend::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

bool QtPrinterBackend::askOptions(QWidget *parent, ReportPrintOptions &options, int pageCount)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setCopyCount(options.copies);
    printer.setFromTo(1, qMax(1, pageCount));
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setMinMax(1, qMax(1, pageCount));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    options.printerName = printer.printerName();
    options.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange) {
        options.fromPage = printer.fromPage();
        options.toPage = printer.toPage();
    } else {
        options.fromPage = options.toPage = 0;
    }
    return true;
}

bool QtPrinterBackend::print(const PreparedReport &report, const ReportPrintOptions &options, QString *error)
{
    if (report.isEmpty()) {
        if (error) *error = QStringLiteral("报表没有页面，无法打印。");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    } else if (!options.printerName.isEmpty()) {
        printer.setPrinterName(options.printerName);
    }
    const QString shownName = printer.printerName().isEmpty() ? options.printerName : printer.printerName();
    if (!printer.isValid() || (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())) {
        if (error) *error = QStringLiteral("无法开始打印，请检查打印机“%1”。").arg(shownName);
        return false;
    }
    printer.setDocName(options.jobName);
    printer.setCopyCount(qMax(1, options.copies));
    printer.setFullPage(true);
    const int first = options.fromPage > 0 ? options.fromPage - 1 : 0;
    const int last = options.toPage > 0 ? qMin(options.toPage, report.pageCount()) - 1 : report.pageCount() - 1;
    printer.setPageLayout(ReportPrinting::pageLayout(report.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("无法开始打印，请检查打印机“%1”。").arg(shownName);
        return false;
    }
    const double s = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = report.pages[size_t(i)];
        if (i > first) {
            printer.setPageLayout(ReportPrinting::pageLayout(page));
            printer.newPage();
        }
        if (beforePage)
            beforePage(printer, i);
        // the page's print offset: where this printer really puts a layout on a pre-printed form
        painter.save();
        painter.translate(page.printOffsetMm * s);
        ReportPainter::paintPage(painter, page, s);
        painter.restore();
    }
    painter.end();
    return true;
}
