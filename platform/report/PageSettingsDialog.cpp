/*
 * Edits one ReportPage's paper, orientation, margins and printer offset, plus its name and
 * background picture when the scope is a single page. load() fills the widgets from a page,
 * accept() keeps the dialog open until validate() passes, and store() writes the widgets back and
 * reports whether anything changed. The width and height boxes always show the page as it prints,
 * and three slots keep the paper choice, the orientation buttons and the size boxes in agreement.
 * They share m_settingSize so that a value one of them sets does not set off another and turn the
 * page again.
 */
#include "platform/report/PageSettingsDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureFileDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The last item of the paper list; load() falls back to it for any paper name not in the standard
// list, and store() saves it as "Custom".
const QString kCustom = QStringLiteral("自定义");

// Has no parent until addRow() puts it in a layout, which makes it a child of the dialog.
QDoubleSpinBox *mmBox(const QString &name, double min, double max)
{
    auto *b = new QDoubleSpinBox;
    b->setObjectName(name);
    b->setRange(min, max);
    b->setDecimals(2);
    b->setSuffix(QStringLiteral(" mm"));
    return b;
}
} // namespace

PageSettingsDialog::PageSettingsDialog(QWidget *parent, Scope scope) : QDialog(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("PageSettingsDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *v = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("纸张"));
    auto *pf = new QFormLayout(paperBox);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edPageName"));
    m_name->setMaxLength(50);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    m_paper->addItems(PaperSize::standardNames());
    m_paper->addItem(kCustom);
    m_width = mmBox(QStringLiteral("sbWidth"), 10, 2000);
    m_height = mmBox(QStringLiteral("sbHeight"), 10, 5000);
    // In the other scope the name box is still made, so load() and store() can use m_name, but it
    // is hidden and validate() does not check it.
    if (m_scope == Scope::OnePage)
        pf->addRow(QStringLiteral("页面名称："), m_name);
    else
        m_name->hide();
    pf->addRow(QStringLiteral("纸张大小："), m_paper);
    pf->addRow(QStringLiteral("宽度："), m_width);
    pf->addRow(QStringLiteral("高度："), m_height);
    v->addWidget(paperBox);

    auto *orient = new QGroupBox(QStringLiteral("方向"));
    auto *oh = new QHBoxLayout(orient);
    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_portrait->setObjectName(QStringLiteral("rbPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    m_landscape->setObjectName(QStringLiteral("rbLandscape"));
    oh->addWidget(m_portrait);
    oh->addWidget(m_landscape);
    v->addWidget(orient);

    auto *margins = new QGroupBox(QStringLiteral("页边距"));
    auto *mf = new QFormLayout(margins);
    m_left = mmBox(QStringLiteral("sbMarginLeft"), 0, 500);
    m_top = mmBox(QStringLiteral("sbMarginTop"), 0, 500);
    m_right = mmBox(QStringLiteral("sbMarginRight"), 0, 500);
    m_bottom = mmBox(QStringLiteral("sbMarginBottom"), 0, 500);
    mf->addRow(QStringLiteral("左："), m_left);
    mf->addRow(QStringLiteral("上："), m_top);
    mf->addRow(QStringLiteral("右："), m_right);
    mf->addRow(QStringLiteral("下："), m_bottom);
    v->addWidget(margins);

    // Where a printer really puts the layout on a pre-printed form: the printout moves by this much.
    auto *offset = new QGroupBox(QStringLiteral("打印偏移（仅打印机）"));
    auto *of = new QFormLayout(offset);
    // The offset range runs the same distance either side of zero.
    const double most = ReportPage::kMaxPrintOffsetMm;
    m_offsetLeft = mmBox(QStringLiteral("sbOffsetLeft"), -most, most);
    m_offsetTop = mmBox(QStringLiteral("sbOffsetTop"), -most, most);
    of->addRow(QStringLiteral("向右："), m_offsetLeft);
    of->addRow(QStringLiteral("向下："), m_offsetTop);
    v->addWidget(offset);

    // The scanned form behind the page, to lay fields out on it; shown, never printed.
    auto *background = new QGroupBox(QStringLiteral("背景图片（只显示，不打印）"));
    auto *bh = new QHBoxLayout(background);
    m_backgroundLabel = new QLabel;
    m_backgroundLabel->setObjectName(QStringLiteral("lbBackground"));
    auto *load = new QPushButton(QStringLiteral("载入…"));
    load->setObjectName(QStringLiteral("btnLoadBackground"));
    auto *clear = new QPushButton(QStringLiteral("清除"));
    clear->setObjectName(QStringLiteral("btnClearBackground"));
    bh->addWidget(m_backgroundLabel, 1);
    bh->addWidget(load);
    bh->addWidget(clear);
    connect(load, &QPushButton::clicked, this, &PageSettingsDialog::chooseBackground);
    // An empty picture shows "无"; store() then saves the empty bytes on a single page.
    connect(clear, &QPushButton::clicked, this, [this] { setBackground(QByteArray()); });
    // Made in both scopes but shown only for a single page, which is the only scope store() writes
    // it for.
    if (m_scope == Scope::OnePage)
        v->addWidget(background);
    else
        background->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&O)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

    // Connected last, so building the widgets sets off none of these slots.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSettingsDialog::onPaperChanged);
    connect(m_landscape, &QRadioButton::toggled, this, &PageSettingsDialog::onOrientationChosen);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSettingsDialog::showOrientationOfSize);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSettingsDialog::showOrientationOfSize);
}

// The width and height boxes show the page as it prints. Choosing an orientation turns the page only
// when it does not already lie that way: a 210×93 form is wide, so "横向" keeps it wide.
void PageSettingsDialog::onOrientationChosen()
{
    if (m_settingSize)
        return;
    const double w = m_width->value(), h = m_height->value();
    // With 210×93 shown and "横向" chosen, (w > h) matches and the page stays; with "纵向" chosen it
    // becomes 93×210. A square page has no orientation, so it is never turned.
    if (w == h || (w > h) == m_landscape->isChecked())
        return;
    // Keeps showOrientationOfSize from answering the two valueChanged signals of the swap.
    m_settingSize = true;
    m_width->setValue(h);
    m_height->setValue(w);
    m_settingSize = false;
}

// A custom page wider than tall is a landscape page, whatever the boxes were typed in.
void PageSettingsDialog::showOrientationOfSize()
{
    if (m_settingSize)
        return;
    const double w = m_width->value(), h = m_height->value();
    if (w == h)
        return;
    m_settingSize = true;
    (w > h ? m_landscape : m_portrait)->setChecked(true);
    m_settingSize = false;
}

void PageSettingsDialog::onPaperChanged()
{
    PaperSize size;
    // For the custom item the boxes are enabled and keep whatever they held.
    const bool standard = PaperSize::standard(m_paper->currentText(), &size);
    m_width->setEnabled(!standard);
    m_height->setEnabled(!standard);
    if (standard) {
        const bool land = m_landscape->isChecked();
        m_settingSize = true;
        // The standard size is given upright and is swapped here for a landscape page.
        m_width->setValue(land ? size.heightMm : size.widthMm);
        m_height->setValue(land ? size.widthMm : size.heightMm);
        m_settingSize = false;
    }
}

void PageSettingsDialog::load(const ReportPage &page)
{
    m_name->setText(page.name);
    PaperSize std;
    // i is -1 when the name is not a standard one or the list lacks it.
    const int i = PaperSize::standard(page.paper.name, &std) ? m_paper->findText(std.name) : -1;
    m_paper->setCurrentIndex(i >= 0 ? i : m_paper->findText(kCustom));
    // The orientation is set before onPaperChanged so a standard size comes out the right way
    // round; the flag stops the old box values from being swapped.
    m_settingSize = true;
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    m_settingSize = false;
    // Called directly because setCurrentIndex emits nothing when the index is already the one
    // shown.
    onPaperChanged();
    // A stored size wins over the name's usual size (the paper may have been cut to fit). Shown as the page
    // prints: width across, height down.
    m_width->setValue(page.pageWidthMm());
    m_height->setValue(page.pageHeightMm());
    m_left->setValue(page.marginLeft);
    m_top->setValue(page.marginTop);
    m_right->setValue(page.marginRight);
    m_bottom->setValue(page.marginBottom);
    m_offsetLeft->setValue(page.printOffsetLeft);
    m_offsetTop->setValue(page.printOffsetTop);
    setBackground(page.backgroundData());
}

void PageSettingsDialog::setBackground(const QByteArray &bytes)
{
    m_background = bytes;
    QImage img;
    // Bytes that do not decode leave img null; the label then shows "无", but m_background still
    // keeps the bytes.
    if (!bytes.isEmpty())
        img.loadFromData(bytes);
    m_backgroundLabel->setText(img.isNull() ? QStringLiteral("无")
                                            : QStringLiteral("%1×%2").arg(img.width()).arg(img.height()));
}

void PageSettingsDialog::chooseBackground()
{
    const QByteArray bytes = PictureFileDialog::open(this, QStringLiteral("载入背景图片"));
    // Empty bytes mean nothing was chosen, so the current picture stays.
    if (!bytes.isEmpty())
        setBackground(bytes);
}

bool PageSettingsDialog::validate(QString *error) const
{
    const double w = m_width->value();
    const double h = m_height->value();
    // error must point to a string.
    if (m_scope == Scope::OnePage && m_name->text().trimmed().isEmpty()) {
        *error = QStringLiteral("页面名称不能为空！");
        return false;
    }
    // The margins must leave some page: with a 210 mm width, 100 + 110 is refused.
    if (m_left->value() + m_right->value() >= w || m_top->value() + m_bottom->value() >= h) {
        *error = QStringLiteral("页边距超出了纸张大小，请重新输入！");
        return false;
    }
    return true;
}

void PageSettingsDialog::accept()
{
    QString error;
    if (!validate(&error)) {
        MessageService::warning(this, error, QStringLiteral("提示"));
        return;
    }
    QDialog::accept();
}

bool PageSettingsDialog::store(ReportPage &page) const
{
    // A copy of the page from before, so the changes can be counted at the end.
    ReportPage before(page);
    if (m_scope == Scope::OnePage)
        page.name = m_name->text().trimmed();
    const QString paper = m_paper->currentText();
    page.paper.name = paper == kCustom ? QStringLiteral("Custom") : paper;
    const double w = m_width->value(), h = m_height->value();
    // The page is the same when the name matches and both sizes are within 0.005 mm of the printed
    // size.
    const bool samePage = before.paper.name == page.paper.name && qAbs(before.pageWidthMm() - w) < 0.005
                          && qAbs(before.pageHeightMm() - h) < 0.005;
    if (samePage) {
        // kept as stored: a custom page may be kept either way round with the same meaning
    } else if (paper == kCustom) {
        // a custom paper is the page itself, upright as it is fed
        page.paper.widthMm = w;
        page.paper.heightMm = h;
        page.landscape = false;
    } else {
        // A standard paper is stored upright: A4 shown as 297×210 with "横向" becomes paper 210×297
        // with landscape set.
        page.landscape = m_landscape->isChecked();
        page.paper.widthMm = page.landscape ? h : w;
        page.paper.heightMm = page.landscape ? w : h;
    }
    page.marginLeft = m_left->value();
    page.marginTop = m_top->value();
    page.marginRight = m_right->value();
    page.marginBottom = m_bottom->value();
    page.printOffsetLeft = m_offsetLeft->value();
    page.printOffsetTop = m_offsetTop->value();
    if (m_scope == Scope::OnePage)
        page.setBackground(m_background);
    // Each field is compared exactly with the copy, so true means at least one of them changed.
    return before.name != page.name || before.paper.name != page.paper.name
           || before.paper.widthMm != page.paper.widthMm || before.paper.heightMm != page.paper.heightMm
           || before.landscape != page.landscape || before.marginLeft != page.marginLeft
           || before.marginTop != page.marginTop || before.marginRight != page.marginRight
           || before.marginBottom != page.marginBottom || before.printOffsetLeft != page.printOffsetLeft
           || before.printOffsetTop != page.printOffsetTop || before.backgroundData() != page.backgroundData();
}
