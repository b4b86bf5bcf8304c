/*
 * Settings dialog for delivery notes: six tabs are built from small tables of row numbers and
 * captions, and every control is registered under its settings row (checks, lists, edits) or kept
 * in a member. bindRows then ties each row to its control in m_binder, with a default and, where
 * needed, its own load and save functions; the constructor loads all rows from the main connection
 * and save() writes them back. Captions can be replaced by configured terms through relabel(),
 * which finds controls by object name. The layout drop-downs are filled only when their tab is
 * shown or on saving.
 */
#include "delivery/FrmGoodsOrderInfo.h"

#include "delivery/FrmGoodsOrderInfoLayouts.h"
#include "delivery/FrmGoodsOrderInfoTerms.h"
#include "delivery/NoteDescription.h"
#include "platform/db/Database.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/LayoutStore.h"
#include "shell/MainWindow.h"
#include "shell/SettingsService.h"
#include "shell/SettingsWindowFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace {

// The printers as the printing services count them for the fixed printer's row: the main window's note engine when
// there is one, so the list and its order are the ones printing uses.
ReportPrinterBackend &printerBackend()
{
    // Without a main window or its report engine, a system printer backend that lives for the rest
    // of the program is used instead.
    if (TFMain *main = TFMain::instance(); main && main->RMReport1)
        return main->RMReport1->printerBackend();
    static QtPrinterBackend system;
    return system;
}

// Object names matter: relabel() finds labels by them, so each caption label is given Lbl followed
// by its row.
QLabel *named(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    return label;
}

// Role on a layout drop-down's name item that holds the stored layout's id; save() reads it back
// for a single-layout choice.
constexpr int kLayoutIdRole = Qt::UserRole + 1;

} // namespace

TFrmGoodsOrderInfo::TFrmGoodsOrderInfo(QWidget *owner, const QString &actionCaption)
    : TSystemDialog(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmGoodsOrderInfo"));
    setWindowTitle(actionCaption);

    const SettingsWindowFrame::Parts frame =
        SettingsWindowFrame::build(this, QStringLiteral("送货单参数设置"),
                                   QStringLiteral("可设置送货单参数，单据备注、联纸颜色说明及其他一些基本参数。"),
                                   QStringLiteral("Act_SalesParam"), Qt::darkGreen);
    m_pages = frame.pages;
    m_pages->addTab(buildFirstTab(), QStringLiteral("参数设置一"));
    m_pages->addTab(buildSecondTab(), QStringLiteral("参数设置二"));
    m_pages->addTab(buildFieldsTab(), QStringLiteral("字段显示"));
    m_pages->addTab(buildMemoryTab(), QStringLiteral("数据录入记忆"));
    QWidget *printTab = buildPrintTab();
    m_pages->addTab(printTab, QStringLiteral("单据格式及打印"));
    m_pages->addTab(buildRemarkTab(), QStringLiteral("送货单备注及颜色标识"));
    m_pages->setCurrentIndex(0);
    // Each time the print tab becomes current the layout lists are read again, so layouts edited
    // meanwhile show up; switching to any other tab does not reload them.
    connect(m_pages, &QTabWidget::currentChanged, this, [this, printTab](int i) {
        if (m_pages->widget(i) == printTab)
            loadLayouts();
    });

    connect(frame.ok, &QPushButton::clicked, this, &TFrmGoodsOrderInfo::save);

    // Order matters: relabel needs every control built and named, the printer list must be filled
    // before the fixed printer's row loads because its loader checks the index against the count,
    // and bindRows takes the first flags' defaults from the boxes' initial states, so it must run
    // before load overwrites them.
    relabel();
    loadPrinters();
    bindRows();
    QString error;
    // A failed load only reports the error; the dialog still opens.
    if (!m_binder.load(Database::con1(), &error))
        MessageService::error(this, error);
    // The size is fixed at no less than 700 by 440 pixels, larger if the contents need more.
    setFixedSize(sizeHint().expandedTo(QSize(700, 440)));
}

QCheckBox *TFrmGoodsOrderInfo::check(int row, const QString &caption, bool ticked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    // Named Chk plus its row and stored under that row; bindRows later dereferences the box it
    // finds by row, so every row bound as a flag must have been created here first.
    box->setObjectName(QStringLiteral("Chk%1").arg(row));
    box->setChecked(ticked);
    m_checks.insert(row, box);
    return box;
}

QComboBox *TFrmGoodsOrderInfo::list(int row, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    // Same scheme as check(): named Cbo plus the row and registered in m_lists for bindRows.
    combo->setObjectName(QStringLiteral("Cbo%1").arg(row));
    combo->addItems(items);
    m_lists.insert(row, combo);
    return combo;
}

QWidget *TFrmGoodsOrderInfo::buildFirstTab()
{
    using namespace SettingsRow;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *flags = new QGroupBox(QStringLiteral("参数设置一"), page);
    auto *flagsLayout = new QVBoxLayout(flags);
    // The ticked column is each flag's factory state, and bindRows passes the box's state to
    // m_binder as that row's default.
    const struct
    {
        int row;
        const char *caption;
        bool ticked;
    } boxes[] = {{kPriceTyped, "开单时允许手工输入单价", true},
                 {kAmountTyped, "开单时允许手工修改送货单金额", true},
                 {kUnitTyped, "开单时允许手工输入单位", true},
                 {kUpdateClients, "开单时自动更新客户资料", true},
                 {kCreditWarning, "超出信誉额度时给予提示", false},
                 {kBatchDelete, "允许批量删除送货单(慎用)！", false},
                 {kSignerAsked, "签回单时需要输入签收人姓名(客签)", false}};
    for (const auto &b : boxes)
        flagsLayout->addWidget(check(b.row, QString::fromUtf8(b.caption), b.ticked, flags));
    flagsLayout->addStretch();

    auto *others = new QGroupBox(QStringLiteral("其他参数"), page);
    auto *form = new QGridLayout(others);
    // The initial index here must agree with the fallback listed for the same row in bindRows (1
    // for kPriceSource, 0 for the others).
    const struct
    {
        int row;
        const char *caption;
        QStringList items;
        int initial;
    } lists[] = {
        {kPriceSource,
         "产品单价来源：",
         {QStringLiteral("标准价格法(预设售价)"), QStringLiteral("最近价格法(当前客户最近售价)"),
          QStringLiteral("最近价格法(产品最近售价)"), QStringLiteral("客户报价法(取客户最近报价)")},
         1},
        {kSalesmanSource,
         "  业务员来源：",
         {QStringLiteral("不跳出业务员"), QStringLiteral("自动跳出客户上次业务员"),
          QStringLiteral("自动跳出上次业务员(不分客户)")},
         0},
        {kRemarkSource,
         "送货单总备注：",
         {QStringLiteral("不跳出备注"), QStringLiteral("自动跳出客户上次备注"),
          QStringLiteral("自动跳出上次备注(不分客户)"), QStringLiteral("自动提取客户资料中的备注")},
         0},
        {kAfterSave,
         "送货单保存后：",
         {QStringLiteral("无操作"), QStringLiteral("直接预览单据"), QStringLiteral("直接打印单据"),
          QStringLiteral("继续新增单据")},
         0},
        {kOpenAtStart,
         "打开软件之后：",
         {QStringLiteral("无操作"), QStringLiteral("自动新增送货单"), QStringLiteral("自动打开送货单界面")},
         0},
    };
    int r = 0;
    for (const auto &l : lists) {
        // Labels go in column 0, right-aligned, with each drop-down beside them in column 1; r
        // counts the rows so the stretch below lands after the last one.
        form->addWidget(named(new QLabel(QString::fromUtf8(l.caption), others), QStringLiteral("Lbl%1").arg(l.row)), r,
                        0, Qt::AlignRight);
        QComboBox *combo = list(l.row, l.items, others);
        combo->setCurrentIndex(l.initial);
        form->addWidget(combo, r++, 1);
    }
    form->setRowStretch(r, 1);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(flags);
    layout->addWidget(others, 1);
    return page;
}

QWidget *TFrmGoodsOrderInfo::buildSecondTab()
{
    using namespace SettingsRow;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *group = new QGroupBox(QStringLiteral("参数设置二"), page);
    auto *grid = new QGridLayout(group);

    m_quantity = new QLineEdit(group);
    m_quantity->setObjectName(QStringLiteral("Edt%1").arg(kDefaultQuantity));
    // Any quantity: digits and at most one point (validated again on saving).
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), m_quantity));
    m_maxLines = new QSpinBox(group);
    m_maxLines->setObjectName(QStringLiteral("Spin%1").arg(kMaxLines));
    // Range 0 to 999; the start value 1 matches the default given to m_binder.number for this row.
    m_maxLines->setRange(0, 999);
    m_maxLines->setValue(1);
    m_addDays = new QSpinBox(group);
    m_addDays->setObjectName(QStringLiteral("Spin%1").arg(kDeliveryDays));
    // Same range; starts at 0, matching this row's binder default.
    m_addDays->setRange(0, 999);
    m_addDays->setValue(0);

    int r = 0;
    grid->addWidget(
        named(new QLabel(QStringLiteral("开单时默认数量："), group), QStringLiteral("Lbl%1").arg(kDefaultQuantity)), r,
        0, Qt::AlignRight);
    grid->addWidget(m_quantity, r++, 1);
    grid->addWidget(
        named(new QLabel(QStringLiteral("送货单只可输入："), group), QStringLiteral("Lbl%1").arg(kMaxLines)), r, 0,
        Qt::AlignRight);
    auto *linesRow = new QHBoxLayout;
    linesRow->addWidget(m_maxLines);
    linesRow->addWidget(new QLabel(QStringLiteral("行"), group));
    grid->addLayout(linesRow, r++, 1);
    grid->addWidget(
        named(new QLabel(QStringLiteral("送货日期默认增加："), group), QStringLiteral("Lbl%1").arg(kDeliveryDays)), r,
        0, Qt::AlignRight);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(m_addDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天"), group));
    grid->addLayout(daysRow, r++, 1);
    // These three span both columns; bindRows repeats their unticked default.
    grid->addWidget(check(kHidePaid, QStringLiteral("默认列表中不显示已收款单据"), false, group), r++, 0, 1, 2);
    grid->addWidget(check(kHideSignedBack, QStringLiteral("默认列表中不显示已签回单据"), false, group), r++, 0, 1, 2);
    grid->addWidget(check(kHidePrinted, QStringLiteral("默认列表中不显示已打印单据"), false, group), r++, 0, 1, 2);

    const struct
    {
        int row;
        const char *caption;
    } edits[] = {{kDefaultContractNo, "开单时默认合同号码："},
                 {kDefaultCarNumber, "开单时默认送货车号："},
                 {kDefaultSalesman, "开单时默认业务员："},
                 {kDefaultPayment, "开单时默认付款方式："},
                 {kDefaultCarrier, "开单时默认托运公司："}};
    // Each edit is named Edt plus its row and kept in m_edits, where bindRows looks it up to bind
    // it as text.
    for (const auto &e : edits) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("Edt%1").arg(e.row));
        m_edits.insert(e.row, edit);
        grid->addWidget(named(new QLabel(QString::fromUtf8(e.caption), group), QStringLiteral("Lbl%1").arg(e.row)), r,
                        0, Qt::AlignRight);
        grid->addWidget(edit, r++, 1);
    }
    grid->setRowStretch(r, 1);
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget *TFrmGoodsOrderInfo::buildFieldsTab()
{
    using namespace SettingsRow;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabFields"));
    auto *lines = new QGroupBox(QStringLiteral("开单界面字段显示"), page);
    auto *linesGrid = new QGridLayout(lines);
    int i = 0;
    // Boxes fill a two-column grid in order: the i-th goes to row i / 2, column i % 2, so the
    // fifth (i = 4) sits at row 2, column 0.
    for (const NoteDescription::Column *c : NoteDescription::shownColumns()) {
        linesGrid->addWidget(check(c->showRow, c->showCaption, true, lines), i / 2, i % 2);
        ++i;
    }

    auto *others = new QGroupBox(QStringLiteral("其他界面敏感字段显示"), page);
    auto *othersGrid = new QGridLayout(others);
    const struct
    {
        int row;
        const char *caption;
    } sensitive[] = {{kCostPriceShown, "产品资料成本价"},
                     {kReportDetailsCostPrice, "送货报表明细列表成本价"},
                     {kReportDetailsCost, "送货报表明细列表成本额"},
                     {kReportDetailsProfit, "送货报表明细列表毛利润"},
                     {kReportNoteListCost, "送货报表单据列表成本额"},
                     {kReportNoteListProfit, "送货报表单据列表毛利润"},
                     {kReportCustomerCost, "送货报表客户销售汇总表成本额"},
                     {kReportCustomerProfit, "送货报表客户销售汇总表毛利润"},
                     {kReportProductCost, "送货报表产品销售汇总表成本额"},
                     {kReportProductProfit, "送货报表产品销售汇总表毛利润"},
                     {kReportSalesmanCost, "送货报表业务员业绩汇总表成本额"},
                     {kReportSalesmanProfit, "送货报表业务员业绩汇总表毛利润"},
                     {kReportCarCost, "送货报表送货车号汇总表成本额"},
                     {kReportCarProfit, "送货报表送货车号汇总表毛利润"},
                     {kReportDailyCost, "送货报表每天利润汇总表成本额"},
                     {kReportDailyProfit, "送货报表每天利润汇总表毛利润"},
                     {kReportMonthlyCost, "送货报表每月利润汇总表成本额"},
                     {kReportMonthlyProfit, "送货报表每月利润汇总表毛利润"}};
    // The counter restarts so the second grid also begins at its top-left cell.
    i = 0;
    for (const auto &c : sensitive) {
        othersGrid->addWidget(check(c.row, QString::fromUtf8(c.caption), true, others), i / 2, i % 2);
        ++i;
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lines);
    layout->addWidget(others);
    return page;
}

QWidget *TFrmGoodsOrderInfo::buildMemoryTab()
{
    using namespace SettingsRow;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabMemory"));
    auto *group = new QGroupBox(QStringLiteral("系统记忆"), page);
    auto *layout = new QVBoxLayout(group);
    const struct
    {
        int row;
        const char *caption;
    } boxes[] = {{kLearnCarNumbers, "启动记忆送货车号功能(开单时自动保存新的送货车号)"},
                 {kLearnSalesmen, "启动记忆业务员功能(开单时自动保存新的业务员)"},
                 {kLearnCustomers, "启动记忆客户资料功能(开单时自动保存新的客户资料)"},
                 {kLearnProducts, "启动记忆产品资料功能(开单时自动保存新的产品资料)"},
                 {kLearnColours, "启动记忆颜色功能(开单时自动保存新的颜色)"},
                 {kLearnPayments, "启动记忆付款方式功能(开单时自动保存新的付款方式)"},
                 {kLearnCarriers, "启动记忆托运公司功能(开单时自动保存新的托运公司)"},
                 {kLearnUnits, "启动记忆计量单位功能(开单时自动保存新的计量单位)"}};
    // All learning boxes start unticked; bindRows binds them through kLearning, so that list must
    // name only rows created here.
    for (const auto &b : boxes)
        layout->addWidget(check(b.row, QString::fromUtf8(b.caption), false, group));
    layout->addStretch();
    (new QVBoxLayout(page))->addWidget(group);
    return page;
}

QWidget *TFrmGoodsOrderInfo::buildPrintTab()
{
    using namespace SettingsRow;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    // Each layout drop-down shows a two-column tree list (name and memo) in place of the plain
    // list, with header sections 210 and 140 pixels wide.
    auto layoutCombo = [page](const QString &name) {
        auto *combo = new QComboBox(page);
        combo->setObjectName(name);
        auto *model = new QStandardItemModel(0, 2, combo);
        model->setHorizontalHeaderLabels({QStringLiteral("样式名称"), QStringLiteral("备注")});
        combo->setModel(model);
        auto *view = new QTreeView(combo);
        view->setRootIsDecorated(false);
        view->header()->resizeSection(0, 30 * 7);
        view->header()->resizeSection(1, 20 * 7);
        combo->setView(view);
        combo->setMinimumContentsLength(24);
        return combo;
    };
    auto *formats = new QGroupBox(QStringLiteral("单据格式选择"), page);
    auto *formatsGrid = new QGridLayout(formats);
    m_noteLayouts = layoutCombo(QStringLiteral("CboLayoutA"));
    m_statementLayouts = layoutCombo(QStringLiteral("CboLayoutB"));
    formatsGrid->addWidget(check(kOneNoteLayout, QStringLiteral("只使用一种送货单格式："), false, formats), 0, 0);
    formatsGrid->addWidget(m_noteLayouts, 0, 1);
    formatsGrid->addWidget(check(kOneStatementLayout, QStringLiteral("只使用一种对账单格式："), false, formats), 1, 0);
    formatsGrid->addWidget(m_statementLayouts, 1, 1);
    formatsGrid->addWidget(check(kHidePrices, QStringLiteral("不显示单价与金额"), false, formats), 2, 0, 1, 2);

    auto *printing = new QGroupBox(QStringLiteral("打印机设置"), page);
    auto *printingGrid = new QGridLayout(printing);
    m_printers = new QComboBox(printing);
    m_printers->setObjectName(QStringLiteral("ComboBox5"));
    // The tooltip follows the selection so that long printer names can be read in full.
    connect(m_printers, &QComboBox::currentIndexChanged, this,
            [this] { m_printers->setToolTip(m_printers->currentText()); });
    printingGrid->addWidget(check(kPrintDialog, QStringLiteral("打印单据弹出打印机选择窗口"), false, printing), 0, 0, 1,
                            2);
    printingGrid->addWidget(check(kFixedPrinter, QStringLiteral("打印单据时自动指定打印机："), false, printing), 1, 0);
    printingGrid->addWidget(m_printers, 1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(formats);
    layout->addWidget(printing);
    layout->addStretch();
    return page;
}

QWidget *TFrmGoodsOrderInfo::buildRemarkTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabRemark"));
    auto *remarkGroup = new QGroupBox(QStringLiteral("送货单备注(仅适用于部分带备注的送货单格式)"), page);
    remarkGroup->setObjectName(QStringLiteral("GrpRemark"));
    m_remark = new QPlainTextEdit(remarkGroup);
    m_remark->setObjectName(QStringLiteral("Memo%1").arg(SettingsRow::kNoteRemark));
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *remarkExample = new QLabel(
        QStringLiteral("如：收货后请核对数量，如有问题，请在收货后3天内通知本公司，逾期恕不负责。"), remarkGroup);
    remarkExample->setStyleSheet(QStringLiteral("color: blue;"));
    auto *remarkLayout = new QVBoxLayout(remarkGroup);
    remarkLayout->addWidget(m_remark);
    remarkLayout->addWidget(remarkExample);

    auto *colourGroup = new QGroupBox(QStringLiteral("送货单颜色联标识(仅适用于部分带颜色联标识的送货单格式)"), page);
    colourGroup->setObjectName(QStringLiteral("GrpColours"));
    m_colours = new QComboBox(colourGroup);
    m_colours->setObjectName(QStringLiteral("Cbo%1").arg(SettingsRow::kCopyColours));
    // Editable, so any description can be typed; the four items are only suggestions, and the edit
    // text is cleared below so nothing shows until the stored value loads.
    m_colours->setEditable(true);
    m_colours->addItems({QStringLiteral("①白存根②红客户③黄回单"), QStringLiteral("①白存根②红客户③蓝记帐④黄回单"),
                         QStringLiteral("①白存根②红客户③黄财务④绿收款⑤蓝仓库"),
                         QStringLiteral("⑴白存根 ⑵红客户 ⑶蓝结算 ⑷黄财务")});
    m_colours->setEditText(QString());
    auto *colourExample = new QLabel(QStringLiteral("如：①白存根②红客户③黄财务④绿收款⑤蓝仓库"), colourGroup);
    colourExample->setStyleSheet(QStringLiteral("color: blue;"));
    auto *colourLayout = new QVBoxLayout(colourGroup);
    colourLayout->addWidget(m_colours);
    colourLayout->addWidget(colourExample);

    auto *alignGroup = new QGroupBox(QStringLiteral("字体对齐方式"), page);
    auto *alignLayout = new QHBoxLayout(alignGroup);
    // The button group makes the three radios mutually exclusive; their order here is the order
    // handed to m_binder.radioIndex, and index 2 is both the initial choice and the binder's
    // default.
    auto *exclusive = new QButtonGroup(alignGroup);
    const QString captions[3] = {QStringLiteral("中间对齐"), QStringLiteral("两端对齐"), QStringLiteral("默认分配")};
    for (int i = 0; i < 3; ++i) {
        m_align[i] = new QRadioButton(captions[i], alignGroup);
        m_align[i]->setObjectName(QStringLiteral("Rad%1_%2").arg(SettingsRow::kOverlayAlignment).arg(i));
        exclusive->addButton(m_align[i]);
        alignLayout->addWidget(m_align[i]);
    }
    m_align[2]->setChecked(true);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(remarkGroup, 1);
    layout->addWidget(colourGroup);
    layout->addWidget(alignGroup);
    return page;
}

void TFrmGoodsOrderInfo::relabel()
{
    // Captions by key: a control's objectName, or objectName#item for a drop-down's item.
    QHash<QString, QString> designed;
    // First pass: collect the current caption of every control that has a key, either its object
    // name or name#index for a drop-down item, which reads that item's text. Keys whose control is
    // not in this window are skipped.
    for (const QString &key : GoodsOrderTerms::keys()) {
        const QString name = key.section(QLatin1Char('#'), 0, 0);
        QWidget *w = findChild<QWidget *>(name);
        if (!w)
            continue;
        if (key.contains(QLatin1Char('#'))) {
            if (auto *c = qobject_cast<QComboBox *>(w))
                designed.insert(key, c->itemText(key.section(QLatin1Char('#'), 1).toInt()));
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            designed.insert(key, l->text());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            designed.insert(key, b->text());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            designed.insert(key, g->title());
        } else if (int i = m_pages->indexOf(w); i >= 0) {
            designed.insert(key, m_pages->tabText(i));
        }
    }
    // GoodsOrderTerms::relabel receives the collected captions and a lookup of configured terms by
    // position, and returns only the captions to change; the second pass writes those back using
    // the same key scheme.
    const auto changed = GoodsOrderTerms::relabel(designed, [](int position) { return Settings::termAt(position); });
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const QString name = it.key().section(QLatin1Char('#'), 0, 0);
        QWidget *w = findChild<QWidget *>(name);
        // If the key's widget is missing, qobject_cast of a null pointer gives null and indexOf
        // returns -1, so the entry has no effect.
        if (it.key().contains(QLatin1Char('#'))) {
            if (auto *c = qobject_cast<QComboBox *>(w))
                c->setItemText(it.key().section(QLatin1Char('#'), 1).toInt(), *it);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            l->setText(*it);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            b->setText(*it);
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            g->setTitle(*it);
        } else if (int i = m_pages->indexOf(w); i >= 0) {
            m_pages->setTabText(i, *it);
        }
    }
}

void TFrmGoodsOrderInfo::loadPrinters()
{
    // Cleared first so that a repeated call does not append the list twice.
    m_printers->clear();
    m_printers->addItems(printerBackend().installedPrinters());
}

bool TFrmGoodsOrderInfo::isQuantityText(const QString &text)
{
    // Accepts digits with an optional point and fraction, or a point followed by digits, and also
    // the empty text. So 12, 12., 12.5 and .5 pass, while a lone point, which the line edit's
    // validator lets through, fails.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return text.isEmpty() || number.match(text).hasMatch();
}

void TFrmGoodsOrderInfo::bindRows()
{
    using namespace SettingsRow;
    // Rows in the order the window is laid out; every row loads into the control it is saved from.
    for (int row : {kPriceTyped, kAmountTyped, kUnitTyped, kUpdateClients, kCreditWarning, kBatchDelete, kSignerAsked})
        m_binder.flag(row, m_checks.value(row), m_checks.value(row)->isChecked());
    // Fallback indexes that match the initial indexes set in buildFirstTab.
    const int listFallback[][2] = {
        {kPriceSource, 1}, {kSalesmanSource, 0}, {kRemarkSource, 0}, {kAfterSave, 0}, {kOpenAtStart, 0}};
    for (const auto &l : listFallback)
        m_binder.comboIndex(l[0], m_lists.value(l[0]), l[1]);

    // The default quantity is bound by hand: its loader returns false, without touching the edit,
    // for stored text that isn't a valid quantity, and its saver writes the edit's text as typed.
    m_binder.add({kDefaultQuantity, QString(),
                  [this](const QString &t) {
                      if (!isQuantityText(t))
                          return false;
                      m_quantity->setText(t);
                      return true;
                  },
                  [this] { return m_quantity->text(); }});
    m_binder.number(kMaxLines, m_maxLines, 1);
    m_binder.number(kDeliveryDays, m_addDays, 0);
    for (int row : {kHidePaid, kHideSignedBack, kHidePrinted})
        m_binder.flag(row, m_checks.value(row), false);
    for (int row : {kDefaultContractNo, kDefaultCarNumber, kDefaultSalesman, kDefaultPayment, kDefaultCarrier})
        m_binder.text(row, m_edits.value(row));

    for (const NoteDescription::Column *c : NoteDescription::shownColumns())
        m_binder.flag(c->showRow, m_checks.value(c->showRow), true);
    for (int row :
         {kCostPriceShown, kReportDetailsCostPrice, kReportDetailsCost, kReportDetailsProfit, kReportNoteListCost,
          kReportNoteListProfit, kReportCustomerCost, kReportCustomerProfit, kReportProductCost, kReportProductProfit,
          kReportSalesmanCost, kReportSalesmanProfit, kReportCarCost, kReportCarProfit, kReportDailyCost,
          kReportDailyProfit, kReportMonthlyCost, kReportMonthlyProfit})
        m_binder.flag(row, m_checks.value(row), true);
    for (int row : kLearning)
        m_binder.flag(row, m_checks.value(row), false);

    for (int row : {kOneNoteLayout, kOneStatementLayout, kHidePrices, kPrintDialog, kFixedPrinter})
        m_binder.flag(row, m_checks.value(row), false);
    // The printer's place in the list, -1 when there is none; unreadable or out of the list: the system's
    // default printer.
    m_binder.add({kFixedPrinterName, QStringLiteral("-1"),
                  [this](const QString &t) {
                      bool ok = false;
                      int i = t.trimmed().toInt(&ok);
                      // Example: a stored 5 with three printers is out of range, so the system
                      // default printer's position is used. If the default isn't in the list
                      // either, the first printer is taken. With no printers, i stays -1 and the
                      // drop-down shows nothing.
                      if (!ok || i < 0 || i >= m_printers->count())
                          i = m_printers->findText(printerBackend().defaultPrinter());
                      if (i < 0 && m_printers->count() > 0)
                          i = 0;
                      m_printers->setCurrentIndex(i);
                      m_printers->setToolTip(m_printers->currentText());
                      return true;
                  },
                  [this] { return QString::number(m_printers->currentIndex()); }});

    // The remark keeps its line breaks as CR LF, as the layouts print it.
    m_binder.add({kNoteRemark, QString(),
                  [this](const QString &t) {
                      // Example: a stored a\r\nb shows as two lines in the editor and is saved
                      // back as a\r\nb.
                      m_remark->setPlainText(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                      return true;
                  },
                  [this] { return m_remark->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }});
    m_binder.text(kCopyColours, m_colours);
    m_binder.radioIndex(kOverlayAlignment, {m_align[0], m_align[1], m_align[2]}, 2);
}

void TFrmGoodsOrderInfo::fillLayouts(QComboBox *combo, const QString &className)
{
    // The model was set by layoutCombo in buildPrintTab, so this cast holds for both layout
    // drop-downs.
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    // Old rows are removed first so a reload does not duplicate them; with no layout store the
    // drop-down is simply left empty.
    model->removeRows(0, model->rowCount());
    const LayoutStore store;
    if (!store.exists())
        return;
    QString error;
    int chosen = -1;
    for (const StoredLayout &l : store.layouts(className, &error)) {
        auto *name = new QStandardItem(l.name);
        name->setData(l.id, kLayoutIdRole);
        model->appendRow({name, new QStandardItem(l.memo)});
        // Only the first layout marked as default is selected; later defaults of the same class
        // are ignored.
        if (chosen < 0 && l.isDefault())
            chosen = model->rowCount() - 1;
    }
    // Rows read before an error stay in the list; the error is shown afterwards.
    if (!error.isEmpty())
        MessageService::error(this, error);
    // Without a default the first row is selected, and an empty list gives -1; with defaults at
    // rows 2 and 4, row 2 is chosen.
    combo->setCurrentIndex(model->rowCount() == 0 ? -1 : qMax(chosen, 0));
}

void TFrmGoodsOrderInfo::loadLayouts()
{
    fillLayouts(m_noteLayouts, LayoutStore::kClassNote);
    fillLayouts(m_statementLayouts, LayoutStore::kClassStatement);
    // Lets save() skip reading the store again when the tab has already been opened.
    m_layoutsLoaded = true;
}

bool TFrmGoodsOrderInfo::save()
{
    PendingInput::commit(this);
    // Checked again because the validator alone lets partial text such as a lone point through.
    // The page holding the edit (the group's parent) is shown and the edit focused, and the dialog
    // stays open.
    if (!isQuantityText(m_quantity->text())) {
        MessageService::information(this, kBadQuantityMessage);
        m_pages->setCurrentWidget(m_quantity->parentWidget()->parentWidget());
        m_quantity->setFocus();
        return false;
    }
    // A single-layout box needs the layout chosen beside it, so the drop-downs are read first even when
    // their tab was never shown.
    if (!m_layoutsLoaded)
        loadLayouts();
    // A single-layout choice pairs the layout class with the id read through kLayoutIdRole from
    // the chosen row.
    struct Choice
    {
        QString className;
        qint64 id;
    };
    QList<Choice> defaults;
    const std::pair<int, QComboBox *> singles[] = {{SettingsRow::kOneNoteLayout, m_noteLayouts},
                                                   {SettingsRow::kOneStatementLayout, m_statementLayouts}};
    const QString classes[] = {LayoutStore::kClassNote, LayoutStore::kClassStatement};
    for (int i = 0; i < 2; ++i) {
        const auto [row, combo] = singles[i];
        // No layout to choose (Report.db missing or the class empty): the class keeps its defaults.
        if (m_checks.value(row)->isChecked() && combo->currentIndex() >= 0)
            defaults.append({classes[i], combo->itemData(combo->currentIndex(), kLayoutIdRole).toLongLong()});
    }

    QString error;
    TFMain *main = TFMain::instance();
    bool ok = false;
    {
        // The report database attachment is made only when some class needs its default changed,
        // and the object lives only within this block.
        std::optional<ReportDbAttachment> attached;
        if (!defaults.isEmpty()) {
            attached.emplace(Database::con1(), LayoutStore().path());
            if (!attached->isAttached()) {
                MessageService::error(this, attached->errorText());
                return false;
            }
        }
        // Without a main window no system parameters are passed. The callback touches attached
        // only inside the loop over defaults, which is non-empty exactly when attached was
        // created, and it stops at the first class whose default cannot be set.
        ok = m_binder.save(Database::con1(), main ? &main->SysParams() : nullptr, &error, [&](QString *why) {
            for (const Choice &c : defaults)
                if (!attached->makeOnlyDefault(c.className, c.id, why))
                    return false;
            return true;
        });
    }
    if (!ok) {
        MessageService::error(this, error);
        return false;
    }
    // Only after a successful save do the main window's report variables get the remark, with the
    // editor's line breaks, and the colour text as shown.
    if (main) {
        main->setReportVariable(QStringLiteral("送货备注"), m_remark->toPlainText());
        main->setReportVariable(QStringLiteral("联色说明"), m_colours->currentText());
    }
    MessageService::information(this, kSavedMessage);
    // Every earlier return of false keeps the dialog open; only this path accepts it.
    accept();
    return true;
}
