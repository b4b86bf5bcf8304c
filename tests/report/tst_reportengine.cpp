// The engine facade as the program uses it: loading, hooks on named objects, printer choice, print
// callbacks, the print-dialog switch, two independent instances, and the preview window.
#include "platform/os/Launcher.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A note layout: "Memo1" (company), "Overlay", price memos, a bar code bound to the note number, lines.
QByteArray noteLayout()
{
    ReportLayout l;
    ReportPage *p = l.addPage();
    ReportBand *title = p->addBand(BandType::ReportTitle, "Title", 60);
    ReportBand *md = p->addBand(BandType::MasterData, "MasterData1", 24);
    md->dataSet = "FSaleXSD.XSReport";
    ReportBand *sum = p->addBand(BandType::ReportSummary, "Summary", 24);
    auto add = [&](ReportBand *b, const QString &name, const QString &text, QRectF g) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = g;
        l.addObject(b, std::move(m));
    };
    // Reads the company variable that init sets globally; the negative y places the memo slightly
    // above the band.
    add(title, "Memo1", "[\"公司名称\"]", {600, -5, 80, 20});
    add(title, "Overlay", "送货单", {0, 25, 300, 20});
    add(title, "FBillNo", "NO.[FSaleXSD.XSReport.\"code\"]", {300, 25, 200, 20});
    add(md, "ItemName", "[FSaleXSD.XSReport.\"itemname\"]", {0, 0, 200, 24});
    add(md, "Price", "[FSaleXSD.XSReport.\"price\"]", {200, 0, 100, 24});
    add(md, "Money", "[FSaleXSD.XSReport.\"money\"]", {300, 0, 100, 24});
    add(sum, "SumMoneyN", "[SUM([FSaleXSD.XSReport.\"money\"])]", {300, 0, 100, 24});
    // The bar code takes its data from the note-number field through dataField rather than through
    // an expression.
    auto bc = std::make_unique<BarcodeObject>();
    bc->name = "BarCode";
    bc->dataField = "FSaleXSD.XSReport.\"code\"";
    bc->geometry = QRectF(500, 0, 200, 50);
    l.addObject(title, std::move(bc));
    return ReportLayoutIO::save(l);
}

// Every row shares the same note code; item names run 品1..品n, price is 2.5 and money 2.5 * i, so
// three rows sum to 2.5 + 5 + 7.5 = 15.
std::shared_ptr<ReportMemoryRows> noteRows(int n)
{
    auto r = std::make_shared<ReportMemoryRows>(QStringList{"code", "itemname", "price", "money"});
    for (int i = 1; i <= n; ++i)
        r->addRow({"XS-0001", QStringLiteral("品%1").arg(i), 2.5, 2.5 * i});
    return r;
}

// Builds one engine wired to a registry with three note rows and a recording printer backend, then
// loads the note layout; qFatal stops the run if that layout is refused.
struct Harness
{
    ReportDataRegistry registry;
    ReportEngine engine;
    RecordingPrinterBackend *printer;
    Harness()
    {
        // The source is registered before the layout loads; tests may register the key again to
        // replace the rows.
        registry.registerSource("FSaleXSD.XSReport", noteRows(3));
        engine.setDataRegistry(&registry);
        auto backend = std::make_unique<RecordingPrinterBackend>();
        backend->printers = {"HP LaserJet", "EPSON LQ-630K"};
        backend->defaultName = "HP LaserJet";
        // The raw pointer is taken before the move empties the unique_ptr; the tests use it to
        // inspect recorded jobs and script the backend's dialog answers and failures.
        printer = backend.get();
        engine.setPrinterBackend(std::move(backend));
        QString error;
        if (!engine.loadFromBytes(noteLayout(), &error))
            qFatal("%s", qPrintable(error));
    }
};

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The scripted message service keeps message boxes and modal dialogs from blocking the
        // tests; the global variables are shared by every engine, so each test starts from a
        // single known company name.
        MessageService::install(std::make_unique<ScriptedMessageService>());
        ReportVariables::global().clear();
        ReportVariables::global().set("公司名称", "翎澈商贸");
    }
    void cleanup()
    {
        // Clears the services that individual tests install, so none leaks into the next test.
        MessageService::install(nullptr);
        FileDialogs::install(nullptr);
        Launcher::install(nullptr);
    }

    void hooksChangeWhatIsPrinted()
    {
        Harness h;
        ReportEngine &e = h.engine;
        QVERIFY(e.findObject("Page1", "Memo1"));
        // The page name narrows the search, and Memo1 exists only on Page1.
        QVERIFY(!e.findObject("Page2", "Memo1"));
        // Text set through this hook is printed literally, so the brackets survive instead of
        // being evaluated.
        QVERIFY(e.setMemoText("Memo1", "[本公司]")); // text as it stands, not an expression
        QVERIFY(e.setGeometry("Memo1", QRectF(2, 2, 150, 24)));
        QVERIFY(e.setFontSize("Memo1", 9));
        QVERIFY(e.setFontColor("Memo1", Qt::black));
        QVERIFY(e.setAlignment("Overlay", ReportHAlign::Center));
        QVERIFY(e.clearMemo("Price"));
        QVERIFY(e.setVisible("Money", false));
        QVERIFY(e.unbindField("BarCode"));
        // Hooks on names absent from the layout return false and leave preparation unaffected.
        QVERIFY(!e.setMemoText("SumMoneyN1", "x")); // the layout lacks it: passed over
        QVERIFY(!e.setVisible("NoSuch", true));
        QVERIFY(e.prepare());
        const PreparedPage &p = e.prepared().pages[0];
        QCOMPARE(p.findText("Memo1")->text, QString("[本公司]"));
        // The printed left edge is 10 plus the new x of 2 px converted to millimetres; the
        // tolerance absorbs the floating-point conversion.
        QVERIFY(qAbs(p.findText("Memo1")->rect.left() - (10 + ReportUnits::pxToMm(2))) < 1e-6);
        QCOMPARE(p.findText("Overlay")->hAlign, ReportHAlign::Center);
        QVERIFY(!p.findText("Price"));
        QVERIFY(!p.findText("Money"));
        // Hiding Money does not change the summary, which still totals all three rows to 15.
        QCOMPARE(p.findText("SumMoneyN")->text, QString("15"));
        // After unbindField the prepared page contains no bar code primitive.
        for (const auto &i : p.items)
            QVERIFY(!std::holds_alternative<PrimBarcode>(i.data));

        // a later change drops the prepared pages, so printing prepares again with it
        h.engine.setShowPrintDialog(false);
        QVERIFY(e.setMemoText("Overlay", "对账单"));
        // Any hook call after preparing discards the prepared pages, so the following print
        // prepares again with the new text.
        QVERIFY(e.prepared().isEmpty());
        QVERIFY(e.print());
        QVERIFY(h.printer->jobs[0].firstPageTexts.contains("对账单"));
    }

    void refusedLayoutKeepsTheCurrentOne()
    {
        Harness h;
        QString error;
        // The engine rejects these bytes with an error and keeps the layout it already had.
        QVERIFY(!h.engine.loadFromBytes("ReportMachine Report File 3.0\x1a", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(h.engine.findObject("Memo1"));
    }

    // A damaged or hostile layout loads, lists its broken expressions by object and prints the rest.
    void brokenExpressionsListedAtLoad()
    {
        Harness h;
        // This is a copy; the broken texts reach the engine only through the save and reload
        // below.
        ReportLayout l = h.engine.layout();
        // Three faults: an unclosed SUM, 6000 nested parentheses, and 20000 chained NOTs; the last
        // two are both reported as nesting too deep.
        static_cast<MemoObject *>(l.findObject("Overlay"))->setText(QStringLiteral("送货单[SUM(]"));
        static_cast<MemoObject *>(l.findObject("FBillNo"))
            ->setText("[" + QString(6000, u'(') + "1" + QString(6000, u')') + "]");
        static_cast<MemoObject *>(l.findObject("ItemName"))->setText("[" + QString("NOT ").repeated(20000) + "1]");
        QString error;
        QVERIFY2(h.engine.loadFromBytes(ReportLayoutIO::save(l), &error), qPrintable(error));
        const QStringList errors = h.engine.layoutErrors();
        QCOMPARE(errors.size(), 3);
        // Each error names its object, followed by a full-width colon and the offending text.
        QCOMPARE(errors.filter(QStringLiteral("Overlay：[SUM(]")).size(), 1);
        QCOMPARE(errors.filter(QStringLiteral("FBillNo：")).filter(QStringLiteral("嵌套过深")).size(), 1);
        QCOMPARE(errors.filter(QStringLiteral("ItemName：")).filter(QStringLiteral("嵌套过深")).size(), 1);
        QVERIFY(h.engine.prepare(&error));
        const PreparedPage &page = h.engine.prepared().pages.front();
        // The broken bracket is dropped and the surrounding text still prints; FBillNo, made only
        // of the deep expression, prints nothing, while untouched memos such as Money still print.
        QCOMPARE(page.findText("Overlay")->text, QStringLiteral("送货单")); // never "[SUM(]" on the paper
        QVERIFY(!page.findText("FBillNo"));
        QVERIFY(page.findText("Money"));
        for (const QString &e : errors)
            QVERIFY(h.engine.warnings().contains(e)); // the preview's warning list
        std::unique_ptr<ReportPreviewWindow> w(h.engine.createPreview());
        // Load errors appear among the engine's warnings, so the preview shows its warning list.
        QCOMPARE(w->findChild<QWidget *>("warningList")->isHidden(), false);
    }

    // Entries 0 and 1 are the fixed default and virtual entries, and installed printers start at
    // 2; entries 0 and 1, and any index outside the list, resolve to the backend's default
    // printer.
    void printerChoiceByIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("printer");
        QTest::newRow("default entry") << 0 << "HP LaserJet";
        QTest::newRow("virtual entry") << 1 << "HP LaserJet";
        QTest::newRow("first installed") << 2 << "HP LaserJet";
        QTest::newRow("second installed") << 3 << "EPSON LQ-630K";
        QTest::newRow("past the end") << 9 << "HP LaserJet";
        QTest::newRow("negative") << -1 << "HP LaserJet";
    }
    void printerChoiceByIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, printer);
        Harness h;
        // The two fixed entries always come before the backend's installed printers.
        QCOMPARE(h.engine.printerList(), (QStringList{"默认打印机", "虚拟打印机", "HP LaserJet", "EPSON LQ-630K"}));
        h.engine.setPrinterIndex(index);
        QCOMPARE(h.engine.selectedPrinterName(), printer);
        h.engine.setShowPrintDialog(false);
        QVERIFY(h.engine.print());
        QCOMPARE(h.printer->jobs.size(), 1);
        QCOMPARE(h.printer->jobs[0].options.printerName, printer);
    }

    void loadSettingHookChoosesPrinterOnEveryLoad()
    {
        Harness h;
        int calls = 0;
        // The hook is set after the Harness has already loaded once, so only the reload below
        // counts; it runs at load and can choose the printer.
        h.engine.onLoadReportSetting = [&](ReportEngine &e) {
            ++calls;
            e.setPrinterIndex(3);
        };
        QVERIFY(h.engine.loadFromBytes(noteLayout()));
        QCOMPARE(calls, 1);
        QCOMPARE(h.engine.selectedPrinterName(), QString("EPSON LQ-630K"));
    }

    void printStartedOncePerJobAndDialogSwitch()
    {
        Harness h;
        int started = 0;
        h.engine.onPrintReport = [&](ReportEngine &) { ++started; };
        h.engine.setFileName("送货单A");
        // The print dialog is shown until it is switched off.
        QVERIFY(h.engine.showPrintDialog()); // shown until switched off
        QVERIFY(h.engine.print());
        QCOMPARE(h.printer->dialogsShown, 1);
        QCOMPARE(started, 1);
        QCOMPARE(h.printer->jobs[0].options.jobName, QString("送货单A"));
        QCOMPARE(h.printer->jobs[0].firstPageTexts.first(), QString("翎澈商贸"));

        // A cancelled dialog makes print return true without starting a job or running
        // onPrintReport.
        h.printer->dialogAccepts = false; // cancelled: no job, no callback, not an error
        QVERIFY(h.engine.print());
        QCOMPARE(started, 1);
        QCOMPARE(h.printer->jobs.size(), 1);

        h.engine.setShowPrintDialog(false);
        QVERIFY(h.engine.loadFromBytes(noteLayout())); // the switch outlives a new layout
        QVERIFY(!h.engine.showPrintDialog());
        QVERIFY(h.engine.print());
        // The count stays at 2 (the accepted and the cancelled dialog), because the switch, still
        // off after the reload, skips the dialog.
        QCOMPARE(h.printer->dialogsShown, 2);
        QCOMPARE(started, 2);

        // the preview's print button is a job too
        std::unique_ptr<ReportPreviewWindow> w(h.engine.createPreview());
        // The print button goes through the same path, so it adds a job and runs the hook.
        w->findChild<QToolButton *>("btnPrint")->click();
        QCOMPARE(started, 3);
        QCOMPARE(h.printer->jobs.size(), 3);
    }

    void refusedPrintJobIsNotLoggedAsPrinted()
    {
        Harness h;
        int started = 0;
        h.engine.onPrintReport = [&](ReportEngine &) { ++started; };
        h.engine.setShowPrintDialog(false);
        // A refusing backend makes print return false with an error and skips onPrintReport; after
        // the refusal is cleared, the next print runs the hook once.
        h.printer->refuses = true;
        QString error;
        QVERIFY(!h.engine.print(nullptr, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(started, 0);
        h.printer->refuses = false;
        QVERIFY(h.engine.print());
        QCOMPARE(started, 1);
    }

    void streamedPrint_data()
    {
        // failsAtPage is 1-based and 0 means the printer never fails; from and to are the dialog's
        // 1-based range, with 0 and 0 meaning the whole report.
        QTest::addColumn<int>("failsAtPage");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("printed"); // pages of the report (0-based) the printer got
        QTest::addColumn<QString>("error");      // empty: the job went out whole
        QTest::newRow("whole report") << 0 << 0 << 0 << QList<int>{0, 1, 2, 3} << "";
        QTest::newRow("pages 2 to 3") << 0 << 2 << 3 << QList<int>{1, 2} << "";
        // A range running past the end stops at the last page: 3..99 over four pages sends pages 3
        // and 4, indices 2 and 3.
        QTest::newRow("range runs past the end") << 0 << 3 << 99 << QList<int>{2, 3} << "";
        QTest::newRow("range past the last page")
            << 0 << 50 << 60 << QList<int>{} << "所选页码范围内没有页面，无法打印。";
        // A failure at page 2 leaves only page 1 (index 0) printed, and the message names the
        // failing printer and page.
        QTest::newRow("printer fails on page 2")
            << 2 << 0 << 0 << QList<int>{0} << "打印机“HP LaserJet”出错，从第2页起未能打印，请检查打印机后重新打印。";
        QTest::newRow("printer fails on the first page")
            << 1 << 0 << 0 << QList<int>{} << "打印机“HP LaserJet”出错，从第1页起未能打印，请检查打印机后重新打印。";
        QTest::newRow("printer fails on the last page")
            << 4 << 0 << 0 << QList<int>{0, 1, 2}
            << "打印机“HP LaserJet”出错，从第4页起未能打印，请检查打印机后重新打印。";
    }
    // Printing with nothing prepared sends each page to the printer as it is prepared: the same pages in
    // the same order as a preparation gives, the range of the dialog kept; a printer that fails midway
    // makes the print fail with its message, and the print hook (the print log) does not run.
    void streamedPrint()
    {
        QFETCH(int, failsAtPage);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, printed);
        QFETCH(QString, error);
        Harness h;
        // Registering again replaces the three rows with 150, enough for four pages.
        h.registry.registerSource("FSaleXSD.XSReport", noteRows(150));
        QVERIFY(h.engine.prepare());
        QList<QStringList> pages;
        for (const PreparedPage &p : h.engine.prepared().pages)
            pages << p.texts();
        QCOMPARE(pages.size(), 4);
        QVERIFY(h.engine.setMemoText("Overlay", "送货单")); // drops the prepared pages
        QVERIFY(h.engine.prepared().isEmpty());

        int hooks = 0;
        h.engine.onPrintReport = [&](ReportEngine &) { ++hooks; };
        h.printer->failsAtPage = failsAtPage;
        h.printer->dialogFrom = from;
        h.printer->dialogTo = to;
        QString why;
        QCOMPARE(h.engine.print(nullptr, &why), error.isEmpty());
        QCOMPARE(why, error);
        // A streamed print opens the dialog before any page exists, so the dialog is given no page
        // count.
        QCOMPARE(h.printer->dialogPageCount, 0); // asked before the pages were prepared
        QCOMPARE(h.printer->jobs.size(), 1);
        const RecordingPrinterBackend::Job &job = h.printer->jobs.front();
        QList<QStringList> expected;
        for (int p : printed)
            expected << pages[p];
        // The pages the printer received match, text for text, the pages of the earlier full
        // preparation at the expected indices.
        QCOMPARE(job.pageTexts, expected);
        QCOMPARE(job.finished, error.isEmpty());
        QCOMPARE(hooks, error.isEmpty() ? 1 : 0);
        QVERIFY(h.engine.prepared().isEmpty()); // printed without holding every page
        // sentPages is 4 in every row, even when the printer received fewer pages, so it counts
        // the pages the stream prepared rather than those the printer accepted.
        QCOMPARE(h.engine.sentPages(), 4);

        // Prepared pages (the preview's) print as they are, the dialog told their number.
        h.printer->failsAtPage = 0;
        h.printer->dialogFrom = h.printer->dialogTo = 0;
        QVERIFY(h.engine.prepare());
        QVERIFY(h.engine.print());
        // With pages already prepared, the dialog is told their count and the whole set prints
        // unchanged.
        QCOMPARE(h.printer->dialogPageCount, 4);
        QCOMPARE(h.printer->jobs.back().pageTexts, pages);
    }

    // Blank forms unbind the bar code: whether it reads the note number through a binding or through an
    // expression, it then prints nothing; a fixed text stays.
    void unbindingDropsFieldReadingBarcodes_data()
    {
        QTest::addColumn<QString>("dataField");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("printedAfterUnbind");
        // The bar code reads the note code through its dataField alone, with no expression.
        QTest::newRow("data field") << "FSaleXSD.XSReport.\"code\""
                                    << ""
                                    << "";
        QTest::newRow("field expression") << ""
                                          << "[FSaleXSD.XSReport.\"code\"]"
                                          << "";
        QTest::newRow("text around a field") << ""
                                             << "NO[FSaleXSD.XSReport.\"code\"]"
                                             << "";
        // Texts without a field reference stay after unbinding; a point inside the text is not
        // taken as a field path.
        QTest::newRow("fixed text") << ""
                                    << "NO-1"
                                    << "NO-1";
        QTest::newRow("fixed text with a point") << ""
                                                 << "XS.0001"
                                                 << "XS.0001";
    }
    void unbindingDropsFieldReadingBarcodes()
    {
        QFETCH(QString, dataField);
        QFETCH(QString, expression);
        QFETCH(QString, printedAfterUnbind);
        Harness h;
        // layout() gives the engine's own layout, so these edits take effect without reloading.
        auto *bc = h.engine.layout().find<BarcodeObject>("BarCode");
        QVERIFY(bc);
        bc->dataField = dataField;
        bc->expression = expression;
        // Returns "failed" if preparation fails and an empty string if page one has no bar code;
        // otherwise it returns the first bar code's data.
        auto barcodeData = [&]() -> QString {
            if (!h.engine.prepare())
                return "failed";
            for (const auto &i : h.engine.prepared().pages[0].items)
                if (const auto *b = std::get_if<PrimBarcode>(&i.data))
                    return b->data;
            return "";
        };
        QVERIFY(!barcodeData().isEmpty()); // bound or fixed: something prints before
        QVERIFY(h.engine.unbindField("BarCode"));
        QCOMPARE(barcodeData(), printedAfterUnbind);
    }

    void twoEnginesAreIndependentButShareVariables()
    {
        Harness a, b;
        a.engine.setObjectName("RMReport1");
        b.engine.setObjectName("RMReportAll");
        // Hook changes and the dialog switch stay within engine a; b keeps the original text and
        // still shows its dialog.
        a.engine.setMemoText("Overlay", "甲");
        a.engine.setShowPrintDialog(false);
        QVERIFY(b.engine.showPrintDialog());
        QVERIFY(b.engine.prepare());
        QCOMPARE(b.engine.prepared().pages[0].findText("Overlay")->text, QString("送货单"));
        // Both engines read the global variables, so a change made after loading appears in the
        // next preparation.
        ReportVariables::global().set("公司名称", "新名称");
        QVERIFY(a.engine.prepare());
        QCOMPARE(a.engine.prepared().pages[0].findText("Memo1")->text, QString("新名称"));
    }

    void previewNavigatesFindsAndExports()
    {
        ReportDataRegistry reg;
        // 120 rows produce at least three pages for the navigation checks.
        reg.registerSource("FSaleXSD.XSReport", noteRows(120)); // several pages
        ReportEngine e;
        e.setDataRegistry(&reg);
        QVERIFY(e.loadFromBytes(noteLayout()));
        QVERIFY(e.prepare());
        const int pages = e.prepared().pageCount();
        QVERIFY(pages >= 3);
        std::unique_ptr<ReportPreviewWindow> w(e.createPreview());
        QVERIFY(w->findChild<QToolButton *>("btnSaveToExcel")->isHidden()); // the list engine has none
        w->findChild<QToolButton *>("btnLast")->click();
        QCOMPARE(w->currentPage(), pages - 1);
        w->findChild<QToolButton *>("btnNext")->click();
        // Next on the last page and Prior on the first page leave the page unchanged.
        QCOMPARE(w->currentPage(), pages - 1);
        w->findChild<QToolButton *>("btnFirst")->click();
        w->findChild<QToolButton *>("btnPrior")->click();
        QCOMPARE(w->currentPage(), 0);
        // The spin box counts pages from 1, so its maximum equals the page count.
        QCOMPARE(w->findChild<QSpinBox *>("pageSpin")->maximum(), pages);

        // The call with true finds the match on a later page; the second call finds none and
        // reports it through the scripted message service.
        QVERIFY(w->findText("品110", true));
        QVERIFY(w->currentPage() > 0);
        auto *messages = static_cast<ScriptedMessageService *>(&MessageService::instance());
        QVERIFY(!w->findText("品110")); // no further match
        QCOMPARE(messages->texts(), QStringList{"没有找到“品110”。"});

        QTemporaryDir dir;
        // Scripted file dialogs and a recording launcher stand in for the real ones: each queued
        // answer serves one export, and a queued cancel makes that export write nothing.
        auto &dialogs = ScriptedFileDialogs::installNew();
        auto launcher = std::make_unique<RecordingLauncher>();
        RecordingLauncher *launched = launcher.get();
        Launcher::install(std::move(launcher));
        dialogs.queueAnswer(dir.filePath("note")); // no suffix: the format's is added
        w->findChild<QAction *>("exportXlsx")->trigger();
        QVERIFY(QFile::exists(dir.filePath("note.xlsx")));
        QCOMPARE(launched->calls().size(), 1); // the workbook opens after the export
        dialogs.queueAnswer(dir.filePath("note.pdf"));
        w->findChild<QAction *>("exportPdf")->trigger();
        QVERIFY(QFile::exists(dir.filePath("note.pdf")));
        dialogs.queueCancel();
        w->findChild<QAction *>("exportCsv")->trigger();
        // Only the xlsx and pdf files exist, because the cancelled CSV export wrote nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        // save, replace, load back
        QVERIFY(w->savePrepared(dir.filePath("saved.rpf")));
        e.setPrepared(PreparedReport());
        QVERIFY(w->loadPrepared(dir.filePath("saved.rpf")));
        QCOMPARE(e.prepared().pageCount(), pages);
        QVERIFY(!w->loadPrepared(dir.filePath("note.pdf")));
        QCOMPARE(messages->boxes().last().caption, QString("提示"));
        QCOMPARE(e.prepared().pageCount(), pages); // a bad file changes nothing
    }

    void noteEngineOffersSaveToExcel()
    {
        Harness h;
        // The Excel button is hidden unless the engine enables it before the preview is created.
        h.engine.setSaveToExcelButton(true);
        QVERIFY(h.engine.prepare());
        std::unique_ptr<ReportPreviewWindow> w(h.engine.createPreview());
        QVERIFY(!w->findChild<QToolButton *>("btnSaveToExcel")->isHidden());
    }

    void pageSetupRepreparesOnNewPaper()
    {
        Harness h;
        QVERIFY(h.engine.prepare());
        std::unique_ptr<ReportPreviewWindow> w(h.engine.createPreview());
        auto *messages = static_cast<ScriptedMessageService *>(&MessageService::instance());
        // The handler stands in for the user: it picks the custom paper entry, sets 241 x 93 mm
        // and accepts the dialog.
        messages->setModalHandler([](QDialog *d) {
            d->findChild<QComboBox *>("cbPaper")->setCurrentText(QStringLiteral("自定义"));
            auto *width = d->findChild<QDoubleSpinBox *>("sbWidth");
            auto *height = d->findChild<QDoubleSpinBox *>("sbHeight");
            width->setValue(241);
            height->setValue(93);
            return int(QDialog::Accepted);
        });
        w->pageSetup();
        // Accepting page setup prepares the pages again on the new paper and also writes the size
        // into the layout's first page.
        QCOMPARE(h.engine.prepared().pages[0].widthMm, 241.0);
        QCOMPARE(h.engine.prepared().pages[0].heightMm, 93.0);
        QCOMPARE(h.engine.layout().pages()[0]->paper.widthMm, 241.0);
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
