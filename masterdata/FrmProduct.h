#pragma once
#include "masterdata/FrmMaster.h"

class QuotationPage;
class PictureBox;

// "产品资料管理": products on the master window frame, with the picture of each product and the page of
// its customer quotations. Row 1121 = "N" withholds the cost price from the detail page and the grid.
class TFrmProduct : public TFrmMaster
{
    Q_OBJECT
public:
    explicit TFrmProduct(QWidget *owner = nullptr, const QString &caption = QStringLiteral("产品资料"));
    QuotationPage *quotations() const { return m_quotations; }
    bool costHidden() const { return m_costHidden; }
    PictureBox *picture() const { return m_picture; }

protected:
    void extendDetail(QVBoxLayout *v) override;
    void extendLower(QVBoxLayout *v) override;
    QStringList withheldColumns() const override;
    void afterScroll() override;
    bool mayReload() const override;
    bool mayClose() override;
    void storeState() override;

private:
    void choosePicture();
    void showPicture();
    bool m_costHidden = false;
    QuotationPage *m_quotations = nullptr;
    PictureBox *m_picture = nullptr;
};
