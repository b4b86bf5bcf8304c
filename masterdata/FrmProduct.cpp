/*
 * Builds the product window on the quoted-master frame. Before build() it reads whether the cost
 * price is switched off; withheldColumns answers from that flag, and the cbj editor and label are
 * hidden. It hooks Excel import and adds a picture chooser and preview below the detail fields.
 * The preview follows PicPath through the field-change handler, scrolling and choosing. The grid
 * menu's batch category request opens a dialog and then reloads the parent pick list.
 * quotationOwnValues hands the quotation page this row's values under its column names.
 */
#include "masterdata/FrmProduct.h"

#include "masterdata/ExcelImportWindow.h"
#include "masterdata/FrmProductType.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureBox.h"
#include "shell/BrowseEditController.h"
#include "shell/FrmShowPicture.h"
#include "shell/SettingsService.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmProduct::TFrmProduct(QWidget *owner, const QString &caption)
    : TFrmQuotedMaster(MasterDescription::products(), owner, caption, QuotationPage::Side::Product)
{
    // Read before build() so the flag is already set when the frame is built.
    m_costHidden = Settings::switchedOff(SettingsRow::kCostPriceShown);
    build();
    TFrmProductImport::hook(this);
    if (m_costHidden) {
        editor(QStringLiteral("cbj"))->hide();
        if (auto *l = findChild<QLabel *>(QStringLiteral("Label_cbj")))
            l->hide();
    }
    // Any change to PicPath, whether from choosePicture or otherwise, refreshes the preview.
    list()->setFieldChangeHandler(QStringLiteral("PicPath"), [this](DataSetField &) { showPicture(); });
    connect(this, &TFrmMaster::batchCategoryRequested, this, [this] {
        TFrmProductTypeBatch dialog(this);
        MessageService::modal(&dialog);
        // Reloaded so that categories changed in the dialog show in the parent pick list.
        reloadPickList(QStringLiteral("parent"));
    });
    // Shows the picture of the row that is current when the window opens.
    showPicture();
}

QStringList TFrmProduct::withheldColumns() const
{
    return m_costHidden ? QStringList{QStringLiteral("cbj")} : QStringList{};
}

void TFrmProduct::extendDetail(QVBoxLayout *v)
{
    auto *choose = new QPushButton(QStringLiteral("选择图片..."), this);
    choose->setObjectName(QStringLiteral("Button_PicPath"));
    modes()->addWidget(choose, BrowseEditController::EditOnly);
    connect(choose, &QPushButton::clicked, this, &TFrmProduct::choosePicture);
    // Each item is inserted before the layout's last item, which stays at the bottom. The preview
    // gets stretch 1.
    v->insertWidget(v->count() - 1, choose);
    v->insertWidget(v->count() - 1, new QLabel(QStringLiteral("图片预览："), this));
    m_picture = new PictureBox(this);
    m_picture->setObjectName(QStringLiteral("Image_Picture"));
    m_picture->setMinimumHeight(140);
    v->insertWidget(v->count() - 1, m_picture, 1);
    // A double-click opens a picture in the large viewer. With no picture, it starts choosing one,
    // but only in edit mode.
    connect(m_picture, &PictureBox::doubleClicked, this, [this] {
        if (m_picture->hasPicture()) {
            TFrmShowPicture preview(m_picture->image(), this);
            MessageService::modal(&preview);
        } else if (isEditing()) {
            choosePicture();
        }
    });
}

void TFrmProduct::choosePicture()
{
    // Only in edit mode, since the path is written into the current row.
    if (!isEditing())
        return;
    const QString path = FileDialogs::instance().getOpenFileName(
        this, QStringLiteral("选择图片"), QString(),
        QStringLiteral(
            "图片文件(*.gif *.jpg *.jpeg *.bmp *.ico *.png);;GIF Image (*.gif);;JPEG Image File (*.jpg *.jpeg);;"
            "Bitmaps (*.bmp);;Icons (*.ico)"));
    // Cancelling the dialog leaves PicPath unchanged.
    if (path.isEmpty())
        return;
    list()->setValue(QStringLiteral("PicPath"), path);
    showPicture();
}

void TFrmProduct::showPicture()
{
    if (!m_picture)
        return;
    // With the list closed the path is empty, which clears the preview.
    const QString path = list()->isActive() ? list()->value(QStringLiteral("PicPath")).toString() : QString();
    m_picture->loadFile(path);
    if (auto *e = qobject_cast<QLineEdit *>(editor(QStringLiteral("PicPath"))))
        e->setToolTip(path);
    // The hint matches what a double-click will do: view, import while editing, or nothing.
    m_picture->setToolTip(m_picture->hasPicture() ? QStringLiteral("双击查看大图")
                          : isEditing()           ? QStringLiteral("双击导入图片")
                                                  : QString());
}

QHash<QString, QVariant> TFrmProduct::quotationOwnValues() const
{
    QHash<QString, QVariant> own;
    // Each quotation column takes the product field paired with it. For example, fType takes the
    // row's parent value.
    const QList<QPair<const char *, const char *>> map = {{"fPCode", "code"},  {"fPName", "name"},  {"fSpec", "spec"},
                                                          {"fColor", "color"}, {"fType", "parent"}, {"fUnit", "unit"}};
    for (const auto &[column, field] : map)
        own.insert(QString::fromLatin1(column), list()->value(QString::fromLatin1(field)));
    return own;
}

void TFrmProduct::afterScroll()
{
    // The picture is updated before the frame's own afterScroll runs.
    showPicture();
    TFrmQuotedMaster::afterScroll();
}
