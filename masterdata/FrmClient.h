#pragma once
#include "masterdata/QuotedMaster.h"

// "客户资料管理": customers on the master window frame, with the page of their quotations.
class TFrmClient : public TFrmQuotedMaster
{
    Q_OBJECT
public:
    explicit TFrmClient(QWidget *owner = nullptr, const QString &caption = QStringLiteral("客户资料"));

protected:
    QHash<QString, QVariant> quotationOwnValues() const override;
};
