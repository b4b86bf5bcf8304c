#include "shell/ListDataSets.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDataSetSource.h"

#include <QHash>
#include <QPointer>

namespace ListDataSets {

namespace {
QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

QHash<QString, QPointer<DataSet>> &live()
{
    static QHash<QString, QPointer<DataSet>> sets;
    return sets;
}
} // namespace

const Entry kClient{QStringLiteral("FClient.Client"),
                    list({"ID", "code", "name", "spell", "zones", "City", "Citys", "ctype", "postcode", "address",
                          "zipcode", "tel", "fax", "contactman", "mobilphone", "ywgd", "simple", "memo", "CarNumber",
                          "QQNumber", "Email", "Url", "BankName", "BankAccount", "TaxNumber", "Credit", "Flags",
                          "Choice"})};
const Entry kQuotation{QStringLiteral("FClient.Quotation"),
                       list({"fID", "fCCode", "fCName", "fPCode", "fPName", "fSpec", "fColor", "fUnit", "fType",
                             "fPrice", "fQDate", "fMemo"})};
const Entry kProduct{QStringLiteral("FProduct.Product"),
                     list({"ID", "code", "name", "spec", "color", "unit", "parent", "tysj", "cbj", "bz", "Spell",
                           "PicPath", "Flags", "BarCode", "Choice"})};
const Entry kBaseSMS{QStringLiteral("FrmBaseSMS.BaseSMS"),
                     list({"fID", "fCode", "fName", "fType", "fUserCode", "fUserName", "fDate"})};
const Entry kSMSLog{QStringLiteral("FrmSMSSendEvent.SMSLog"),
                    list({"fID", "fUserID", "fUser", "fMobNO", "fSTime", "fMSB", "fPCIP", "fPCName"})};
const Entry kSysLog{QStringLiteral("FrmSysEvent.SysLog"),
                    list({"A_ID", "A_Code", "A_Name", "A_HostName", "A_HostIP", "A_ActDateTime", "A_Act", "A_ActLog",
                          "Types"})};

void registerProvider(const Entry &entry)
{
    const QString key = entry.key;
    ReportDataRegistry::global().registerProvider(
        key,
        [key]() -> std::shared_ptr<ReportRowSource> {
            DataSet *ds = live().value(key);
            if (!ds)
                return nullptr;
            return std::make_shared<ReportDataSetSource>(ds);
        },
        entry.fields);
}

void attach(const Entry &entry, DataSet *dataSet) { live().insert(entry.key, dataSet); }

void detach(const Entry &entry, DataSet *dataSet)
{
    auto it = live().find(entry.key);
    if (it != live().end() && (it.value() == dataSet || it.value().isNull()))
        live().erase(it);
}

DataSet *attached(const Entry &entry) { return live().value(entry.key); }

} // namespace ListDataSets
