// The reports window's data sets as the report engine and its designer see them.
#include "delivery/SaleReport.h"

#include "delivery/NoteDescription.h"
#include "platform/report/ReportDataSetSource.h"

namespace {
using NoteDescription::Table;

// The detail data set: every column of both tables, then the columns both tables have under the
// names the detail statement gives them ("a.Sid", "a.Bz", "b.Sid", "b.Bz").
QStringList detailFields()
{
    QStringList out = NoteDescription::fields(Table::Header) + NoteDescription::fields(Table::Line);
    for (const QString &alias : {QStringLiteral("a."), QStringLiteral("b.")})
        for (const QString &f : NoteDescription::sharedFields())
            out << alias + f.left(1).toUpper() + f.mid(1);
    return out;
}

// The fields a layout may cite of an entry: the detail list's and the statement's are every note column,
// the others' the columns of their grid.
QStringList fieldsOf(const SummaryTabs::Tab &tab)
{
    if (&tab == &SummaryTabs::details())
        return detailFields();
    if (&tab == &SummaryTabs::statement())
        return NoteDescription::fields(Table::Header) + NoteDescription::fields(Table::Line);
    return tab.fields();
}

DataSet *dataSetOf(const SummaryTabs::Tab &tab)
{
    TFSaleXSD_Report *w = TFSaleXSD_Report::instance();
    if (!w)
        return nullptr;
    if (&tab == &SummaryTabs::details())
        w->completeDetails(); // a layout prints every line
    return w->dataOf(tab);
}
} // namespace

QStringList TFSaleXSD_Report::reportDataNames()
{
    QStringList names;
    for (const SummaryTabs::Tab &tab : SummaryTabs::all())
        names << tab.reportData;
    return names;
}

void TFSaleXSD_Report::registerReportData()
{
    ReportDataRegistry &registry = ReportDataRegistry::global();
    for (const SummaryTabs::Tab &tab : SummaryTabs::all()) {
        const SummaryTabs::Tab *entry = &tab;
        registry.registerProvider(
            QStringLiteral("FSaleXSD_Report.") + tab.reportData,
            [entry]() -> std::shared_ptr<ReportRowSource> {
                DataSet *ds = dataSetOf(*entry);
                return ds ? std::make_shared<ReportDataSetSource>(ds) : nullptr;
            },
            fieldsOf(tab));
    }
}
