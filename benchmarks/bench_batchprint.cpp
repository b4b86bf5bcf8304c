// Batch printing 1,000 notes of the delivered three-part layout to PDF on a database of 1,000,000 notes:
// reading the print data, preparing the pages and writing the PDF, in pages per second (target: 200 or
// more), once with every page prepared before the PDF is written and once with each note's pages going
// to the PDF as soon as they are prepared (how a batch prints). Beside them the lower bound from the same
// run: the data read plus QPainter drawing the same texts, frames, lines and bars straight into a PDF, no
// engine in between (each page drawn as it is prepared, the preparation not counted); the batch's share of
// that bound should be 0.8 or more. And the data read beside SQLite on one connection stepping the same
// notes' rows (prepared once, bound and stepped per note).
// Build: cmake --build build --target bench_batchprint; run: build/benchmarks/bench_batchprint
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/PrintFixups.h"
#include "shell/ReportServices.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {

// The same primitives drawn with plain QPainter calls into a PDF, one font object per distinct font, no
// report engine in between: what writing these pages costs at least. Only the drawing is timed.
class PlainPdf
{
public:
    explicit PlainPdf(const QString &path) : m_pdf(path) { m_pdf.setResolution(300); }
    double ms() const { return m_ms; }

    void draw(const PreparedPage &page)
    {
        const auto t0 = Timer::now();
        if (!m_p.isActive()) {
            m_pdf.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
            m_pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            m_p.begin(&m_pdf);
            m_fontScale = m_s * 25.4 / m_pdf.logicalDpiY();
        } else {
            m_pdf.newPage();
        }
        QPainter &p = m_p;
        const double s = m_s;
        auto box = [s](const QRectF &r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
        for (const ReportPrimitive &item : page.items) {
            if (const auto *t = std::get_if<PrimText>(&item.data)) {
                if (const QFont &f = font(t->font); &f != m_current) {
                    p.setFont(f);
                    m_current = &f;
                }
                const int h = t->hAlign == ReportHAlign::Right    ? Qt::AlignRight
                              : t->hAlign == ReportHAlign::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
                const int v = t->vAlign == ReportVAlign::Bottom   ? Qt::AlignBottom
                              : t->vAlign == ReportVAlign::Center ? Qt::AlignVCenter
                                                                  : Qt::AlignTop;
                p.drawText(box(t->rect.adjusted(0.4, 0, -0.4, 0)), h | v | (t->wordWrap ? Qt::TextWordWrap : 0),
                           t->text);
            } else if (const auto *l = std::get_if<PrimLine>(&item.data)) {
                p.drawLine(l->from * s, l->to * s);
            } else if (const auto *r = std::get_if<PrimRect>(&item.data)) {
                if (r->fill.isValid())
                    p.fillRect(box(r->rect), r->fill);
                if (r->sides)
                    p.drawRect(box(r->rect));
            } else if (const auto *b = std::get_if<PrimBarcode>(&item.data)) {
                const std::vector<int> widths = ReportBarcode::encode(b->symbology, b->data);
                int modules = 0;
                for (int w : widths)
                    modules += w;
                const QRectF r = box(b->rect);
                double x = r.left();
                bool bar = true;
                for (int w : widths) {
                    if (bar)
                        p.fillRect(QRectF(x, r.top(), w * r.width() / modules, r.height() * 0.8), Qt::black);
                    x += w * r.width() / modules;
                    bar = !bar;
                }
            } else if (const auto *im = std::get_if<PrimImage>(&item.data)) {
                p.drawImage(box(im->rect), im->image);
            }
        }
        m_ms += msSince(t0);
    }

    void finish()
    {
        const auto t0 = Timer::now();
        m_p.end();
        m_ms += msSince(t0);
    }

private:
    const QFont &font(const ReportFont &f)
    {
        for (const auto &[k, v] : m_fonts)
            if (k == f)
                return v;
        QFont q(f.family.isEmpty() ? kDefaultReportFont : f.family);
        q.setPointSizeF((f.pointSize > 0 ? f.pointSize : 9) * m_fontScale);
        q.setBold(f.bold);
        return m_fonts.emplace_back(f, q).second;
    }

    QPdfWriter m_pdf;
    QPainter m_p;
    const double m_s = 300 / 25.4;
    double m_fontScale = 1;
    std::deque<std::pair<ReportFont, QFont>> m_fonts; // stays put: m_current points into it
    const QFont *m_current = nullptr;
    double m_ms = 0;
};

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

    const int passes = 6;
    double bestAll = 1e300, bestStream = 1e300, bestBound = 1e300, bestData = 1e300, bestRaw = 1e300;
    int pages = 0, streamedPages = 0;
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
        auto preparedFirst = [&] {
            const auto t0 = Timer::now();
            ReportEngine engine;
            auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
            data = msSince(t0);
            ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
            loadEngine(engine);
            if (!engine.prepare(&error)
                || !ReportExport::toPdf(engine.prepared(), folder.path() + "/batch.pdf", &error))
                return false;
            all = msSince(t0);
            pages = engine.prepared().pageCount();
            return true;
        };
        // each note's pages to the PDF as soon as they are prepared
        auto asPrepared = [&] {
            const auto t0 = Timer::now();
            auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
            ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
            ReportEngine streamed;
            loadEngine(streamed);
            ReportExport::PdfPages pdf(folder.path() + "/streamed.pdf", streamed.fileName());
            if (!streamed.prepareInto([&pdf](PreparedPage &page) { pdf.add(page); }, &error) || !pdf.finish(&error))
                return false;
            stream = msSince(t0);
            streamedPages = pdf.pageCount();
            return true;
        };
        // each goes first in every other pass
        const bool ok = p % 2 ? asPrepared() && preparedFirst() : preparedFirst() && asPrepared();
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }

        // the bound: the data read and the same pages drawn with QPainter alone, each page as it is
        // prepared (the preparation is not counted)
        double bound = 0;
        {
            const auto t0 = Timer::now();
            auto rows = NotePrintData::noteRows(Database::con1(), codes, &error);
            bound = msSince(t0);
            ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
            ReportEngine drawn;
            loadEngine(drawn);
            PlainPdf plain(folder.path() + "/painter.pdf");
            drawn.prepareInto([&plain](PreparedPage &page) { plain.draw(page); }, &error);
            plain.finish();
            bound += plain.ms();
        }

        // the data read's bound: the same statement on one connection, prepared once, bound and stepped per
        // note, every value read
        const double raw = RawSqlite::passEach(file, NotePrintData::noteRowsStatement(), noteBinds, true, nullptr);
        bestAll = std::min(bestAll, all);
        bestStream = std::min(bestStream, stream);
        bestBound = std::min(bestBound, bound);
        bestData = std::min(bestData, data);
        bestRaw = std::min(bestRaw, raw);
    }
    std::printf("batch print of %d notes, three-part layout, to PDF (best of %d):\n", int(codes.size()), passes);
    std::printf("  pages prepared first, then the PDF: %d pages in %.0f ms = %.0f pages/s (target >= 200)\n", pages,
                bestAll, pages * 1000.0 / bestAll);
    std::printf("  pages to the PDF as prepared:       %d pages in %.0f ms = %.0f pages/s (target >= 200)\n",
                streamedPages, bestStream, streamedPages * 1000.0 / bestStream);
    std::printf("  bound, data read + QPainter alone:   %d pages in %.0f ms = %.0f pages/s\n", pages, bestBound,
                pages * 1000.0 / bestBound);
    std::printf("  share of the bound (best times): prepared first %.2f, as prepared %.2f (target >= 0.80)\n",
                bestBound / bestAll, bestBound / bestStream);
    std::printf("  print data read: %.0f ms; raw SQLite on one connection stepping the same rows: %.0f ms (%.2fx)\n",
                bestData, bestRaw, bestData / bestRaw);
    return 0;
}
