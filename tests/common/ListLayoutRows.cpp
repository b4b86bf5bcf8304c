/*
 * Builds small list layouts in memory and saves them to bytes. It also installs a layout as the
 * only row of tReportInfo through a test fixture, and swaps a report engine's printer for a
 * recording one.
 */
#include "tests/common/ListLayoutRows.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrinting.h"
#include "tests/common/PlatformFixture.h"

namespace ListLayoutRows {

QByteArray layout(const QString &title, const QString &dataSetKey, const QStringList &fields)
{
    ReportLayout l;
    ReportPage *page = l.addPage();
    page->name = QStringLiteral("Page1");
    ReportBand *head = page->addBand(BandType::ReportTitle, QStringLiteral("Title"), 40);
    // Each memo is 120 by 20 at `left` on its band. Fields are set 125 apart, so `code` and `name`
    // sit at 0 and 125.
    auto add = [&](ReportBand *band, const QString &name, const QString &text, double left) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = QRectF(left, 0, 120, 20);
        l.addObject(band, std::move(m));
    };
    add(head, QStringLiteral("TitleMemo"), title + QStringLiteral(" [\"制单人\"]"), 0);
    if (!dataSetKey.isEmpty()) {
        ReportBand *rows = page->addBand(BandType::MasterData, QStringLiteral("MasterData1"), 22);
        rows->dataSet = dataSetKey;
        double left = 0;
        for (const QString &f : fields) {
            // For the key DM1.Rmd_CpInfo and the field code, the text is [DM1.Rmd_CpInfo."code"].
            add(rows, f, QStringLiteral("[%1.\"%2\"]").arg(dataSetKey, f), left);
            left += 125;
        }
    }
    return ReportLayoutIO::save(l);
}

bool clear(const PlatformFixture &fx) { return fx.exec(QStringLiteral("Delete From tReportInfo")); }

qint64 install(const PlatformFixture &fx, const QString &code, const QString &name, const QByteArray &report)
{
    if (!clear(fx)
        || !fx.exec(QStringLiteral("Insert Into tReportInfo (A_Code, A_Name, A_Report) Values (?, ?, ?)"),
                    {code, name, report}))
        return 0;
    // Clearing first leaves a single row, so the greatest A_ID is the one just inserted.
    return fx.scalar(QStringLiteral("Select Max(A_ID) From tReportInfo")).toLongLong();
}

RecordingPrinterBackend *recordPrints(ReportEngine &engine)
{
    auto backend = std::make_unique<RecordingPrinterBackend>();
    // The pointer is taken before ownership moves to the engine, and it stays valid while the
    // engine keeps this backend.
    RecordingPrinterBackend *rec = backend.get();
    engine.setPrinterBackend(std::move(backend));
    return rec;
}

} // namespace ListLayoutRows
