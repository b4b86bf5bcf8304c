#include "delivery/FrmBatchPrintAccount.h"

#include "delivery/BatchStatementQuery.h"
#include "delivery/CodeList.h"
#include "platform/db/Database.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/LoginContext.h"
#include "shell/PeriodMenu.h"
#include "shell/PrintFixups.h"
#include "shell/SettingsService.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kNoCustomers = QStringLiteral("请指定客户编号。");
const QString kNoPicker = QStringLiteral("客户选择窗口不可用，无法选择客户。");
const QString kPrintName = QStringLiteral("[对账单]");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

TFrmBatchPrintAccount::TFrmBatchPrintAccount(const BatchStatementSetup &setup, QWidget *owner, const LayoutStore &store)
    : QDialog(owner)
    , m_layouts(this, store, LayoutStore::kClassStatement)
{
    setObjectName(QStringLiteral("FrmBatchPrintAccount"));
    setWindowTitle(QStringLiteral("批量打印对账单"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    layoutBox = m_layouts.box();
    layoutBox->setObjectName(QStringLiteral("wwDBLookupCombo1"));

    auto *range = new QGroupBox(QStringLiteral("统计范围"), this);
    DateTimePicker1 = new QDateEdit(range);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(range);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDateFormat);
    }
    periodButton = new TPeriodButton(DateTimePicker1, DateTimePicker2, range);
    periodButton->setToolTip(QStringLiteral("点击刷新当前时间段"));
    periodButton->offerNoAll();
    periodButton->choose(PeriodRange::Period::ThisYear);
    if (setup.from.isValid())
        DateTimePicker1->setDate(setup.from);
    if (setup.to.isValid())
        DateTimePicker2->setDate(setup.to);
    CheckBox1 = new QCheckBox(QStringLiteral("已打印"), range);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("已签回"), range);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox4 = new QCheckBox(QStringLiteral("已收款"), range);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox1->setChecked(setup.printed);
    CheckBox2->setChecked(setup.signedBack);
    CheckBox4->setChecked(setup.paid);
    // The three states exclude one another: ticking one unticks the others; unticking leaves none.
    const QList<QCheckBox *> states{CheckBox1, CheckBox2, CheckBox4};
    for (QCheckBox *box : states)
        connect(box, &QCheckBox::clicked, this, [box, states](bool on) {
            if (on)
                for (QCheckBox *other : states)
                    if (other != box)
                        other->setChecked(false);
        });
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期："), range));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), range));
    dates->addWidget(DateTimePicker2);
    dates->addWidget(periodButton);
    auto *boxes = new QHBoxLayout;
    for (QCheckBox *box : states)
        boxes->addWidget(box);
    boxes->addStretch();
    auto *rangeLayout = new QVBoxLayout(range);
    rangeLayout->addLayout(dates);
    rangeLayout->addLayout(boxes);

    auto *modes = new QGroupBox(QStringLiteral("批量打印模式"), this);
    allCustomers = new QRadioButton(QStringLiteral("按所有客户"), modes);
    someCustomers = new QRadioButton(QStringLiteral("按指定客户"), modes);
    allCustomers->setChecked(true);
    auto *modeLayout = new QHBoxLayout(modes);
    modeLayout->addWidget(allCustomers);
    modeLayout->addWidget(someCustomers);
    modeLayout->addStretch();

    customerGroup = new QGroupBox(QStringLiteral("指定客户"), this);
    LabeledEdit3 = new QLineEdit(customerGroup);
    LabeledEdit3->setObjectName(QStringLiteral("LabeledEdit3"));
    LabeledEdit3->setReadOnly(true);
    SpeedButton3 = new QPushButton(QStringLiteral("..."), customerGroup);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(QStringLiteral("选择客户"));
    SpeedButton3->setFixedWidth(32);
    auto *customerLayout = new QHBoxLayout(customerGroup);
    customerLayout->addWidget(new QLabel(QStringLiteral("客户编号："), customerGroup));
    customerLayout->addWidget(LabeledEdit3, 1);
    customerLayout->addWidget(SpeedButton3);

    hidePrices = new QCheckBox(QStringLiteral("不显示价格"), this);
    const auto [clear, ok, cancel] = m_layouts.makeButtons();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称"), layoutBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hidePrices);
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(range);
    all->addWidget(modes);
    all->addWidget(customerGroup);
    all->addLayout(buttons);

    connect(someCustomers, &QRadioButton::toggled, this, &TFrmBatchPrintAccount::RadioGroup1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrmBatchPrintAccount::SpeedButton3Click);
    connect(clear, &QPushButton::clicked, this, &TFrmBatchPrintAccount::RzBitBtn3Click);
    connect(ok, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });

    loadLayouts(false);
    RadioGroup1Click();
    resize(520, sizeHint().height());
    setFixedSize(size());
}

void TFrmBatchPrintAccount::openFrom(const BatchStatementSetup &setup, QWidget *owner)
{
    LayoutStore store;
    if (!store.exists())
        return;
    TFrmBatchPrintAccount w(setup, owner, store);
    w.loadLayouts(Settings::flag(SettingsRow::kOneStatementLayout));
    w.hidePrices->setChecked(Settings::flag(SettingsRow::kHidePrices));
    MessageService::modal(&w);
}

void TFrmBatchPrintAccount::loadLayouts(bool onlyDefault) { m_layouts.load(onlyDefault); }

void TFrmBatchPrintAccount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    WindowPlacement::centre(this);
    RadioGroup1Click();
}

void TFrmBatchPrintAccount::RadioGroup1Click()
{
    const bool some = someCustomers->isChecked();
    customerGroup->setEnabled(some);
    if (some)
        LabeledEdit3->setFocus();
}

void TFrmBatchPrintAccount::setCodes(const QStringList &codes)
{
    m_codes = codes;
    // The clerk reads the codes as codes; the query takes them from m_codes as bound values.
    LabeledEdit3->setText(m_codes.join(QLatin1Char(',')));
    LabeledEdit3->setToolTip(LabeledEdit3->text());
}

void TFrmBatchPrintAccount::addCustomerCodes(const QStringList &codes) { setCodes(CodeList::merged(m_codes, codes)); }

void TFrmBatchPrintAccount::SpeedButton3Click()
{
    const Picker &pick = StatementCustomerTarget::picker();
    if (!pick) {
        MessageService::information(this, kNoPicker);
        return;
    }
    pick(this, *this);
}

void TFrmBatchPrintAccount::RzBitBtn3Click() { setCodes({}); }

bool TFrmBatchPrintAccount::RzBitBtn2Click(bool showPreview)
{
    BatchStatementQuery::Conditions c;
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    c.printed = CheckBox1->isChecked();
    c.signedBack = CheckBox2->isChecked();
    c.paid = CheckBox4->isChecked();
    c.someCustomers = someCustomers->isChecked();
    c.customerCodes = m_codes;
    if (c.someCustomers && m_codes.isEmpty()) {
        MessageService::information(this, kNoCustomers);
        LabeledEdit3->setFocus();
        return false;
    }
    const StoredLayout *layout = m_layouts.chosen();
    if (!layout)
        return false;
    QString error;
    auto rows = BatchStatementQuery::rows(Database::con1(), BatchStatementQuery::build(c), &error);
    if (!m_layouts.printable(rows.get(), error))
        return false;
    LoginContext &login = LoginContext::instance();
    login.PrintName = kPrintName;
    ReportVariables &vars = ReportVariables::global();
    vars.set(QStringLiteral("开始时间"), c.from.toString(kDateFormat));
    vars.set(QStringLiteral("截止时间"), c.to.toString(kDateFormat));
    vars.set(QStringLiteral("制单人"), login.CurUserName);

    // The statement rows stand in for the reports window's own while this preview lives (a page set-up
    // in the preview prepares again); the reports window's data set is given back afterwards.
    ReportDataRegistry::ScopedSource statement(ReportDataRegistry::global(), BatchStatementQuery::kDataSet, rows);
    PrintFixups::Options fix;
    fix.hidePrices = hidePrices->isChecked();
    return m_layouts.prepare(*layout, fix, showPreview);
}
