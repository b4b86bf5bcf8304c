#include "shell/ReportServices.h"

#include "platform/office/GridExcelExport.h"
#include "platform/report/ReportData.h"
#include "shell/MoneyWords.h"
#include "shell/OperationLog.h"

namespace ReportServices {

void install()
{
    ReportFunctions::global().registerFunction(QString::fromUtf8(kMoneyWordsFunction),
                                               [](const QVariantList &args) -> QVariant {
                                                   if (args.isEmpty())
                                                       return QString();
                                                   return MoneyWords::toChinese(args.first().toDouble());
                                               });
    setExportLogWriter([](const QString &action, const QString &text) { OperationLog::write(action, text); });
}

} // namespace ReportServices
