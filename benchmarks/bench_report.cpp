// Prepares a note-like layout over 1,000 notes (one page each: header, 10 lines, totals, bar code) and
// writes it to PDF. Prints pages per second for preparation, PDF writing and both together.
// Run: QT_QPA_PLATFORM=offscreen ./bench_report [notes [output.pdf]]
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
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
        MemoObject *m = memo(l, md, i == 4 ? "Price" : i == 5 ? "Money" : fields[i], "[" + ds + "\"" + fields[i] + "\"]",
                             {xs[i], 0, ws[i], 24}, i >= 3 ? ReportHAlign::Right : ReportHAlign::Left, ReportFrame::All);
        if (i >= 4)
            m->displayFormat = "#,##0.00";
    }
    ReportBand *gf = p->addBand(BandType::GroupFooter, "NoteFooter", 60);
    memo(l, gf, "SumMoneyN", "合计：[SUM([" + ds + "\"money\"])]", {500, 0, 300, 24}, ReportHAlign::Right, ReportFrame::All)
        ->displayFormat = "￥,0.00";
    memo(l, gf, "SumMoneyC", "大写：[大写金额(SUM([" + ds + "\"money\"]))]", {0, 0, 500, 24}, ReportHAlign::Left, ReportFrame::All);
    memo(l, gf, "Maker", "制单人：[" + ds + "\"username\"]   第[PAGE#]页 共[TOTALPAGES]页", {0, 30, 800, 24});
    return l;
}

std::shared_ptr<ReportMemoryRows> rows(int notes)
{
    auto r = std::make_shared<ReportMemoryRows>(QStringList{"code", "clientname", "tel", "address", "orderdate",
                                                            "itemname", "spec", "unit", "countt", "price", "money", "username"});
    for (int n = 0; n < notes; ++n) {
        const QString code = QStringLiteral("XS-20140501-%1").arg(n + 1, 4, 10, QLatin1Char('0'));
        for (int i = 0; i < 10; ++i)
            r->addRow({code, QStringLiteral("广州某某五金有限公司%1").arg(n % 50), "020-12345678",
                       QStringLiteral("广州市天河区某某路%1号").arg(n), "2014-05-01 00:00:00",
                       QStringLiteral("不锈钢螺丝%1").arg(i), "M6x20", QStringLiteral("盒"), 10 + i, 12.5, 12.5 * (10 + i),
                       QStringLiteral("系统管理员")});
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int notes = argc > 1 ? atoi(argv[1]) : 1000;
    ReportDataRegistry::global().registerSource("FSaleXSD.XSReport", rows(notes));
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
    if (!engine.warnings().isEmpty())
        std::printf("warnings: %s\n", qPrintable(engine.warnings().join("; ")));
    return 0;
}
