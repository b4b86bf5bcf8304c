#pragma once
#include "masterdata/QuotedMaster.h"

class PictureBox;

// "产品资料管理": products on the master window frame, with the picture of each product and the page of
// its customer quotations. Row 1121 = "N" withholds the cost price from the detail page and the grid.
class TFrmProduct : public TFrmQuotedMaster
{
    Q_OBJECT
public:
    explicit TFrmProduct(QWidget *owner = nullptr, const QString &caption = QStringLiteral("产品资料"));
    bool costHidden() const { return m_costHidden; }
    PictureBox *picture() const { return m_picture; }

protected:
    void extendDetail(QVBoxLayout *v) override;
    QStringList withheldColumns() const override;
    QHash<QString, QVariant> quotationOwnValues() const override;
    void afterScroll() override;

private:
    void choosePicture();
    void showPicture();
    bool m_costHidden = false;
    PictureBox *m_picture = nullptr;
};
