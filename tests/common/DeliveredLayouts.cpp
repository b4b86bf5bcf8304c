/*
 * Test helper that loads a layout stored in Report.db under a class and name into a report engine
 * and prepares it the way printing does. It applies print fixups and fixed global report
 * variables, then registers the data source that the layout's class calls for. After preparing, it
 * unregisters those sources so the global registry carries nothing into the next test.
 */
#include "tests/common/DeliveredLayouts.h"

#include "delivery/BatchStatementQuery.h"
#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/report/ReportEngine.h"
#include "shell/LayoutStore.h"
#include "shell/PrintFixups.h"
#include "tests/common/TestFixture.h"

#include <optional>

namespace DeliveredLayouts {

namespace {
// Every row of xsfh joined with its xsfh_content rows, ordered by client code then sid.
std::shared_ptr<ReportMemoryRows> statementRows()
{
    return BatchStatementQuery::rows(Database::con1(),
                                     {QStringLiteral("Select a.*, b.* From xsfh As a Inner Join xsfh_content As b "
                                                     "On a.code = b.mainform Order By a.clientcode, b.sid"),
                                      {}});
}
} // namespace

bool prepare(TestFixture &fx, ReportEngine &engine, const QString &className, const QString &name,
             const QStringList &notes, QString *error, int *firstNoteRows)
{
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    std::optional<StoredLayout> layout;
    // When two layouts share a name, the last one listed is used.
    for (const StoredLayout &l : store.layouts(className))
        if (l.name == name)
            layout = l;
    if (!layout) {
        *error = QStringLiteral("no layout ") + name;
        return false;
    }
    if (!engine.loadFromBytes(layout->content, error))
        return false;
    PrintFixups::Options fix;
    fix.companyName = QStringLiteral("深圳市翎澈五金贸易有限公司");
    fix.row1026 = QStringLiteral("0");
    PrintFixups::apply(engine, fix);
    // Fixed values keep the prepared output the same on every run.
    ReportVariables::global().set(QStringLiteral("联色说明"), QStringLiteral("白联存根 红联客户 黄联回单"));
    ReportVariables::global().set(QStringLiteral("开始时间"), QStringLiteral("2026-12-01"));
    ReportVariables::global().set(QStringLiteral("截止时间"), QStringLiteral("2026-12-31"));
    ReportVariables::global().set(QStringLiteral("制单人"), QStringLiteral("系统管理员"));
    ReportDataRegistry &reg = ReportDataRegistry::global();
    if (className == LayoutStore::kClassNote) {
        // Note layouts need at least one note, since front() on an empty list is undefined. A
        // negative count signals failure.
        const int rows = NotePrintData::prepareNote(Database::con1(), reg, notes.front(), error);
        if (rows < 0)
            return false;
        if (firstNoteRows)
            *firstNoteRows = rows;
        reg.registerSource(NotePrintData::kXSReport, NotePrintData::noteRows(Database::con1(), notes));
    } else {
        reg.registerSource(QStringLiteral("FSaleXSD_Report.DZReport"), statementRows());
    }
    const bool ok = engine.prepare(error);
    // All three names are unregistered whichever branch ran and whether or not preparing
    // succeeded.
    reg.unregister(NotePrintData::kXSReport);
    reg.unregister(NotePrintData::kTempClientInfo);
    reg.unregister(QStringLiteral("FSaleXSD_Report.DZReport"));
    return ok;
}

} // namespace DeliveredLayouts
