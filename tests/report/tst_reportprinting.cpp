// Printing and previewing prepared pages as a firm meets them: the paper a printer is asked for (wide
// continuous forms stay wide, office paper on its side is turned by the printer), the print offset, a
// computer without printers, and the preview opening wide enough for its page and remembering the
// user's size and zoom.
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/report/PreviewPlacement.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/PlatformFixture.h"

#include <QComboBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

PreparedPage page(double w, double h, const QString &text = QStringLiteral("送货单"), QPointF offset = {})
{
    PreparedPage p;
    p.widthMm = w;
    p.heightMm = h;
    p.printOffsetMm = offset;
    PrimText t;
    t.rect = QRectF(10, 10, 60, 8);
    t.text = text;
    t.font.pointSize = 12;
    p.items.push_back({"Title", t});
    return p;
}

// One page of `w` × `h` mm with a memo; prepared through the engine as the program does.
QByteArray layoutOf(double w, double h)
{
    ReportLayout l;
    ReportPage *p = l.addPage();
    p->paper.name = QStringLiteral("Custom");
    p->paper.widthMm = w;
    p->paper.heightMm = h;
    ReportBand *b = p->addBand(BandType::ReportTitle, "Title", 40);
    auto m = std::make_unique<MemoObject>();
    m->name = "Memo1";
    m->setText(QStringLiteral("翎澈商贸"));
    m->geometry = QRectF(0, 0, 200, 20);
    l.addObject(b, std::move(m));
    return ReportLayoutIO::save(l);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportPrinting : public QObject
{
    Q_OBJECT
private slots:
    // The paper handed to the printer: what a CUPS queue makes of it is decided here.
    void paperForPrinter_data();
    void paperForPrinter();
    void printerGetsEachPageOwnPaperAndOffset();
    void noPrinterSaysSoOnce_data();
    void noPrinterSaysSoOnce();
    void previewShowsWholePageWidth_data();
    void previewShowsWholePageWidth();
    void previewRemembersUserChoice();
    void previewShowsOnlyThePaper();
    void damagedPreviewSettingsAreIgnored();
};

void TestReportPrinting::paperForPrinter_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("paperMm"); // the medium as the printer holds it
    QTest::addColumn<bool>("custom");
    QTest::newRow("continuous 241x140") << 241.0 << 140.0 << int(QPageLayout::Portrait) << QSizeF(241, 140) << true;
    QTest::newRow("custom 210x93") << 210.0 << 93.0 << int(QPageLayout::Portrait) << QSizeF(210, 93) << true;
    QTest::newRow("continuous 241x280") << 241.0 << 280.0 << int(QPageLayout::Portrait) << QSizeF(241, 280) << true;
    QTest::newRow("A4 upright") << 210.0 << 297.0 << int(QPageLayout::Portrait) << QSizeF(210, 297) << false;
    QTest::newRow("A4 on its side") << 297.0 << 210.0 << int(QPageLayout::Landscape) << QSizeF(210, 297) << false;
    QTest::newRow("A5 on its side") << 210.0 << 148.0 << int(QPageLayout::Landscape) << QSizeF(148, 210) << false;
}

void TestReportPrinting::paperForPrinter()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    QFETCH(QSizeF, paperMm);
    QFETCH(bool, custom);
    const QPageLayout l = ReportPrinting::pageLayout(page(width, height));
    QCOMPARE(int(l.orientation()), orientation);
    const QSizeF paper = l.pageSize().size(QPageSize::Millimeter);
    QVERIFY2(qAbs(paper.width() - paperMm.width()) < 0.5 && qAbs(paper.height() - paperMm.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    QCOMPARE(l.pageSize().id() == QPageSize::Custom, custom);
    // whatever the medium, the page comes out as designed, without margins
    const QRectF full = l.fullRect(QPageLayout::Millimeter);
    QVERIFY(qAbs(full.width() - width) < 0.5 && qAbs(full.height() - height) < 0.5);
    QCOMPARE(l.margins(), QMarginsF(0, 0, 0, 0));
}

// The printer object as it stands before each page is painted, with the job written to a PDF file
// through the same set-up: each page gets its own paper, the offset moves what is printed.
void TestReportPrinting::printerGetsEachPageOwnPaperAndOffset()
{
    QTemporaryDir dir;
    PreparedReport r;
    r.name = QStringLiteral("送货单");
    r.pages.push_back(page(241, 140, QStringLiteral("第一页"), QPointF(15, 5)));
    r.pages.push_back(page(210, 93, QStringLiteral("第二页")));
    QtPrinterBackend printer;
    printer.pdfFile = dir.filePath("job.pdf");
    QList<QPageLayout> seen;
    printer.beforePage = [&](const QPrinter &p, int) { seen << p.pageLayout(); };
    ReportPrintOptions options;
    options.jobName = r.name;
    QString error;
    QVERIFY2(printer.print(r, options, &error), qPrintable(error));
    QCOMPARE(seen.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(seen[i].orientation(), QPageLayout::Portrait); // a wide form is not turned
        const QRectF full = seen[i].fullRect(QPageLayout::Millimeter);
        const QSizeF want(r.pages[size_t(i)].widthMm, r.pages[size_t(i)].heightMm);
        QVERIFY2(qAbs(full.width() - want.width()) < 0.5 && qAbs(full.height() - want.height()) < 0.5,
                 qPrintable(QStringLiteral("page %1: %2 x %3").arg(i).arg(full.width()).arg(full.height())));
    }

    const QString info = run("pdfinfo", {"-f", "1", "-l", "2", printer.pdfFile});
    // 241 x 140 mm = 683 x 397 pt; 210 x 93 mm = 595 x 264 pt; both upright as designed
    QVERIFY2(info.contains(QRegularExpression("Page +1 size: +683(\\.\\d+)? x 39[67]")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page +2 size: +595(\\.\\d+)? x 26[34]")), qPrintable(info));
    QVERIFY2(!info.contains(QRegularExpression("Page +\\d rot: +(90|270)")), qPrintable(info));

    // the text at 10 mm from the left edge lands 15 mm further right on the offset page only
    const QString boxes = run("pdftotext", {"-bbox", printer.pdfFile, "-"});
    auto xMinOf = [&](const QString &word) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>%1</word>").arg(word));
        const auto m = re.match(boxes);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const double mm = 72 / 25.4;
    QVERIFY2(qAbs(xMinOf(QStringLiteral("第一页")) - 25 * mm) < 2 * mm, qPrintable(boxes));
    QVERIFY2(qAbs(xMinOf(QStringLiteral("第二页")) - 10 * mm) < 2 * mm, qPrintable(boxes));
}

void TestReportPrinting::noPrinterSaysSoOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("print") << "print" << ReportPrinting::kNoPrinterMessage;
    QTest::newRow("print with dialog") << "dialog" << ReportPrinting::kNoPrinterMessage;
    // inside the preview the way out is its own export, not the preview that is open already
    QTest::newRow("preview's print button") << "preview" << ReportPrinting::kNoPrinterInPreviewMessage;
}

// No printer installed: one plain message under one caption, whichever way the print was asked for; no
// job, no print hook (the print log would call it a success), and the preview stays usable.
void TestReportPrinting::noPrinterSaysSoOnce()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    PlatformFixture fx;
    ReportEngine engine;
    auto backend = std::make_unique<RecordingPrinterBackend>();
    backend->printers.clear();
    backend->defaultName.clear();
    RecordingPrinterBackend *rec = backend.get();
    engine.setPrinterBackend(std::move(backend));
    int hooks = 0;
    engine.onPrintReport = [&](ReportEngine &) { ++hooks; };
    QVERIFY(engine.loadFromBytes(layoutOf(241, 140)));
    QVERIFY(engine.prepare());

    if (path == "preview") {
        std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *print = w->findChild<QToolButton *>("btnPrint");
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Space);
        QVERIFY(w->findChild<QAction *>("exportPdf")->isEnabled());
        QVERIFY(!fx.messages().boxes().isEmpty());
        const QString told = fx.messages().boxes().front().text;
        QVERIFY2(told.contains(QStringLiteral("“导出”→“PDF文件”")) && !told.contains(QStringLiteral("打开打印预览")),
                 qPrintable(told));
    } else {
        engine.setShowPrintDialog(path == "dialog");
        QString error;
        QVERIFY(!engine.print(nullptr, &error));
        QVERIFY(error.isEmpty()); // told already: callers add nothing
    }
    const auto &boxes = fx.messages().boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().caption, QStringLiteral("提示"));
    QCOMPARE(boxes.front().text, message);
    QVERIFY(!boxes.front().text.contains(QStringLiteral("“”")));
    QCOMPARE(rec->dialogsShown, 0);
    QVERIFY(rec->jobs.isEmpty());
    QCOMPARE(hooks, 0);
}

void TestReportPrinting::previewShowsWholePageWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("continuous 241x140") << 241.0 << 140.0;
    QTest::newRow("custom 210x93") << 210.0 << 93.0;
    QTest::newRow("A4 upright") << 210.0 << 297.0;
    QTest::newRow("A4 on its side") << 297.0 << 210.0;
}

// Opened without a remembered choice, the preview shows the page's whole width: at 100 % where the screen
// has the room (the window opens wider than the old 900 px when the page needs it), else at the page width.
void TestReportPrinting::previewShowsWholePageWidth()
{
    QFETCH(double, width);
    QFETCH(double, height);
    PlatformFixture fx;
    ReportEngine engine;
    QVERIFY(engine.loadFromBytes(layoutOf(width, height)));
    QVERIFY(engine.prepare());
    std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *scroll = w->findChild<QScrollArea *>("pageScroll");
    QCoreApplication::processEvents();
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    const double pagePx = width * w->logicalDpiX() / 25.4;
    const QSize room = w->screen()->availableGeometry().size();
    if (pagePx + 80 < room.width()) {
        QCOMPARE(w->zoom(), 1.0);
        QVERIFY(w->width() >= qMin(900, room.width() - 16));
    } else {
        QCOMPARE(w->zoomMode().mode, PreviewPlacement::Zoom::Mode::PageWidth);
        QVERIFY(w->zoom() < 1.0);
        QVERIFY(scroll->widget()->width() > scroll->viewport()->width() * 0.8); // fills the width
    }
}

// The size the user gives the window and the zoom picked in the box come back the next time; a zoom
// that fits follows the window.
void TestReportPrinting::previewRemembersUserChoice()
{
    PlatformFixture fx;
    ReportEngine engine;
    QVERIFY(engine.loadFromBytes(layoutOf(241, 140)));
    QVERIFY(engine.prepare());
    {
        std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *box = w->findChild<QComboBox *>("zoomBox");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home); // the user walks the box with the keys to 150 %
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("150%"));
        QCOMPARE(w->zoom(), 1.5);
        w->resize(620, 480);
        QVERIFY(w->close());
    }
    const IniFile ini(AppPaths::programFile("Config.ini"));
    QCOMPARE(ini.readString(PreviewPlacement::kSection, "Zoom"), QStringLiteral("150"));
    QCOMPARE(ini.readInteger(PreviewPlacement::kSection, "Width"), 620);
    {
        std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
        QCOMPARE(w->size(), QSize(620, 480));
        QCOMPARE(w->zoom(), 1.5);
        QCOMPARE(w->findChild<QComboBox *>("zoomBox")->currentText(), QStringLiteral("150%"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *box = w->findChild<QComboBox *>("zoomBox");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), QStringLiteral("页宽"));
        auto *scroll = w->findChild<QScrollArea *>("pageScroll");
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        const double narrow = w->zoom();
        w->resize(760, 480); // the page width follows the window
        QCoreApplication::processEvents();
        QVERIFY(w->zoom() > narrow);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QVERIFY(w->close());
    }
    QCOMPARE(ini.readString(PreviewPlacement::kSection, "Zoom"), QStringLiteral("PageWidth"));
    QCOMPARE(ini.readInteger(PreviewPlacement::kSection, "Width"), 760);
    {
        // a preview the user only looked at changes nothing that was remembered
        std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
        QCOMPARE(w->zoomMode().mode, PreviewPlacement::Zoom::Mode::PageWidth);
        QCOMPARE(w->size(), QSize(760, 480));
        QVERIFY(w->close());
    }
    QCOMPARE(ini.readInteger(PreviewPlacement::kSection, "Width"), 760);
}

void TestReportPrinting::damagedPreviewSettingsAreIgnored()
{
    PlatformFixture fx;
    IniFile ini(AppPaths::programFile("Config.ini"));
    QVERIFY(ini.writeValues(PreviewPlacement::kSection, {{"Width", "999999"}, {"Height", "-5"}, {"Zoom", "abc"}}));
    ReportEngine engine;
    QVERIFY(engine.loadFromBytes(layoutOf(241, 140)));
    QVERIFY(engine.prepare());
    std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
    QVERIFY(w->width() < 5000);
    QVERIFY(w->height() > 100);
    QCOMPARE(PreviewPlacement::zoomFromText("abc"), std::nullopt);
    QCOMPARE(PreviewPlacement::zoomFromText("75")->factor, 0.75);
    QCOMPARE(
        PreviewPlacement::zoomFromText(PreviewPlacement::zoomText({PreviewPlacement::Zoom::Mode::WholePage, 1}))->mode,
        PreviewPlacement::Zoom::Mode::WholePage);
}

// A layout may place an object partly past the paper's edge; that part prints nowhere, so the preview
// does not show it either: beside the paper there is only the desk and the paper's shadow.
void TestReportPrinting::previewShowsOnlyThePaper()
{
    PlatformFixture fx;
    ReportLayout l;
    ReportPage *p = l.addPage();
    p->paper.name = QStringLiteral("Custom");
    p->paper.widthMm = 210;
    p->paper.heightMm = 93;
    p->marginLeft = p->marginTop = 0;
    ReportBand *b = p->addBand(BandType::ReportTitle, "Title", 120);
    auto box = std::make_unique<RectangleObject>();
    box->name = "PastEdge";
    box->fillColor = Qt::black;
    box->geometry = QRectF(700, 20, 300, 60); // 185 mm to 265 mm on a 210 mm page
    l.addObject(b, std::move(box));
    ReportEngine engine;
    QVERIFY(engine.loadFromBytes(ReportLayoutIO::save(l)));
    QVERIFY(engine.prepare());
    std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
    w->resize(1400, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setZoom(1.0);
    QWidget *view = w->findChild<QWidget *>("pageView");
    const QImage shot = view->grab().toImage();
    const double pxPerMm = view->logicalDpiX() / 25.4;
    const int paperRight = 12 + qRound(210 * pxPerMm);
    const int y = 12 + qRound(12 * pxPerMm); // through the black box (5 mm to 21 mm down)
    // on the paper the box is black up to the edge...
    QCOMPARE(QColor(shot.pixel(paperRight - 3, y)), QColor(Qt::black));
    // ...and past the edge (and its 3 px shadow) only the grey desk shows
    for (int x = paperRight + 5; x < qMin(shot.width(), paperRight + qRound(60 * pxPerMm)); ++x)
        QVERIFY2(QColor(shot.pixel(x, y)) == QColor(0x80, 0x80, 0x80), qPrintable(QString::number(x)));
}

QTEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"
