/*
 * A dialog that collects statement conditions: a period, at most one of three state boxes, and all
 * customers or a listed set. BatchStatementQuery builds the statement query from them, and the
 * chosen statement layout is previewed over the resulting rows. The rows are registered under
 * BatchStatementQuery::kDataSet only while prepare runs, and the period and the maker are set as
 * global report variables. Customer codes live in m_codes and arrive through the
 * StatementCustomerTarget hand-over from an installed picker or are emptied by clear; the
 * read-only line edit only shows them. openFrom creates, configures and runs the dialog modally.
 */
#include "delivery/FrmBatchPrintAccount.h"

#include "delivery/BatchStatementQuery.h"
#include "delivery/CodeList.h"
#include "platform/db/Database.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/DateTyping.h"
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
    // Fixed-size dialog hints; the size itself is frozen at the end of the constructor.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    layoutBox = m_layouts.box();
    layoutBox->setObjectName(QStringLiteral("wwDBLookupCombo1"));

    auto *range = new QGroupBox(QStringLiteral("统计范围"), this);
    m_fromDate = new QDateEdit(range);
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_toDate = new QDateEdit(range);
    m_toDate->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit *d : {m_fromDate, m_toDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDateFormat);
        DateTyping::install(d);
    }
    // The period button drives both date boxes; choosing this year first gives defaults that the
    // opener's dates replace only where valid.
    periodButton = new TPeriodButton(m_fromDate, m_toDate, range);
    periodButton->setToolTip(QStringLiteral("点击刷新当前时间段"));
    periodButton->offerNoAll();
    periodButton->choose(PeriodRange::Period::ThisYear);
    if (setup.from.isValid())
        m_fromDate->setDate(setup.from);
    if (setup.to.isValid())
        m_toDate->setDate(setup.to);
    m_printedBox = new QCheckBox(QStringLiteral("已打印"), range);
    m_printedBox->setObjectName(QStringLiteral("printedBox"));
    m_signedBackBox = new QCheckBox(QStringLiteral("已签回"), range);
    m_signedBackBox->setObjectName(QStringLiteral("signedBackBox"));
    m_paidBox = new QCheckBox(QStringLiteral("已收款"), range);
    m_paidBox->setObjectName(QStringLiteral("paidBox"));
    // setChecked emits no clicked signal, so the states taken from the opener are not made
    // exclusive by the handler below.
    m_printedBox->setChecked(setup.printed);
    m_signedBackBox->setChecked(setup.signedBack);
    m_paidBox->setChecked(setup.paid);
    // The three states exclude one another: ticking one unticks the others; unticking leaves none.
    const QList<QCheckBox *> states{m_printedBox, m_signedBackBox, m_paidBox};
    for (QCheckBox *box : states)
        connect(box, &QCheckBox::clicked, this, [box, states](bool on) {
            if (on)
                for (QCheckBox *other : states)
                    if (other != box)
                        other->setChecked(false);
        });
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期："), range));
    dates->addWidget(m_fromDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), range));
    dates->addWidget(m_toDate);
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
    m_customerCodes = new QLineEdit(customerGroup);
    m_customerCodes->setObjectName(QStringLiteral("customerCodes"));
    // Read-only: codes change only through the picker hand-over or clear, which keeps the box and
    // m_codes in step.
    m_customerCodes->setReadOnly(true);
    m_pickCustomersButton = new QPushButton(QStringLiteral("..."), customerGroup);
    m_pickCustomersButton->setObjectName(QStringLiteral("pickCustomersButton"));
    m_pickCustomersButton->setToolTip(QStringLiteral("选择客户"));
    m_pickCustomersButton->setFixedWidth(32);
    auto *customerLayout = new QHBoxLayout(customerGroup);
    customerLayout->addWidget(new QLabel(QStringLiteral("客户编号："), customerGroup));
    customerLayout->addWidget(m_customerCodes, 1);
    customerLayout->addWidget(m_pickCustomersButton);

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

    // toggled fires on both ticking and unticking, and ticking "按所有客户" unticks this button, so
    // either choice updates the group.
    connect(someCustomers, &QRadioButton::toggled, this, &TFrmBatchPrintAccount::RadioGroup1Click);
    connect(m_pickCustomersButton, &QPushButton::clicked, this, &TFrmBatchPrintAccount::SpeedButton3Click);
    connect(clear, &QPushButton::clicked, this, &TFrmBatchPrintAccount::RzBitBtn3Click);
    // A lambda keeps the clicked argument from becoming showPreview, so OK always previews.
    connect(ok, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });

    // All layouts are listed here; openFrom lists them again, only the default one when the
    // setting asks for it.
    loadLayouts(false);
    RadioGroup1Click();
    resize(520, sizeHint().height());
    // Width 520 and the layout's natural height, then frozen.
    setFixedSize(size());
}

void TFrmBatchPrintAccount::openFrom(const BatchStatementSetup &setup, QWidget *owner)
{
    LayoutStore store;
    // Without the layout store the dialog is not shown at all.
    if (!store.exists())
        return;
    // A local dialog, run modally and destroyed when openFrom returns.
    TFrmBatchPrintAccount w(setup, owner, store);
    w.loadLayouts(Settings::flag(SettingsRow::kOneStatementLayout));
    w.hidePrices->setChecked(Settings::flag(SettingsRow::kHidePrices));
    MessageService::modal(&w);
}

void TFrmBatchPrintAccount::loadLayouts(bool onlyDefault) { m_layouts.load(onlyDefault); }

void TFrmBatchPrintAccount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show centres the window and reapplies the customer mode, so focus can land in
    // the codes box once it is visible.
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
        m_customerCodes->setFocus();
}

void TFrmBatchPrintAccount::setCodes(const QStringList &codes)
{
    // m_codes is the list the query uses; the box shows the same codes joined by commas, with the
    // full text as tooltip for long lists.
    m_codes = codes;
    // The clerk reads the codes as codes; the query takes them from m_codes as bound values.
    m_customerCodes->setText(m_codes.join(QLatin1Char(',')));
    m_customerCodes->setToolTip(m_customerCodes->text());
}

// Merges the picked codes into those already held, then refreshes the box through setCodes.
void TFrmBatchPrintAccount::addCustomerCodes(const QStringList &codes) { setCodes(CodeList::merged(m_codes, codes)); }

void TFrmBatchPrintAccount::SpeedButton3Click()
{
    // The picker is installed separately; when none is set the clerk is told and nothing opens.
    const Picker &pick = StatementCustomerTarget::picker();
    if (!pick) {
        MessageService::information(this, kNoPicker);
        return;
    }
    // This window is passed both as the picker's parent and as the target that receives the codes.
    pick(this, *this);
}

// Clearing empties both m_codes and the shown text.
void TFrmBatchPrintAccount::RzBitBtn3Click() { setCodes({}); }

bool TFrmBatchPrintAccount::RzBitBtn2Click(bool showPreview)
{
    BatchStatementQuery::Conditions c;
    c.from = m_fromDate->date();
    c.to = m_toDate->date();
    c.printed = m_printedBox->isChecked();
    c.signedBack = m_signedBackBox->isChecked();
    c.paid = m_paidBox->isChecked();
    c.someCustomers = someCustomers->isChecked();
    c.customerCodes = m_codes;
    // A listed-customer print with no codes is refused before a layout is looked at, with focus on
    // the codes box.
    if (c.someCustomers && m_codes.isEmpty()) {
        MessageService::information(this, kNoCustomers);
        m_customerCodes->setFocus();
        return false;
    }
    const StoredLayout *layout = m_layouts.chosen();
    if (!layout)
        return false;
    QString error;
    // The query is built from the conditions and run on the main connection; printable handles
    // empty rows or an error.
    auto rows = BatchStatementQuery::rows(Database::con1(), BatchStatementQuery::build(c), &error);
    if (!m_layouts.printable(rows.get(), error))
        return false;
    LoginContext &login = LoginContext::instance();
    // Every batch statement is logged under the same fixed title.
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
