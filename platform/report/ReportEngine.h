#pragma once
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrinting.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;
class ReportPreviewWindow;

// One report component: a layout, its preparation, preview, printing and export. The main window owns two
// (objectName "RMReport1" for note and statement layouts, "RMReportAll" for list and summary layouts).
//
// Typical use:
//   engine.setFileName(name);                      // the print job's name
//   engine.loadFromBytes(blob, &error);            // runs the load-settings hook (printer choice)
//   engine.setMemoText("Memo1", companyName);      // program hooks on named objects
//   engine.prepare();                              // then preview(), print() or an export
//
// Data sets, variables and functions live in the process-wide registries (ReportDataRegistry::global(),
// ReportVariables::global(), ReportFunctions::global()) that every engine reads.
class ReportEngine : public QObject
{
    Q_OBJECT
public:
    explicit ReportEngine(QObject *parent = nullptr);
    ~ReportEngine() override;

    // ---- layout -------------------------------------------------------------------------------------
    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }
    void setLayout(const ReportLayout &layout);
    // Refuses a foreign or damaged stream (false, `error` set, the current layout kept).
    bool loadFromBytes(const QByteArray &bytes, QString *error = nullptr);
    bool loadFromFile(const QString &path, QString *error = nullptr);
    QByteArray saveToBytes() const;
    bool saveToFile(const QString &path, QString *error = nullptr) const;
    void clear();

    // The report's file name: names the print job and the preview.
    void setFileName(const QString &name) { m_fileName = name; }
    QString fileName() const { return m_fileName; }

    // ---- program hooks on named objects (false when the layout has no such object) -----------------
    // Each change drops the prepared report, so the next print or preview prepares again.
    ReportObject *findObject(const QString &name) const { return m_layout.findObject(name); }
    ReportObject *findObject(const QString &pageName, const QString &name) const
    {
        return m_layout.findObject(pageName, name);
    }
    MemoObject *findMemo(const QString &name) const { return m_layout.find<MemoObject>(name); }
    // Puts `text` into the memo as it stands, in place of its expression.
    bool setMemoText(const QString &name, const QString &text);
    bool clearMemo(const QString &name) { return setMemoText(name, QString()); }
    bool setAlignment(const QString &name, ReportHAlign align);
    bool setGeometry(const QString &name, const QRectF &geometry);
    bool setFontSize(const QString &name, double pointSize);
    bool setFontColor(const QString &name, const QColor &color);
    bool setVisible(const QString &name, bool visible);
    // Removes the object's data-field binding, and an expression of a bar code, check box or money box
    // that reads a field (a bar code then prints nothing); literal text is kept.
    bool unbindField(const QString &name);

    // ---- data ---------------------------------------------------------------------------------------
    ReportDataRegistry &dataRegistry() const { return *m_registry; }
    void setDataRegistry(ReportDataRegistry *registry)
    {
        m_registry = registry ? registry : &ReportDataRegistry::global();
    }
    static ReportVariables &variables() { return ReportVariables::global(); }
    static ReportFunctions &functions() { return ReportFunctions::global(); }

    // ---- preparation ---------------------------------------------------------------------------------
    // Prepares from the layout and the data as they are now. print() and showPreview() prepare only when
    // nothing is prepared: after changing the data, call prepare() again.
    bool prepare(QString *error = nullptr);
    // Prepares with every page handed to `sink` as soon as it is complete (a batch goes to the printer or
    // a PDF while it is prepared); prepared() is then left without pages. sentPages() counts them.
    bool prepareInto(const std::function<void(PreparedPage &)> &sink, QString *error = nullptr);
    int sentPages() const { return m_sentPages; }
    const PreparedReport &prepared() const { return m_prepared; }
    PreparedReport &prepared() { return m_prepared; }
    void setPrepared(PreparedReport report) { m_prepared = std::move(report); }
    // What the last preparation found: the layout's broken expressions by object name, then names that
    // did not resolve. The preview lists them.
    const QStringList &warnings() const { return m_warnings; }
    // The broken expressions of the layout as loaded or set ("Memo1：[SUM(]: 表达式不完整"); they print nothing.
    const QStringList &layoutErrors() const { return m_layoutErrors; }

    // ---- printers -----------------------------------------------------------------------------------
    // The printer list as layouts count it: 0 the default printer, 1 the virtual printer (prints on the
    // default printer here), then the installed printers from 2 on.
    QStringList printerList() const;
    void setPrinterIndex(int index) { m_printerIndex = index; }
    int printerIndex() const { return m_printerIndex; }
    // The printer a job goes to; an index past the end of the list falls back to the default printer
    // (the first installed one when none is the default).
    QString selectedPrinterName() const;
    // Whether print() asks with the print dialog first; stays as set until set again.
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setPrinterBackend(std::unique_ptr<ReportPrinterBackend> backend);
    ReportPrinterBackend &printerBackend() const { return *m_printer; }

    // Prints the prepared report; when nothing is prepared, prepares it with each page going to the
    // printer as soon as it is complete (prepared() is then left without pages). Cancelling the print
    // dialog prints nothing and is not an error. The print hook runs once per job that went out whole,
    // after the printer took its last page; a job the printer refused or broke off runs no hook (false,
    // `error` set). Without any installed printer the user is told so here (ReportPrinting::
    // kNoPrinterMessage, "提示"): false with `error` left empty.
    bool print(QWidget *parent = nullptr, QString *error = nullptr);

    // ---- hooks the program sets -----------------------------------------------------------------------
    // After a layout is loaded: choose the printer (setPrinterIndex) in place of stored settings.
    std::function<void(ReportEngine &)> onLoadReportSetting;
    // A print job went out (from print() or from the preview's print button).
    std::function<void(ReportEngine &)> onPrintReport;

    // ---- preview ------------------------------------------------------------------------------------
    // The "save to Excel" button of the preview (the note engine has it).
    void setSaveToExcelButton(bool on) { m_saveToExcel = on; }
    bool saveToExcelButton() const { return m_saveToExcel; }
    // Prepares (when needed) and shows the preview; modal windows return when it closes.
    bool showPreview(QWidget *parent = nullptr, bool modal = true, QString *error = nullptr);
    // A preview window on the prepared report, not shown (tests drive it).
    ReportPreviewWindow *createPreview(QWidget *parent = nullptr);

signals:
    void layoutLoaded();
    void printStarted();

private:
    template <class F> bool withObject(const QString &name, F f);
    void adoptLoaded(ReportLayout &&loaded); // a layout just read: the program's settings hook, then the signal

    ReportLayout m_layout;
    QString m_fileName;
    ReportDataRegistry *m_registry;
    PreparedReport m_prepared;
    int m_sentPages = 0;
    QStringList m_warnings;
    QStringList m_layoutErrors;
    std::unique_ptr<ReportPrinterBackend> m_printer;
    int m_printerIndex = 0;
    bool m_showPrintDialog = true;
    bool m_saveToExcel = false;
};
