#pragma once
#include "masterdata/FrmMaster.h"
#include "masterdata/QuotationPage.h"

#include <QHash>
#include <QVariant>

// A master window with the page of the current row's quotations below its list (customers and
// products): the page follows the list while browsing, holds off a reload and asks before closing while
// it has lines being entered, and keeps its order (latest first or not) in the description's settings row.
class TFrmQuotedMaster : public TFrmMaster
{
    Q_OBJECT
public:
    QuotationPage *quotations() const { return m_quotations; }

protected:
    // `side`: what the master rows are; the page picks rows of the other side.
    TFrmQuotedMaster(const MasterDescription &description, QWidget *owner, const QString &caption,
                     QuotationPage::Side side);

    // The current row's values a quotation line copies (tQuotation columns).
    virtual QHash<QString, QVariant> quotationOwnValues() const = 0;

    void extendLower(QVBoxLayout *v) override;
    void afterScroll() override;
    bool mayReload() const override;
    bool mayClose() override;
    void storeState() override;

private:
    QuotationPage::Side m_side;
    QuotationPage *m_quotations = nullptr;
};
