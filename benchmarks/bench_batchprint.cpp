// Batch printing 1,000 notes of the delivered three-part layout to PDF on a database of 1,000,000 notes:
// reading the print data, preparing the pages and writing the PDF, in pages per second (target: 200 or
// more), once with every page prepared before the PDF is written and once with each note's pages going
// to the PDF as soon as they are prepared (how a batch prints). Beside them the lower bound from the same
// run: the data read with SQLite's own interface plus QPainter drawing each page's texts, rules and bars straight into
// a PDF from the rows, no engine in between (PainterPages, the same bound as bench_report's); the batch's share of that
// bound should be 0.8 or more. And the data read beside SQLite on one connection stepping the same
// notes' rows (prepared once, bound and stepped per note).
// Build: cmake --build build --target bench_batchprint; run: build/benchmarks/bench_batchprint [folder for the PDFs]
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/MachineLoad.h"
#include "benchmarks/PainterPages.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/MoneyWords.h"
#include "shell/PrintFixups.h"
#include "shell/ReportServices.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {

// What the three-part note layout prints, drawn from the rows with QPainter alone: each note on a page of its
// own (header, its lines, the line area ruled down to the totals, the totals at the bottom), every cell where
// the layout places it and in its font. Every note of the benchmark fits on one page.
bool drawNotes(const ReportLayout &layout, const ReportMemoryRows &rows, const QString &path, QString *error)
{
    const ReportPage &page = *layout.pages().front();
    const ReportBand *header = layout.findBand(QStringLiteral("NoteHeader"));
    const ReportBand *lines = layout.findBand(QStringLiteral("Lines"));
    const ReportBand *footer = layout.findBand(QStringLiteral("NoteFooter"));
    if (!header || !lines || !footer) {
        *error = QStringLiteral("the layout lacks a band the bound draws");
        return false;
    }
    auto memo = [&layout](const char *name) -> const MemoObject & {
        return PainterPages::memo(layout, QString::fromUtf8(name));
    };
    const MemoObject &company = memo("Memo1"), &title = memo("Title"), &number = memo("FBillNo"),
                     &client = memo("Client"), &date = memo("OrderDate"), &pageNo = memo("PageNo"),
                     &address = memo("Address"), &contact = memo("Contact"), &sumWords = memo("SumMoneyC"),
                     &sumFigure = memo("SumMoneyN"), &remarks = memo("HeaderNotes"), &signatures = memo("Signatures");
    const BarcodeObject &barcode = PainterPages::barcode(layout, QStringLiteral("BarCode"));
    const char *headNames[] = {"HNo",    "HCode",  "HName", "HSpec",  "HUnit",
                               "HCount", "HPrice", "HZK",   "HMoney", "HNotes"};
    const char *cellNames[] = {"LineNo", "ItemCode", "ItemName", "Spec",  "Unit",
                               "Count",  "Price",    "ZK",       "Money", "DetailNotes"};
    std::vector<const MemoObject *> heads, cells;
    std::vector<double> columns{0};
    for (int i = 0; i < 10; ++i) {
        heads.push_back(&memo(headNames[i]));
        cells.push_back(&memo(cellNames[i]));
        columns.push_back(cells.back()->geometry.right());
    }
    auto field = [&rows](const char *name) { return rows.fieldIndex(QString::fromUtf8(name)); };
    const int code = field("code"), clientName = field("clientname"), orderDate = field("orderdate"),
              addressField = field("address"), contactMan = field("contactman"), tel = field("tel"),
              itemCode = field("itemcode"), itemName = field("itemname"), spec = field("spec"), unit = field("unit"),
              count = field("countt"), price = field("price"), zk = field("zk"), money = field("money"),
              lineNotes = field("b.bz"), noteRemarks = field("a.bz"), userName = field("username");
    const QString deliveryRemarks = ReportVariables::global().value(QStringLiteral("送货备注")).toString();
    const QString colours = ReportVariables::global().value(QStringLiteral("联色说明")).toString();
    // A number with `most` decimals, trailing zeros cut down to `least` (and the point with them at none).
    const QLocale grouped(QLocale::English), ungrouped(QLocale::C);
    auto figure = [](const QLocale &locale, double v, int least, int most) {
        QString t = locale.toString(v, 'f', most);
        for (int cut = most; cut > least && t.endsWith(QLatin1Char('0')); --cut)
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    };
    auto plain = [](double v) { return QString::number(v, 'g', 15); };

    const double areaHeight = (page.pageHeightMm() - page.marginTop - page.marginBottom) * 96 / 25.4;
    const double footerTop = areaHeight - footer->height;
    const int rowsPerPage = int((footerTop - header->height) / lines->height);
    std::vector<double> rowEdges{heads.front()->geometry.top()};
    for (int r = 0; r <= rowsPerPage; ++r)
        rowEdges.push_back(header->height + r * lines->height);

    PainterPages pdf(path, page);
    for (int first = 0, count_ = rows.rowCount(); first < count_;) {
        const QString note = rows.value(first, code).toString();
        int end = first;
        while (end < count_ && rows.value(end, code).toString() == note)
            ++end;
        if (end - first > rowsPerPage) {
            *error = QStringLiteral("note %1 has more lines than one page holds").arg(note);
            return false;
        }
        if (first > 0)
            pdf.newPage();
        pdf.text(company, 0, company.text()); // the company's name, as the fix-ups wrote it in
        pdf.text(title, 0, title.text());
        pdf.barcode(barcode, 0, note);
        pdf.text(number, 0, QStringLiteral("No.") + note);
        pdf.text(memo("Overlay"), 0, colours);
        pdf.text(client, 0, QStringLiteral("客户：") + rows.value(first, clientName).toString());
        pdf.text(date, 0, QStringLiteral("日期：") + rows.value(first, orderDate).toString().left(10));
        pdf.text(pageNo, 0, QStringLiteral("第1页 共1页"));
        pdf.text(address, 0, QStringLiteral("地址：") + rows.value(first, addressField).toString());
        pdf.text(contact, 0,
                 QStringLiteral("联系人：") + rows.value(first, contactMan).toString() + QStringLiteral("  电话：")
                     + rows.value(first, tel).toString());
        for (const MemoObject *h : heads)
            pdf.text(*h, 0, h->text());
        double sum = 0;
        for (int r = first; r < end; ++r) {
            const double top = header->height + (r - first) * lines->height;
            const double discount = rows.value(r, zk).toDouble();
            const QString texts[10] = {QString::number(r - first + 1),
                                       rows.value(r, itemCode).toString(),
                                       rows.value(r, itemName).toString(),
                                       rows.value(r, spec).toString(),
                                       rows.value(r, unit).toString(),
                                       plain(rows.value(r, count).toDouble()),
                                       figure(grouped, rows.value(r, price).toDouble(), 2, 4),
                                       discount == 100 || rows.value(r, zk).isNull()
                                           ? QString()
                                           : figure(ungrouped, discount, 0, 2) + QLatin1Char('%'),
                                       figure(grouped, rows.value(r, money).toDouble(), 2, 2),
                                       rows.value(r, lineNotes).toString()};
            for (int i = 0; i < 10; ++i)
                pdf.text(*cells[size_t(i)], top, texts[i]);
            sum += rows.value(r, money).toDouble();
        }
        pdf.grid(columns, rowEdges, heads.front()->frame.width);
        pdf.text(sumWords, footerTop, QStringLiteral("合计金额（大写）：") + MoneyWords::toChinese(sum));
        pdf.text(sumFigure, footerTop, QStringLiteral("小写：￥") + figure(grouped, sum, 2, 2));
        pdf.grid({0, sumWords.geometry.right(), sumFigure.geometry.right()},
                 {footerTop, footerTop + sumWords.geometry.height()}, sumWords.frame.width);
        pdf.text(remarks, footerTop,
                 QStringLiteral("备注：") + rows.value(first, noteRemarks).toString() + QStringLiteral("  ")
                     + deliveryRemarks);
        pdf.text(signatures, footerTop,
                 QStringLiteral("制单：") + rows.value(first, userName).toString()
                     + QStringLiteral("        送货人：              收货单位及经手人（签章）："));
        first = end;
    }
    pdf.finish();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    const QString file = LargeSalesDb::ensure(&error);
    if (file.isEmpty() || !RawSqlite::available()) {
        std::fprintf(stderr, "cannot open the large database: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    // The PDFs go to the folder given (to compare the bound's pages with the engine's), else to a temporary one.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.path();
    AppPaths::setProgramDir(folder.path() + QLatin1Char('/'));
    AppPaths::setSystemDir(folder.path() + QLatin1Char('/'));
    AppPaths::setTempDir(folder.path() + QLatin1Char('/'));
    ScriptedMessageService::installNew();
    LoginContext::instance().CurCompanyName = QStringLiteral("甲贸易公司");
    ReportServices::install();
    const QString reportDb = folder.path() + QStringLiteral("/Report.db");
    // The delivered Report.db the build made from the layout files.
    QFile::copy(QStringLiteral(BENCH_CACHE_DIR "/../../gen/db/Report.db"), reportDb);
    QFile::setPermissions(reportDb, QFile::ReadOwner | QFile::WriteOwner);
    if (!Database::open(Database::kCon1, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto layout = LayoutStore(reportDb).defaultLayout(LayoutStore::kClassNote, &error);
    if (!layout) {
        std::fprintf(stderr, "no delivered layout: %s\n", qPrintable(error));
        return 1;
    }
    // 1,000 notes from the middle of the database.
    QStringList codes;
    QSqlQuery q(Database::con1());
    q.exec(QStringLiteral("Select code From xsfh Where sid > 500000 Order By sid Limit 1000"));
    while (q.next())
        codes << q.value(0).toString();

    const int passes = 10;
    double bestAll = 1e300, bestStream = 1e300, bestBound = 1e300, bestData = 1e300, bestRaw = 1e300;
    // The processor time of each, best of the passes too (information: what the clock adds is waiting).
    double cpuAll = 1e300, cpuStream = 1e300, cpuBound = 1e300;
    int pages = 0, streamedPages = 0, dataRows = 0;
    auto loadEngine = [&](ReportEngine &engine) {
        engine.loadFromBytes(layout->content, &error);
        PrintFixups::Options fix;
        fix.companyName = LoginContext::instance().CurCompanyName;
        PrintFixups::apply(engine, fix);
    };
    QList<QVariantList> noteBinds;
    for (const QString &c : codes)
        noteBinds.append(QVariantList{c});
    for (int p = 0; p < passes; ++p) {
        // every page prepared first, then the PDF
        double data = 0, all = 0, stream = 0;
        double allCpu = 0, streamCpu = 0;
        auto preparedFirst = [&] {
            const double c0 = RawSqlite::processCpuMs();
            const auto t0 = Timer::now();
            ReportEngine engine;
            auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
            data = msSince(t0);
            dataRows = rows ? rows->rowCount() : -1;
            ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
            loadEngine(engine);
            if (!engine.prepare(&error) || !ReportExport::toPdf(engine.prepared(), output + "/batch.pdf", &error))
                return false;
            all = msSince(t0);
            allCpu = RawSqlite::processCpuMs() - c0;
            pages = engine.prepared().pageCount();
            return true;
        };
        // each note's pages to the PDF as soon as they are prepared
        auto asPrepared = [&] {
            const double c0 = RawSqlite::processCpuMs();
            const auto t0 = Timer::now();
            auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
            ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
            ReportEngine streamed;
            loadEngine(streamed);
            ReportExport::PdfPages pdf(output + "/streamed.pdf", streamed.fileName());
            if (!streamed.prepareInto([&pdf](PreparedPage &page) { pdf.add(page); }, &error) || !pdf.finish(&error))
                return false;
            stream = msSince(t0);
            streamCpu = RawSqlite::processCpuMs() - c0;
            streamedPages = pdf.pageCount();
            return true;
        };
        // each goes first in every other pass
        const bool ok = p % 2 ? asPrepared() && preparedFirst() : preparedFirst() && asPrepared();
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }

        // the bound: the data read and the same pages drawn from the rows with QPainter alone
        double bound = 0;
        {
            ReportEngine fixedUp; // the layout as it prints: the company name's box set by the fix-ups
            loadEngine(fixedUp);
            const double c0 = RawSqlite::processCpuMs();
            const auto t0 = Timer::now();
            // The rows read with SQLite's own interface: the statement prepared once, stepped per note.
            ReportMemoryRows rows(NotePrintData::xsReportFields());
            RawSqlite::readEach(file, NotePrintData::noteRowsStatement(), noteBinds,
                                [&rows](const QVariantList &values) { rows.addRow(values); });
            if (!drawNotes(fixedUp.layout(), rows, output + "/bound.pdf", &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            bound = msSince(t0);
            cpuBound = std::min(cpuBound, RawSqlite::processCpuMs() - c0);
            if (rows.rowCount() != dataRows) {
                std::fprintf(stderr, "the bound read %d rows, the program %d\n", rows.rowCount(), dataRows);
                return 1;
            }
        }

        // the data read's bound: the same statement on one connection, prepared once, bound and stepped per
        // note, every value read
        const double raw = RawSqlite::passEach(file, NotePrintData::noteRowsStatement(), noteBinds, true, nullptr);
        bestAll = std::min(bestAll, all);
        bestStream = std::min(bestStream, stream);
        cpuAll = std::min(cpuAll, allCpu);
        cpuStream = std::min(cpuStream, streamCpu);
        bestBound = std::min(bestBound, bound);
        bestData = std::min(bestData, data);
        bestRaw = std::min(bestRaw, raw);
    }
    std::printf("batch print of %d notes, three-part layout, to PDF (best of %d), %s:\n", int(codes.size()), passes,
                qPrintable(MachineLoad::text()));
    std::printf("  pages prepared first, then the PDF: %d pages in %.0f ms = %.0f pages/s (target >= 200, %s)\n", pages,
                bestAll, pages * 1000.0 / bestAll, MachineLoad::kQuiet);
    std::printf("  pages to the PDF as prepared:       %d pages in %.0f ms = %.0f pages/s (target >= 200, %s)\n",
                streamedPages, bestStream, streamedPages * 1000.0 / bestStream, MachineLoad::kQuiet);
    std::printf("  bound, data read by SQLite's interface + QPainter alone:   %d pages in %.0f ms = %.0f pages/s\n",
                pages, bestBound, pages * 1000.0 / bestBound);
    std::printf("  share of the bound (best times): prepared first %.2f, as prepared %.2f (target >= 0.80, %s)\n",
                bestBound / bestAll, bestBound / bestStream, MachineLoad::kUnderLoad);
    std::printf("  processor time of the process (information): prepared first %.0f ms, as prepared %.0f ms, the "
                "bound %.0f ms; shares %.2f and %.2f\n",
                cpuAll, cpuStream, cpuBound, cpuBound / cpuAll, cpuBound / cpuStream);
    std::printf("  print data read: %.0f ms; raw SQLite on one connection stepping the same rows: %.0f ms (%.2fx)\n",
                bestData, bestRaw, bestData / bestRaw);
    return 0;
}
