// Prepares a note-like layout over 1,000 notes (one page each: header, 10 lines, totals, bar code, the page
// number and count of each note) and writes it to PDF. Prints pages per second for preparation, PDF writing
// and both together, beside the lower bound of the same run: QPainter drawing each page's texts, rules and bar
// code straight into a PDF from the rows, with no engine in between (PainterPages). Best of several passes.
// Run: QT_QPA_PLATFORM=offscreen ./bench_report [notes [output.pdf]] (the bound's pages go to output-bound.pdf)
#include "benchmarks/MachineLoad.h"
#include "benchmarks/PainterPages.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Wraps one memo with word wrap off and passes it to the layout, which takes ownership. The
// pointer that addObject returns is cast back to MemoObject so callers can still set a font or
// display format on it.
MemoObject *memo(ReportLayout &l, ReportBand *b, const QString &name, const QString &text, QRectF g,
                 ReportHAlign align = ReportHAlign::Left, int frame = 0)
{
    auto m = std::make_unique<MemoObject>();
    m->name = name;
    m->setText(text);
    m->geometry = g;
    m->hAlign = align;
    m->frame.sides = frame;
    m->wordWrap = false;
    return static_cast<MemoObject *>(l.addObject(b, std::move(m)));
}

// The memo names given here are the names painterOnly looks up. Renaming one breaks the bound, and
// Price and Money in particular differ from their field names.
ReportLayout noteLayout()
{
    ReportLayout l;
    ReportPage *p = l.addPage();
    p->paper = PaperSize{"241x140", 241, 140};
    p->marginLeft = p->marginRight = 8;
    p->marginTop = p->marginBottom = 6;
    // Every field reference is this prefix plus a quoted column name. Without its trailing dot,
    // the prefix must match the source name that main registers and the band's dataSet.
    const QString ds = QStringLiteral("FSaleXSD.XSReport.");
    // Grouping on the note code gives each note its own header and page, with page and line
    // numbers restarted. The bound mirrors this by writing page 1 of 1 on each note, and the line
    // band starts right below this band's height of 120.
    ReportBand *gh = p->addBand(BandType::GroupHeader, "NoteHeader", 120);
    gh->groupCondition = ds + "\"code\"";
    gh->startNewPage = true;
    gh->resetPageNumbers = true;
    gh->resetLineNumbers = true;
    gh->repeatOnEveryPage = true;
    memo(l, gh, "Memo1", "[\"公司名称\"] 送货单", {0, 0, 600, 30}, ReportHAlign::Center)->font.pointSize = 16;
    memo(l, gh, "FBillNo", "NO.[" + ds + "\"code\"]", {600, 0, 200, 24});
    memo(l, gh, "Client", "客户：[" + ds + "\"clientname\"]", {0, 40, 300, 22});
    memo(l, gh, "Tel", "电话：[" + ds + "\"tel\"]", {300, 40, 200, 22});
    memo(l, gh, "Date", "日期：[" + ds + "\"orderdate\"]", {500, 40, 200, 22})->displayFormat = "yyyy-MM-dd";
    memo(l, gh, "Addr", "地址：[" + ds + "\"address\"]", {0, 64, 500, 22});
    auto bc = std::make_unique<BarcodeObject>();
    bc->name = "BarCode";
    bc->dataField = ds + "\"code\"";
    bc->geometry = QRectF(620, 30, 200, 56);
    l.addObject(gh, std::move(bc));
    const QStringList heads = {"品名", "规格", "单位", "数量", "单价", "金额"};
    // Each left edge is the previous left edge plus its width, so the table spans 0 to 800. For
    // example, the last column starts at 500 + 120 = 620.
    const double xs[] = {0, 200, 330, 400, 500, 620};
    const double ws[] = {200, 130, 70, 100, 120, 180};
    for (int i = 0; i < 6; ++i)
        memo(l, gh, "H" + QString::number(i), heads[i], {xs[i], 94, ws[i], 24}, ReportHAlign::Center, ReportFrame::All);
    ReportBand *md = p->addBand(BandType::MasterData, "Lines", 24);
    md->dataSet = "FSaleXSD.XSReport";
    const QStringList fields = {"itemname", "spec", "unit", "countt", "price", "money"};
    for (int i = 0; i < 6; ++i) {
        // Indexes 4 and 5 get the names Price and Money, and the other columns keep their field
        // names. The three numeric columns, 3 to 5, align right.
        MemoObject *m = memo(l, md,
                             i == 4   ? "Price"
                             : i == 5 ? "Money"
                                      : fields[i],
                             "[" + ds + "\"" + fields[i] + "\"]", {xs[i], 0, ws[i], 24},
                             i >= 3 ? ReportHAlign::Right : ReportHAlign::Left, ReportFrame::All);
        if (i >= 4)
            m->displayFormat = "#,##0.00";
    }
    ReportBand *gf = p->addBand(BandType::GroupFooter, "NoteFooter", 60);
    // The money total is summed over the group's rows. Its display format differs from the one the
    // line cells use.
    memo(l, gf, "SumMoneyN", "合计：[SUM([" + ds + "\"money\"])]", {500, 0, 300, 24}, ReportHAlign::Right,
         ReportFrame::All)
        ->displayFormat = "￥,0.00";
    memo(l, gf, "SumMoneyC", "大写：[大写金额(SUM([" + ds + "\"money\"]))]", {0, 0, 500, 24}, ReportHAlign::Left,
         ReportFrame::All);
    // The footer is kept at the page bottom, which the bound reproduces by measuring footerTop up
    // from the area's end.
    gf->printAtBottom = true;
    memo(l, gf, "Maker", "制单人：[" + ds + "\"username\"]", {0, 30, 800, 24});
    ReportBand *pf = p->addBand(BandType::PageFooter, "PageFooter1", 24);
    // The page footer carries the note code with PAGE# and TOTALPAGES.
    memo(l, pf, "PageNo", "[" + ds + "\"code\"]  第[PAGE#]页 共[TOTALPAGES]页", {500, 0, 300, 24}, ReportHAlign::Right);
    return l;
}

std::shared_ptr<ReportMemoryRows> rows(int notes)
{
    // The column order here fixes the indexes painterOnly reads: 0 is code, 1 to 4 are the header
    // fields, 5 to 10 are the line fields and 11 is username.
    auto r =
        std::make_shared<ReportMemoryRows>(QStringList{"code", "clientname", "tel", "address", "orderdate", "itemname",
                                                       "spec", "unit", "countt", "price", "money", "username"});
    for (int n = 0; n < notes; ++n) {
        // The note number is zero-padded to four digits, so n = 41 gives a suffix of 0042.
        const QString code = QStringLiteral("XS-20140501-%1").arg(n + 1, 4, 10, QLatin1Char('0'));
        // Each note gets ten rows that share its code and header fields, so row n * 10 holds note
        // n's header values. Client names cycle through 50 values.
        for (int i = 0; i < 10; ++i)
            r->addRow({code, QStringLiteral("广州某某五金有限公司%1").arg(n % 50), "020-12345678",
                       QStringLiteral("广州市天河区某某路%1号").arg(n), "2014-05-01 00:00:00",
                       QStringLiteral("不锈钢螺丝%1").arg(i), "M6x20", QStringLiteral("盒"), 10 + i, 12.5,
                       12.5 * (10 + i), QStringLiteral("系统管理员")});
    }
    return r;
}

// The lower bound: each note's page drawn with QPainter straight into a PDF from the rows, the texts made as
// the page shows them, every cell in its memo's place and font, no engine in between.
qint64 painterOnly(const ReportLayout &layout, const ReportMemoryRows &rows, int notes, const QString &path)
{
    QElapsedTimer t;
    t.start();
    // Only the first page is used; noteLayout builds just one.
    const ReportPage &page = *layout.pages().front();
    PainterPages pdf(path, page);
    auto memo = [&layout](const QString &name) -> const MemoObject & { return PainterPages::memo(layout, name); };
    const MemoObject &title = memo("Memo1"), &number = memo("FBillNo"), &client = memo("Client"), &tel = memo("Tel"),
                     &date = memo("Date"), &address = memo("Addr"), &sumN = memo("SumMoneyN"),
                     &sumC = memo("SumMoneyC"), &maker = memo("Maker"), &pageNo = memo("PageNo");
    const BarcodeObject &barcode = PainterPages::barcode(layout, "BarCode");
    const MemoObject *heads[6], *cells[6];
    // These are memo names, not field names, hence Price and Money.
    const QStringList cellNames = {"itemname", "spec", "unit", "countt", "Price", "Money"};
    // Starting from 0 and adding each cell's right edge gives {0, 200, 330, 400, 500, 620, 800}.
    std::vector<double> columns{0};
    for (int i = 0; i < 6; ++i) {
        heads[i] = &memo("H" + QString::number(i));
        cells[i] = &memo(cellNames[i]);
        columns.push_back(cells[i]->geometry.right());
    }
    const QLocale grouped(QLocale::English);
    const double headerHeight = 120, lineHeight = 24, footerHeight = 60, pageFooterHeight = 24;
    // Millimetres become layout units at 96 per inch. For a page 140 mm high, (140 − 12) × 96 /
    // 25.4 ≈ 483.8, which puts footerTop at about 399.8 and pageFooterTop at about 459.8.
    const double areaHeight = (page.pageHeightMm() - page.marginTop - page.marginBottom) * 96 / 25.4;
    const double footerTop = areaHeight - pageFooterHeight - footerHeight,
                 pageFooterTop = areaHeight - pageFooterHeight;
    for (int n = 0; n < notes; ++n) {
        // A new page opens only between notes, so n notes make n pages.
        if (n > 0)
            pdf.newPage();
        // Row r0 is the note's first row, and its header columns are the same on all ten rows.
        const int r0 = n * 10;
        const QString code = rows.value(r0, 0).toString();
        pdf.text(title, 0, QStringLiteral("翎澈商贸有限公司 送货单"));
        pdf.text(number, 0, "NO." + code);
        pdf.text(client, 0, QStringLiteral("客户：") + rows.value(r0, 1).toString());
        pdf.text(tel, 0, QStringLiteral("电话：") + rows.value(r0, 2).toString());
        // left(10) keeps the date part of the stored timestamp, as the Date memo's yyyy-MM-dd
        // format shows it.
        pdf.text(date, 0, QStringLiteral("日期：") + rows.value(r0, 4).toString().left(10));
        pdf.text(address, 0, QStringLiteral("地址：") + rows.value(r0, 3).toString());
        pdf.barcode(barcode, 0, code);
        for (const MemoObject *h : heads)
            pdf.text(*h, 0, h->text());
        // Rules from 94 to 118 frame the column heads, which sit at y 94 with height 24.
        pdf.grid(columns, {94, 118}, 1);
        double sum = 0;
        std::vector<double> rowEdges{headerHeight};
        for (int line = 0; line < 10; ++line) {
            const double top = headerHeight + line * lineHeight;
            for (int i = 0; i < 6; ++i) {
                // Column 5 + i maps cell i to itemname through money.
                const QVariant v = rows.value(r0 + line, 5 + i);
                // Price and money are written as the #,##0.00 format shows them, so 237.5 becomes
                // 237.50.
                pdf.text(*cells[i], top, i >= 4 ? grouped.toString(v.toDouble(), 'f', 2) : v.toString());
            }
            sum += rows.value(r0 + line, 10).toDouble();
            rowEdges.push_back(top + lineHeight);
        }
        // rowEdges runs 120, 144, … 360, one rule under each of the ten lines.
        pdf.grid(columns, rowEdges, 1);
        pdf.text(sumN, footerTop, QStringLiteral("合计：￥") + grouped.toString(sum, 'f', 2));
        // This repeats the text form the function registered in main returns, e.g. 人民币1812.5元整.
        pdf.text(sumC, footerTop, QStringLiteral("大写：人民币%1元整").arg(sum));
        // The footer cells are framed at 0, 500 and 800, the right edges of the two sum memos.
        pdf.grid({0, sumC.geometry.right(), sumN.geometry.right()}, {footerTop, footerTop + lineHeight}, 1);
        pdf.text(maker, footerTop, QStringLiteral("制单人：") + rows.value(r0, 11).toString());
        pdf.text(pageNo, pageFooterTop, code + QStringLiteral("  第1页 共1页"));
    }
    pdf.finish();
    // Clamping to at least 1 ms keeps the pages-per-second figures from dividing by zero.
    return qMax<qint64>(1, t.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QGuiApplication is built, so the default must be set first. Any
    // value the caller already gave is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int notes = argc > 1 ? atoi(argv[1]) : 1000;
    const auto data = rows(notes);
    // The source, the variable and the function must all be registered globally before prepare
    // runs. Their names must match the references inside the memo texts.
    ReportDataRegistry::global().registerSource("FSaleXSD.XSReport", data);
    ReportVariables::global().set("公司名称", "翎澈商贸有限公司");
    ReportFunctions::global().registerFunction("大写金额", [](const QVariantList &a) {
        return QStringLiteral("人民币%1元整").arg(a.value(0).toDouble()); // stands in for the money-words service
    });
    const ReportLayout layout = noteLayout();
    // Without a path argument, the PDF goes into a temporary directory that is removed on exit.
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.pdf");
    // The bound's pages beside the engine's, to be compared with them.
    const QString boundPdf = QFileInfo(pdf).absoluteDir().filePath(QFileInfo(pdf).completeBaseName() + "-bound.pdf");
    // Best of several passes, the engine and the bound taking turns going first: a shared machine's noise
    // only ever adds time.
    const int passes = 8;
    qint64 prepMs = 0, pdfMs = 0, rawMs = 0;
    int pages = 0;
    QStringList warnings;
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass uses a fresh engine and overwrites the same PDF. Preparation and PDF writing
        // are timed separately.
        auto engineRun = [&]() -> bool {
            ReportEngine engine;
            engine.setLayout(layout);
            engine.setFileName("送货单");
            QString error;
            QElapsedTimer t;
            t.start();
            if (!engine.prepare(&error)) {
                std::fprintf(stderr, "prepare failed: %s\n", qPrintable(error));
                return false;
            }
            // The same 1 ms floor as the bound applies, for the divisions printed below.
            const qint64 prep = qMax<qint64>(1, t.elapsed());
            t.restart();
            if (!ReportExport::toPdf(engine.prepared(), pdf, &error)) {
                std::fprintf(stderr, "pdf failed: %s\n", qPrintable(error));
                return false;
            }
            const qint64 written = qMax<qint64>(1, t.elapsed());
            // The two times are kept as a pair from the pass with the smallest total, rather than
            // each being minimised separately.
            if (pass == 0 || prep + written < prepMs + pdfMs) {
                prepMs = prep;
                pdfMs = written;
            }
            // The page count and warnings come from the last pass; every pass prepares the same
            // layout.
            pages = engine.prepared().pageCount();
            warnings = engine.warnings();
            return true;
        };
        auto boundRun = [&] {
            const qint64 raw = painterOnly(layout, *data, notes, boundPdf);
            // The bound keeps its own minimum, independent of the engine's best pass.
            rawMs = pass == 0 ? raw : qMin(rawMs, raw);
        };
        // Odd passes run the bound first and even passes run it after the engine.
        if (pass % 2)
            boundRun();
        if (!engineRun())
            return 1;
        if (pass % 2 == 0)
            boundRun();
    }
    // This is the size of the PDF from the last pass, since each pass rewrote the file.
    const qint64 size = QFileInfo(pdf).size();
    std::printf("pages: %d (best of %d passes), %s\n", pages, passes, qPrintable(MachineLoad::text()));
    std::printf("prepare: %lld ms (%.0f pages/s)\n", prepMs, pages * 1000.0 / prepMs);
    std::printf("pdf:     %lld ms (%.0f pages/s), %lld KiB\n", pdfMs, pages * 1000.0 / pdfMs, size / 1024);
    std::printf("total:   %lld ms (%.0f pages/s)\n", prepMs + pdfMs, pages * 1000.0 / (prepMs + pdfMs));
    // The bound's rate counts notes as pages, since it draws exactly one page per note.
    std::printf("bound, QPainter drawing the pages from the rows: %lld ms (%.0f pages/s)\n", rawMs,
                notes * 1000.0 / rawMs);
    // The share is the bound's time over the engine's total, so a bound of 400 ms against an
    // engine total of 500 ms gives 0.80.
    std::printf("share of the bound: %.2f (target >= 0.80, %s)\n", double(rawMs) / double(prepMs + pdfMs),
                MachineLoad::kUnderLoad);
    if (!warnings.isEmpty())
        std::printf("warnings: %s\n", qPrintable(warnings.join("; ")));
    return 0;
}
