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

QStringList yearFields(const QString &name)
{
    return QStringList{name, "年份", "总单数", "总金额"} + SummaryQueries::monthNames();
}

// Index in the list below: 0-7 the summaries, 8 the note list, 9 the detail list, 10 the statement.
DataSet *dataSetOf(int index)
{
    TFSaleXSD_Report *w = TFSaleXSD_Report::instance();
    if (!w)
        return nullptr;
    if (index < SummaryQueries::kSummaryCount)
        return w->summaryData(index);
    if (index == 9)
        w->completeDetails(); // a layout prints every line
    return index == 8 ? w->noteList() : index == 9 ? w->details() : w->statementData();
}
} // namespace

const QStringList &TFSaleXSD_Report::reportDataNames()
{
    static const QStringList names = {"fhrbb_kh",     "fhrbb_cp",     "fhrbb_ywy",  "fhrbb_shch",
                                      "fhrbb_yearkh", "YearYWY",      "EverydayLR", "EveryMonthLR",
                                      "fhrbb_code",   "rmd_fhrbb_mx", "DZReport"};
    return names;
}

void TFSaleXSD_Report::registerReportData()
{
    const QStringList profit = {"数量", "销售额", "成本额", "毛利润"};
    const QList<QStringList> fields = {
        {"clientcode", "clientname", "zdd", "zje", "zcb", "zlr"},
        {"itemcode", "itemname", "spec", "color", "unit", "zdd", "zddsl", "zje", "zcb", "zlr"},
        {"HandMan", "A_Scheme", "A_Points", "zdd", "zje", "zcb", "zlr", "SaleMoney"},
        {"CarNumber", "zdd", "zje", "zcb", "zlr"},
        yearFields("客户名称"),
        yearFields("业务员"),
        QStringList{"日期"} + profit,
        QStringList{"月份"} + profit,
        {"clientname", "code", "orderdate", "payment", "zje", "zcb", "zlr", "zfh", "username"},
        detailFields(),
        NoteDescription::fields(Table::Header) + NoteDescription::fields(Table::Line),
    };
    ReportDataRegistry &registry = ReportDataRegistry::global();
    for (int i = 0; i < reportDataNames().size(); ++i) {
        registry.registerProvider(
            QStringLiteral("FSaleXSD_Report.") + reportDataNames().at(i),
            [i]() -> std::shared_ptr<ReportRowSource> {
                DataSet *ds = dataSetOf(i);
                return ds ? std::make_shared<ReportDataSetSource>(ds) : nullptr;
            },
            fields.at(i));
    }
}
