#include "shell/ReportServices.h"

#include "platform/office/GridExcelExport.h"
#include "platform/report/ReportData.h"
#include "shell/MoneyWords.h"
#include "shell/OperationLog.h"

namespace ReportServices {

void install()
{
    // The variables layouts may use; most get their values just before a print, but the designer lists
    // them all from the start.
    for (const char *name :
         {"公司名称", "送货备注", "联色说明", "件数", "现金", "月结", "开始时间", "截止时间", "制单人"})
        ReportVariables::global().declare(QString::fromUtf8(name));
    ReportFunctions::global().registerFunction(QString::fromUtf8(kMoneyWordsFunction),
                                               [](const QVariantList &args) -> QVariant {
                                                   if (args.isEmpty())
                                                       return QString();
                                                   return MoneyWords::toChinese(args.first().toDouble());
                                               });
    setExportLogWriter([](const QString &action, const QString &text) { OperationLog::write(action, text); });
}

} // namespace ReportServices
