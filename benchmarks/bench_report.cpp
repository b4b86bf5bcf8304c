// Prepares a note-like layout over 1,000 notes (one page each: header, 10 lines, totals, bar code, the page
// number and count of each note) and writes it to PDF. Prints pages per second for preparation, PDF writing
// and both together, beside the lower bound: QPainter drawing the same texts, frames and bars straight to a
// PDF from the rows, with no layout at all, in the same run.
// Run: QT_QPA_PLATFORM=offscreen ./bench_report [notes [output.pdf]]
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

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

ReportLayout noteLayout()
{
    ReportLayout l;
    ReportPage *p = l.addPage();
    p->paper = PaperSize{"241x140", 241, 140};
    p->marginLeft = p->marginRight = 8;
    p->marginTop = p->marginBottom = 6;
    const QString ds = QStringLiteral("FSaleXSD.XSReport.");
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
    const double xs[] = {0, 200, 330, 400, 500, 620};
    const double ws[] = {200, 130, 70, 100, 120, 180};
    for (int i = 0; i < 6; ++i)
        memo(l, gh, "H" + QString::number(i), heads[i], {xs[i], 94, ws[i], 24}, ReportHAlign::Center, ReportFrame::All);
    ReportBand *md = p->addBand(BandType::MasterData, "Lines", 24);
    md->dataSet = "FSaleXSD.XSReport";
    const QStringList fields = {"itemname", "spec", "unit", "countt", "price", "money"};
    for (int i = 0; i < 6; ++i) {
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
    memo(l, gf, "SumMoneyN", "合计：[SUM([" + ds + "\"money\"])]", {500, 0, 300, 24}, ReportHAlign::Right,
         ReportFrame::All)
        ->displayFormat = "￥,0.00";
    memo(l, gf, "SumMoneyC", "大写：[大写金额(SUM([" + ds + "\"money\"]))]", {0, 0, 500, 24}, ReportHAlign::Left,
         ReportFrame::All);
    gf->printAtBottom = true;
    memo(l, gf, "Maker", "制单人：[" + ds + "\"username\"]", {0, 30, 800, 24});
    ReportBand *pf = p->addBand(BandType::PageFooter, "PageFooter1", 24);
    memo(l, pf, "PageNo", "[" + ds + "\"code\"]  第[PAGE#]页 共[TOTALPAGES]页", {500, 0, 300, 24}, ReportHAlign::Right);
    return l;
}

std::shared_ptr<ReportMemoryRows> rows(int notes)
{
    auto r =
        std::make_shared<ReportMemoryRows>(QStringList{"code", "clientname", "tel", "address", "orderdate", "itemname",
                                                       "spec", "unit", "countt", "price", "money", "username"});
    for (int n = 0; n < notes; ++n) {
        const QString code = QStringLiteral("XS-20140501-%1").arg(n + 1, 4, 10, QLatin1Char('0'));
        for (int i = 0; i < 10; ++i)
            r->addRow({code, QStringLiteral("广州某某五金有限公司%1").arg(n % 50), "020-12345678",
                       QStringLiteral("广州市天河区某某路%1号").arg(n), "2014-05-01 00:00:00",
                       QStringLiteral("不锈钢螺丝%1").arg(i), "M6x20", QStringLiteral("盒"), 10 + i, 12.5,
                       12.5 * (10 + i), QStringLiteral("系统管理员")});
    }
    return r;
}

// The lower bound: the same page content drawn with QPainter straight into a PDF, no engine in between.
qint64 painterOnly(const ReportMemoryRows &rows, int notes, const QString &path)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(241, 140), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    QPainter p(&pdf);
    const double s = 300 / 96.0; // layout pixels to device units
    QFont big(kDefaultReportFont);
    big.setPointSizeF(16);
    QFont small(kDefaultReportFont);
    small.setPointSizeF(9);
    const double xs[] = {0, 200, 330, 400, 500, 620};
    const double ws[] = {200, 130, 70, 100, 120, 180};
    const double left = 8 * 96 / 25.4, top = 6 * 96 / 25.4;
    auto box = [&](double x, double y, double w, double h) {
        return QRectF((left + x) * s, (top + y) * s, w * s, h * s);
    };
    for (int n = 0; n < notes; ++n) {
        if (n > 0)
            pdf.newPage();
        const int r0 = n * 10;
        p.setFont(big);
        p.drawText(box(0, 0, 600, 30), Qt::AlignCenter, QStringLiteral("翎澈商贸有限公司 送货单"));
        p.setFont(small);
        const QString code = rows.value(r0, 0).toString();
        p.drawText(box(600, 0, 200, 24), 0, "NO." + code);
        p.drawText(box(0, 40, 300, 22), 0, QStringLiteral("客户：") + rows.value(r0, 1).toString());
        p.drawText(box(300, 40, 200, 22), 0, QStringLiteral("电话：") + rows.value(r0, 2).toString());
        p.drawText(box(500, 40, 200, 22), 0, QStringLiteral("日期：2014-05-01"));
        p.drawText(box(0, 64, 500, 22), 0, QStringLiteral("地址：") + rows.value(r0, 3).toString());
        for (int b = 0; b < 60; ++b) // about as many bars as the bar code
            p.fillRect(box(620 + b * 3.2, 30, (b % 3 + 1) * 0.8, 40), Qt::black);
        const QStringList heads = {"品名", "规格", "单位", "数量", "单价", "金额"};
        double sum = 0;
        for (int i = 0; i < 6; ++i) {
            p.drawRect(box(xs[i], 94, ws[i], 24));
            p.drawText(box(xs[i], 94, ws[i], 24), Qt::AlignCenter, heads[i]);
        }
        for (int line = 0; line < 10; ++line) {
            const double y = 118 + line * 24;
            for (int i = 0; i < 6; ++i) {
                const QVariant v = rows.value(r0 + line, 5 + i);
                p.drawRect(box(xs[i], y, ws[i], 24));
                p.drawText(box(xs[i], y, ws[i], 24), i >= 3 ? Qt::AlignRight : Qt::AlignLeft,
                           i >= 4 ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            sum += rows.value(r0 + line, 10).toDouble();
        }
        p.drawRect(box(500, 400, 300, 24));
        p.drawText(box(500, 400, 300, 24), Qt::AlignRight, QStringLiteral("合计：￥%1").arg(sum, 0, 'f', 2));
        p.drawRect(box(0, 400, 500, 24));
        p.drawText(box(0, 400, 500, 24), 0, QStringLiteral("大写：人民币%1元整").arg(sum));
        p.drawText(box(0, 430, 800, 24), 0, QStringLiteral("制单人：") + rows.value(r0, 11).toString());
        p.drawText(box(500, 454, 300, 24), Qt::AlignRight, code + QStringLiteral("  第1页 共1页"));
    }
    p.end();
    return qMax<qint64>(1, t.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int notes = argc > 1 ? atoi(argv[1]) : 1000;
    const auto data = rows(notes);
    ReportDataRegistry::global().registerSource("FSaleXSD.XSReport", data);
    ReportVariables::global().set("公司名称", "翎澈商贸有限公司");
    ReportFunctions::global().registerFunction("大写金额", [](const QVariantList &a) {
        return QStringLiteral("人民币%1元整").arg(a.value(0).toDouble()); // stands in for the money-words service
    });
    ReportEngine engine;
    engine.setLayout(noteLayout());
    engine.setFileName("送货单");

    QElapsedTimer t;
    t.start();
    QString error;
    if (!engine.prepare(&error)) {
        std::fprintf(stderr, "prepare failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 prepMs = qMax<qint64>(1, t.elapsed());
    const int pages = engine.prepared().pageCount();
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.pdf");
    t.restart();
    if (!ReportExport::toPdf(engine.prepared(), pdf, &error)) {
        std::fprintf(stderr, "pdf failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdfMs = qMax<qint64>(1, t.elapsed());
    const qint64 size = QFileInfo(pdf).size();
    std::printf("pages: %d\n", pages);
    std::printf("prepare: %lld ms (%.0f pages/s)\n", prepMs, pages * 1000.0 / prepMs);
    std::printf("pdf:     %lld ms (%.0f pages/s), %lld KiB\n", pdfMs, pages * 1000.0 / pdfMs, size / 1024);
    std::printf("total:   %lld ms (%.0f pages/s)\n", prepMs + pdfMs, pages * 1000.0 / (prepMs + pdfMs));
    const qint64 rawMs = painterOnly(*data, notes, dir.filePath("painter.pdf"));
    std::printf("QPainter straight to PDF (lower bound): %lld ms (%.0f pages/s)\n", rawMs, notes * 1000.0 / rawMs);
    std::printf("share of the bound: %.2f (target >= 0.80)\n", double(rawMs) / double(prepMs + pdfMs));
    if (!engine.warnings().isEmpty())
        std::printf("warnings: %s\n", qPrintable(engine.warnings().join("; ")));
    return 0;
}
