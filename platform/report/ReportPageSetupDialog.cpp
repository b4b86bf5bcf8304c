/*
 * Edits a page's paper, orientation and margins through widgets. The constructor loads the page
 * into the widgets, and applyTo writes them back, so the page changes only when applyTo is called.
 * Choosing a standard paper fills in width and height. Finishing an edit of either size switches
 * the paper box to the custom entry, which is always its last item.
 */
#include "platform/report/ReportPageSetupDialog.h"
#include "platform/report/ReportModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The label of the last paper entry; applyTo stores it as "Custom" rather than as this label.
const QString kCustom = QStringLiteral("自定义");
}

ReportPageSetupDialog::ReportPageSetupDialog(const ReportPage &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    // The range is set before the value, so a stored value outside it is clamped when loaded.
    auto spin = [this](const char *name, double min, double max, double value) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(value);
        return s;
    };
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paperBox"));
    m_paper->addItems(PaperSize::standardNames());
    m_paper->addItem(kCustom);
    m_width = spin("widthSpin", 10, 2000, page.paper.widthMm);
    m_height = spin("heightSpin", 10, 5000, page.paper.heightMm);
    m_left = spin("marginLeftSpin", 0, 200, page.marginLeft);
    m_top = spin("marginTopSpin", 0, 200, page.marginTop);
    m_right = spin("marginRightSpin", 0, 200, page.marginRight);
    m_bottom = spin("marginBottomSpin", 0, 200, page.marginBottom);
    m_portrait = new QRadioButton(QStringLiteral("纵向"), this);
    m_portrait->setObjectName(QStringLiteral("portraitRadio"));
    m_landscape = new QRadioButton(QStringLiteral("横向"), this);
    m_landscape->setObjectName(QStringLiteral("landscapeRadio"));
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);

    // A paper name that matches no entry selects the custom entry, and the stored sizes are kept
    // as loaded.
    const int idx = m_paper->findText(page.paper.name);
    m_paper->setCurrentIndex(idx >= 0 ? idx : m_paper->count() - 1);
    // activated fires only on a user's choice, not on the setCurrentIndex above, so the loaded
    // sizes are not overwritten during construction.
    connect(m_paper, &QComboBox::activated, this, &ReportPageSetupDialog::onPaperChosen);
    auto custom = [this] { m_paper->setCurrentIndex(m_paper->count() - 1); };
    // Any finished size edit marks the paper custom, even when the value is unchanged or equals a
    // standard size.
    connect(m_width, &QDoubleSpinBox::editingFinished, this, custom);
    connect(m_height, &QDoubleSpinBox::editingFinished, this, custom);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), m_paper);
    form->addRow(QStringLiteral("宽度："), m_width);
    form->addRow(QStringLiteral("高度："), m_height);
    auto *orient = new QHBoxLayout;
    orient->addWidget(m_portrait);
    orient->addWidget(m_landscape);
    form->addRow(QStringLiteral("方向："), orient);
    form->addRow(QStringLiteral("左边距："), m_left);
    form->addRow(QStringLiteral("上边距："), m_top);
    form->addRow(QStringLiteral("右边距："), m_right);
    form->addRow(QStringLiteral("下边距："), m_bottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
}

void ReportPageSetupDialog::onPaperChosen(int index)
{
    PaperSize p;
    // The custom entry is not a standard size, so choosing it leaves the width and height as they
    // are.
    if (PaperSize::standard(m_paper->itemText(index), &p)) {
        m_width->setValue(p.widthMm);
        m_height->setValue(p.heightMm);
    }
}

void ReportPageSetupDialog::applyTo(ReportPage &page) const
{
    const QString name = m_paper->currentText();
    // Width and height are stored as shown, separately from the landscape flag.
    page.paper.name = name == kCustom ? QStringLiteral("Custom") : name;
    page.paper.widthMm = m_width->value();
    page.paper.heightMm = m_height->value();
    page.landscape = m_landscape->isChecked();
    page.marginLeft = m_left->value();
    page.marginTop = m_top->value();
    page.marginRight = m_right->value();
    page.marginBottom = m_bottom->value();
}
