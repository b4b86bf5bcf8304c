#pragma once
#include "masterdata/FrmMaster.h"

class QuotationPage;

// "客户资料管理": customers on the master window frame, with the page of their quotations.
class TFrmClient : public TFrmMaster
{
    Q_OBJECT
public:
    explicit TFrmClient(QWidget *owner = nullptr, const QString &caption = QStringLiteral("客户资料"));
    QuotationPage *quotations() const { return m_quotations; }

protected:
    void extendLower(QVBoxLayout *v) override;
    void afterScroll() override;
    bool mayReload() const override;
    bool mayClose() override;
    void storeState() override;

private:
    QuotationPage *m_quotations = nullptr;
};
