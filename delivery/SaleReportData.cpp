// The reports window's data sets as the report engine and its designer see them.
#include "delivery/SaleReport.h"

#include "platform/report/ReportDataSetSource.h"

namespace {
const QStringList kNoteColumns = {"sid",        "code",       "clientcode", "clientname", "tel",      "address",
                                  "contactman", "orderdate",  "payment",    "handman",    "username", "postname",
                                  "CarNumber",  "ContractNo", "ExpressNo",  "bz",         "makedate", "Total",
                                  "cbtotal",    "lrtotal",    "dy",         "dyman",      "dyrq",     "sh",
                                  "shman",      "shrq",       "SignClient", "sk",         "skman",    "skrq",
                                  "zf",         "zfman",      "zfrq"};
const QStringList kLineColumns = {"sid",     "mainform", "itemcode", "itemname", "spec",     "color",
                                  "unit",    "countt",   "price",    "zk",       "money",    "cbj",
                                  "cb",      "lr",       "bz",       "OrderNo",  "TypeName", "Custom1",
                                  "Custom2", "Custom3",  "Custom4",  "Custom5"};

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
        kNoteColumns + kLineColumns + QStringList{"a.Sid", "a.Bz", "b.Sid", "b.Bz"},
        kNoteColumns + kLineColumns,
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
