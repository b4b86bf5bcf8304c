/*
 * Builds the customer master window on the quoted-master frame, hooks F9 to the customer import,
 * and supplies the current customer's code and name as the quotation columns fCCode and fCName.
 */
#include "masterdata/FrmClient.h"

#include "masterdata/ExcelImportWindow.h"
#include "platform/db/DataSet.h"

TFrmClient::TFrmClient(QWidget *owner, const QString &caption)
    : TFrmQuotedMaster(MasterDescription::customers(), owner, caption, QuotationPage::Side::Customer)
{
    build();
    // Comes after build(), because build() creates the toolbar actions, among them 导入(F9).
    TFrmProductImport::hook(this);
}

QHash<QString, QVariant> TFrmClient::quotationOwnValues() const
{
    return {{QStringLiteral("fCCode"), list()->value(QStringLiteral("code"))},
            {QStringLiteral("fCName"), list()->value(QStringLiteral("name"))}};
}
