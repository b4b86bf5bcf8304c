// Construction of the note window: actions, quick search, note list, header, line panel and line grid.
#include "delivery/SaleXSD.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/GridLayout.h"
#include "shell/BrowseEditController.h"
#include "shell/PeriodMenu.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// `name` is the action's object name and its key in m_actions. An empty `key` means the action has
// no shortcut.
struct ActionDef
{
    const char *name;
    const char *caption;
    const char *key;
};

// Every action of the window with its short cut; the tool bar and menus pick from them.
const ActionDef kActions[] = {
    {"act_cx", "查询(F1)", "F1"},
    {"act_xz", "新增(F2)", "F2"},
    {"act_xg", "编辑(F3)", "F3"},
    {"act_sc", "删除(F4)", "F4"},
    {"Act_copy", "复制(F5)", "F5"},
    {"act_ok", "存盘(F6)", "F6"},
    {"act_can", "撤销(F7)", "F7"},
    {"act_dc", "导出(F9)", "F9"},
    {"act_yl", "预览(F10)", "F10"},
    {"act_dy", "打印(F11)", "F11"},
    {"Act_esc", "返回(Esc)", "Esc"},
    {"Act_xzdy", "选择格式打印", "Ctrl+F12"},
    {"Act_xzyl", "选择格式预览", "Ctrl+F2"},
    {"Act_pldy", "批量打印", "Ctrl+P"},
    {"Act_kbdy", "打印空白单据", "Ctrl+D"},
    {"Act_pcl", "批处理", ""},
    {"Act_zjyh", "追加一行", ""},
    {"Act_scyh", "删除一行", ""},
    {"Act_xzcp", "从列表中选择产品", ""},
    {"Act_first", "首张单", "Ctrl+Up"},
    {"Act_prior", "前一单", "Ctrl+Left"},
    {"Act_next", "后一单", "Ctrl+Right"},
    {"Act_last", "末张单", "Ctrl+Down"},
    {"Act_qh", "签回", ""},
    {"Act_sk", "收款", ""},
    {"Act_zf", "作废", ""},
    {"Act_track", "跟踪物流情况", ""},
};

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Right alignment keeps each caption next to the box to its right in the grid.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox *dropDown(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // With NoInsert, text typed into the box is never added as a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The completer pops up every item that contains the typed text anywhere, not only items that
    // start with it.
    c->completer()->setFilterMode(Qt::MatchContains);
    c->setMinimumContentsLength(8);
    // Sized by the layout, not by measuring every value (the customer and product lists hold a hundred
    // thousand of them).
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// This returns the width of n zero digits plus 8 pixels. For example, with a zero 7 pixels wide, n
// = 10 gives 78.
int chars(const QWidget *w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n + 8; }
} // namespace

void TFSaleXSD::buildActions()
{
    for (const ActionDef &d : kActions) {
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        // Only actions with a non-empty key string get a shortcut.
        if (*d.key)
            a->setShortcut(QKeySequence(QString::fromLatin1(d.key)));
        // A WindowShortcut fires wherever the focus is inside this window, not only when a
        // particular widget has it.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        m_actions.insert(a->objectName(), a);
    }
    // act returns null for a name that is not in kActions.
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    connect(act("act_cx"), &QAction::triggered, this, &TFSaleXSD::act_cxExecute);
    connect(act("act_xz"), &QAction::triggered, this, &TFSaleXSD::act_xzExecute);
    connect(act("act_xg"), &QAction::triggered, this, &TFSaleXSD::act_xgExecute);
    connect(act("Act_copy"), &QAction::triggered, this, &TFSaleXSD::Act_copyExecute);
    connect(act("act_can"), &QAction::triggered, this, &TFSaleXSD::act_canExecute);
    connect(act("Act_esc"), &QAction::triggered, this, &QWidget::close);
    connect(act("Act_zjyh"), &QAction::triggered, this, [this] { appendLine(); });
    connect(act("Act_scyh"), &QAction::triggered, this, &TFSaleXSD::deleteLine);
    connect(act("Act_xzcp"), &QAction::triggered, this, [this] { run(productPicker(), this, *this); });
    const char *nav[] = {"Act_first", "Act_prior", "Act_next", "Act_last"};
    // The index passed to moveTo follows the order of `nav`: 0 first, 1 prior, 2 next, 3 last.
    for (int i = 0; i < 4; ++i)
        connect(act(nav[i]), &QAction::triggered, this, [this, i] { moveTo(i); });
    connect(act("act_ok"), &QAction::triggered, this, [this] {
        // Saving does nothing until a saveHook has been assigned.
        if (saveHook)
            saveHook(*this);
    });

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *n : {"act_cx", "act_xz", "act_xg", "act_sc", "Act_copy"})
        bar->addAction(act(n));
    bar->addSeparator();
    bar->addAction(act("act_ok"));
    bar->addAction(act("act_can"));
    bar->addSeparator();
    bar->addAction(act("act_dc"));
    // The main action is both the first menu entry and the bar button. The button is given the
    // menu only when the bar made a QToolButton for the action.
    auto addDrop = [&](QAction *main, std::initializer_list<const char *> items) {
        auto *menu = new QMenu(this);
        menu->addAction(main);
        for (const char *n : items)
            menu->addAction(act(n));
        bar->addAction(main);
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(main))) {
            b->setMenu(menu);
            // With MenuButtonPopup, a click on the button runs the main action and the arrow opens
            // the other entries.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    addDrop(act("act_yl"), {"Act_xzyl"});
    addDrop(act("act_dy"), {"Act_xzdy", "Act_pldy", "Act_kbdy"});

    m_moreMenu = new QMenu(this);
    m_moreMenu->setObjectName(QStringLiteral("PopupMenu_More"));
    for (const char *n : {"Act_zjyh", "Act_scyh", "Act_xzcp"})
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    for (const char *n : nav)
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    for (const char *n : {"Act_qh", "Act_sk", "Act_zf"})
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(act("Act_pcl"));
    m_moreMenu->addAction(act("Act_track"));
    // The navigation actions are brought up to date just before the menu opens, so their state
    // matches the current note.
    connect(m_moreMenu, &QMenu::aboutToShow, this, &TFSaleXSD::updateNavigation);
    auto *more = new QToolButton(bar);
    more->setObjectName(QStringLiteral("ToolButton_More"));
    more->setText(QStringLiteral("更多..."));
    more->setMenu(m_moreMenu);
    // InstantPopup makes a click anywhere on "更多..." open the menu, since the button has no action
    // of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(more);
    bar->addAction(act("Act_esc"));
    // The window must already have a layout. The tool bar is added to it below anything added
    // earlier.
    layout()->addWidget(bar);

    // The line grid's own menu: its Ctrl+A and Ctrl+D work while the grid has the focus (the window's
    // Ctrl+D stays "打印空白单据" elsewhere).
    m_lineMenu = new QMenu(this);
    QAction *add = m_lineMenu->addAction(QStringLiteral("追加一行"), this, [this] { appendLine(); });
    add->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    add->setObjectName(QStringLiteral("LineMenu_Add"));
    QAction *del = m_lineMenu->addAction(QStringLiteral("删除一行"), this, &TFSaleXSD::deleteLine);
    del->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    del->setObjectName(QStringLiteral("LineMenu_Delete"));
    m_lineMenu->addAction(act("Act_xzcp"));
}

QWidget *TFSaleXSD::buildSearchGroup()
{
    m_searchGroup = new QGroupBox(QStringLiteral("速查通道"), this);
    m_searchGroup->setObjectName(QStringLiteral("GroupBox_Search"));
    auto *g = new QGridLayout(m_searchGroup);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    struct Box
    {
        const char *column;
        const char *caption;
        bool combo;
    };
    // The eleven boxes are laid six to a row. For example, tel (i = 3) lands on row 0 in columns 6
    // and 7, and handman (i = 6) lands on row 1 in columns 0 and 1.
    const Box boxes[] = {
        {"code", "送货单号：", false},    {"clientcode", "客户编号：", true}, {"clientname", "客户名称：", true},
        {"tel", "客户电话：", false},     {"address", "客户地址：", false},   {"contactman", "联 系 人：", false},
        {"handman", "业 务 员：", false}, {"itemcode", "产品编号：", false},  {"itemname", "产品名称：", true},
        {"spec", "规    格：", false},    {"color", "颜    色：", false},
    };
    int i = 0;
    for (const Box &b : boxes) {
        const QString column = QString::fromLatin1(b.column);
        QWidget *editor;
        if (b.combo) {
            auto *c = dropDown(m_searchGroup, QStringLiteral("Search_") + column);
            // Setting empty text clears the edit text of the editable drop-down.
            c->setCurrentText(QString());
            editor = c;
        } else {
            auto *e = new QLineEdit(m_searchGroup);
            e->setObjectName(QStringLiteral("Search_") + column);
            e->setMaxLength(50);
            editor = e;
        }
        editor->setMinimumWidth(90);
        QLabel *l = label(QString::fromUtf8(b.caption), m_searchGroup);
        m_searchLabels.insert(column, l);
        m_search.insert(column, editor);
        g->addWidget(l, i / 6, (i % 6) * 2);
        g->addWidget(editor, i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    auto dateBox = [this](const QString &name) {
        auto *d = new QDateEdit(m_searchGroup);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    m_orderFrom = dateBox(QStringLiteral("DateEdit_OrderFrom"));
    m_orderTo = dateBox(QStringLiteral("DateEdit_OrderTo"));
    m_makeFrom = dateBox(QStringLiteral("DateEdit_MakeFrom"));
    m_makeTo = dateBox(QStringLiteral("DateEdit_MakeTo"));
    // Each period button is tied to one from/to pair of date boxes.
    m_orderPeriod = new TPeriodButton(m_orderFrom, m_orderTo, m_searchGroup);
    m_orderPeriod->setObjectName(QStringLiteral("Period_Order"));
    m_makePeriod = new TPeriodButton(m_makeFrom, m_makeTo, m_searchGroup);
    m_makePeriod->setObjectName(QStringLiteral("Period_Make"));

    auto *row = new QHBoxLayout;
    QLabel *orderLabel = label(QStringLiteral("送货日期："), m_searchGroup);
    // Only the order-date caption is stored in m_searchLabels. The make-date caption is not
    // reachable through it.
    m_searchLabels.insert(QStringLiteral("orderdate"), orderLabel);
    row->addWidget(orderLabel);
    row->addWidget(m_orderFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), m_searchGroup));
    row->addWidget(m_orderTo);
    row->addWidget(m_orderPeriod);
    row->addSpacing(12);
    row->addWidget(label(QStringLiteral("制单日期："), m_searchGroup));
    row->addWidget(m_makeFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), m_searchGroup));
    row->addWidget(m_makeTo);
    row->addWidget(m_makePeriod);
    row->addSpacing(12);
    const char *states[] = {"已打印", "已签回", "已收款", "已作废"};
    const char *stateNames[] = {"CheckBox_dy", "CheckBox_sh", "CheckBox_sk", "CheckBox_zf"};
    for (int s = 0; s < 4; ++s) {
        m_stateSearch[s] = new QCheckBox(QString::fromUtf8(states[s]), m_searchGroup);
        m_stateSearch[s]->setObjectName(QString::fromLatin1(stateNames[s]));
        // The window filters the events of each state check box.
        m_stateSearch[s]->installEventFilter(this);
        row->addWidget(m_stateSearch[s]);
    }
    row->addStretch();
    auto *clear = new QToolButton(m_searchGroup);
    clear->setObjectName(QStringLiteral("Button_Clear"));
    clear->setText(QStringLiteral("清空条件"));
    connect(clear, &QToolButton::clicked, this, &TFSaleXSD::clearConditions);
    row->addWidget(clear);
    // The date row goes on row 2, under the two rows of boxes, and spans all twelve grid columns.
    g->addLayout(row, 2, 0, 1, 12);
    return m_searchGroup;
}

void TFSaleXSD::buildListGrid()
{
    m_listGrid = new DBGrid(this);
    m_listGrid->setObjectName(QStringLiteral("DBGridEh3"));
    m_listModel = new DataSetModel(m_list, m_listGrid);
    // Both the model and the grid are read-only, so the list is never edited through this grid.
    m_listModel->setReadOnly(true);
    m_listGrid->setSourceModel(m_listModel);
    m_listGrid->setReadOnly(true);
    m_listGrid->setMultiSelect(true);
    m_listGrid->setShowRowNumbers(true);
    struct Col
    {
        const char *field;
        const char *title;
        int chars;
        bool visible;
    };
    const Col cols[] = {
        {"clientcode", "客户编号", 10, false}, {"clientname", "客户名称", 16, true},
        {"address", "客户地址", 20, false},    {"tel", "客户电话", 12, false},
        {"code", "送货单号", 18, true},        {"orderdate", "送货日期", 10, true},
        {"dy", "状态|打印", 4, true},          {"sh", "状态|签回", 4, true},
        {"sk", "状态|收款", 4, true},          {"zf", "状态|作废", 4, true},
        {"contactman", "联系人", 8, false},    {"payment", "结算方式", 8, true},
        {"ExpressNo", "货运单号", 12, true},   {"Total", "单据金额", 12, true},
        {"cbtotal", "成本额", 12, false},      {"lrtotal", "毛利润", 12, false},
        {"username", "制单人", 8, false},      {"makedate", "制单日期", 18, true},
        {"dyman", "打印人员", 8, true},        {"dyrq", "打印日期", 18, true},
        {"shman", "签回人员", 8, true},        {"shrq", "签回日期", 18, true},
        {"skman", "收款人员", 8, true},        {"skrq", "收款日期", 18, true},
        {"zfman", "作废人员", 8, false},       {"zfrq", "作废日期", 18, false},
        {"handman", "业务员", 8, true},        {"postname", "托运公司", 12, false},
        {"bz", "发货备注", 20, false},         {"CarNumber", "送货车号", 10, false},
        {"ContractNo", "合同号码", 12, true},  {"SignClient", "客签人员", 8, false},
    };
    QList<DBGridColumn> columns;
    for (const Col &c : cols) {
        DBGridColumn col = DBGridColumn::make(QString::fromLatin1(c.field), QString::fromUtf8(c.title),
                                              chars(m_listGrid, c.chars), c.visible);
        const QString f = col.fieldName;
        // The four state columns are drawn as centred check boxes.
        col.checkBox = f == QLatin1String("dy") || f == QLatin1String("sh") || f == QLatin1String("sk")
                       || f == QLatin1String("zf");
        if (col.checkBox)
            col.alignment = Qt::AlignCenter;
        // Footers: clientname shows a fixed caption, code shows a row count, and the three money
        // columns show a sum formatted as currency.
        if (f == QLatin1String("clientname"))
            col.footers = {DBGridFooter::fixedText(QStringLiteral("合计："))};
        else if (f == QLatin1String("code"))
            col.footers = {DBGridFooter::count()};
        else if (f == QLatin1String("Total") || f == QLatin1String("cbtotal") || f == QLatin1String("lrtotal")) {
            // Each double is converted with Money::fromDoubleOrZero before formatting.
            col.footers = {DBGridFooter::sum([](double v) { return Money::fromDoubleOrZero(v).toCurrencyText(); })};
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        columns << col;
    }
    m_listGrid->setColumns(columns);
    // The first two columns of the list, clientcode and clientname, stay frozen at the left.
    m_listGrid->setFrozenColumnCount(2);
    installStandardTitleMenu(m_listGrid, kSection);
}

QWidget *TFSaleXSD::buildListSide()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    // The grid must exist before it can be added as the tab's page.
    buildListGrid();
    m_tabs->addTab(m_listGrid, QStringLiteral("送货单列表"));
    return m_tabs;
}

QWidget *TFSaleXSD::buildHeaderGroup()
{
    m_headerGroup = new QGroupBox(QStringLiteral("送货单"), this);
    m_headerGroup->setObjectName(QStringLiteral("GroupBox_Note"));
    auto *g = new QGridLayout(m_headerGroup);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    struct Field
    {
        const char *column;
        const char *caption;
        const char *name;
        // The maxLength of a date field (kind 2) is never read.
        int kind; // 0 line edit, 1 drop-down, 2 date
        int maxLength;
    };
    const Field fields[] = {
        {"code", "送货单号：", "DBEdit1", 0, 50},
        {"clientcode", "客户编号：", "wwDBLookupCombo1", 1, 50},
        {"clientname", "客户名称：", "wwDBLookupCombo2", 1, 50},
        {"tel", "客户电话：", "DBEdit2", 0, 50},
        {"address", "客户地址：", "DBEdit3", 0, 50},
        {"contactman", "联 系 人：", "DBEdit4", 0, 50},
        {"orderdate", "送货日期：", "wwDBDateTimePicker1", 2, 0},
        {"payment", "付款方式：", "DBComboBox_Payment", 1, 50},
        {"postname", "托运公司：", "wwDBComboBox_PostName", 1, 50},
        {"handman", "业 务 员：", "wwDBComboBox_HandMan", 1, 50},
        {"CarNumber", "送货车号：", "wwDBComboBox_Car", 1, 50},
        {"ContractNo", "合同号码：", "DBEdit5", 0, 50},
        {"ExpressNo", "货运单号：", "DBEdit7", 0, 50},
        {"bz", "备    注：", "DBEdit6", 0, 200},
    };
    int i = 0;
    for (const Field &f : fields) {
        const QString column = QString::fromLatin1(f.column);
        QWidget *editor = nullptr;
        if (f.kind == 0) {
            auto *e = new QLineEdit(m_headerGroup);
            e->setMaxLength(f.maxLength);
            editor = e;
        } else if (f.kind == 1) {
            auto *c = dropDown(m_headerGroup, QString());
            c->lineEdit()->setMaxLength(f.maxLength);
            editor = c;
        } else {
            auto *d = new QDateEdit(m_headerGroup);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            // No note (an empty list): the box stays blank.
            d->setMinimumDate(QDate(1900, 1, 1));
            d->setSpecialValueText(QStringLiteral(" "));
            editor = d;
        }
        editor->setObjectName(QString::fromLatin1(f.name));
        QLabel *l = label(QString::fromUtf8(f.caption), m_headerGroup);
        l->setBuddy(editor);
        m_header.insert(column, editor);
        m_headerLabels.insert(column, l);
        // Three fields go on each row, a label and then its box. For example, ExpressNo (i = 12)
        // lands on row 4 at column 0.
        const int r = i / 3, c = (i % 3) * 2;
        g->addWidget(l, r, c);
        // The remark takes the rest of its row.
        if (column == QLatin1String("bz"))
            g->addWidget(editor, r, c + 1, 1, 5 - c);
        else
            g->addWidget(editor, r, c + 1);
        ++i;
    }
    m_moneyWords = new QLineEdit(m_headerGroup);
    m_moneyWords->setObjectName(QStringLiteral("Edit_MoneyWords"));
    m_moneyWords->setReadOnly(true);
    m_moneyWords->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_moneyWords->setFocusPolicy(Qt::NoFocus);
    // The fourteen fields fill rows 0 to 4, so the money words take row 5.
    g->addWidget(label(QStringLiteral("金额大写："), m_headerGroup), 5, 0);
    g->addWidget(m_moneyWords, 5, 1, 1, 5);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    auto *pick = new QToolButton(m_headerGroup);
    pick->setObjectName(QStringLiteral("SpeedButton1"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("客户选择"));
    connect(pick, &QToolButton::clicked, this, [this] { run(customerPicker(), this, *this); });
    for (const char *f : {"clientcode", "clientname"})
        openOnCustomerBox(m_header.value(QString::fromLatin1(f)), this, *this, [this] { return isEditing(); });
    g->addWidget(pick, 0, 6);
    return m_headerGroup;
}

QWidget *TFSaleXSD::buildLinePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Lines"));
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("条 形 码："), panel));
    m_barCode = new QLineEdit(panel);
    m_barCode->setObjectName(QStringLiteral("AdvEdit1"));
    m_barCode->setPlaceholderText(QStringLiteral("在此输入条形码然后按回车键，或使用条码枪快速读取！"));
    m_barCode->setMaxLength(50);
    m_barCode->setMinimumWidth(chars(m_barCode, 40));
    // Enter in the barcode box passes its current text to scanBarCode.
    connect(m_barCode, &QLineEdit::returnPressed, this, [this] { scanBarCode(m_barCode->text()); });
    // A stretch of 2 gives the barcode box the largest share of the row's spare width.
    h->addWidget(m_barCode, 2);
    m_pickProduct = new QToolButton(panel);
    m_pickProduct->setObjectName(QStringLiteral("SpeedButton_Product"));
    m_pickProduct->setText(QStringLiteral("产品选择"));
    m_pickProduct->setToolTip(QStringLiteral("产品选择"));
    connect(m_pickProduct, &QToolButton::clicked, this, [this] { run(productPicker(), this, *this); });
    h->addWidget(m_pickProduct);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("数量："), panel));
    // The default quantity starts at "1". The window filters this box's events.
    m_defaultQty = new QLineEdit(QStringLiteral("1"), panel);
    m_defaultQty->setObjectName(QStringLiteral("Edit2"));
    m_defaultQty->setToolTip(QStringLiteral("如果开单的产品数量多数一致时，可预先指定，减少录入工作量。"));
    m_defaultQty->setMaximumWidth(chars(m_defaultQty, 8));
    m_defaultQty->installEventFilter(this);
    h->addWidget(m_defaultQty);
    m_addLine = new QToolButton(panel);
    m_addLine->setObjectName(QStringLiteral("SpeedButton_Add"));
    m_addLine->setText(QStringLiteral("追加一行"));
    m_addLine->setToolTip(QStringLiteral("追加一行"));
    connect(m_addLine, &QToolButton::clicked, this, [this] { appendLine(); });
    m_removeLine = new QToolButton(panel);
    m_removeLine->setObjectName(QStringLiteral("SpeedButton_Delete"));
    m_removeLine->setText(QStringLiteral("删除一行"));
    m_removeLine->setToolTip(QStringLiteral("删除一行"));
    connect(m_removeLine, &QToolButton::clicked, this, &TFSaleXSD::deleteLine);
    h->addWidget(m_addLine);
    h->addWidget(m_removeLine);
    h->addStretch(1);
    return panel;
}

void TFSaleXSD::buildLineGrid()
{
    m_lineGrid = new DBGrid(this);
    m_lineGrid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_lineModel = new DataSetModel(m_lines, m_lineGrid);
    m_lineGrid->setSourceModel(m_lineModel);
    m_lineGrid->setShowRowNumbers(true);
    // The row height is 115% of the font height plus 6 pixels. For example, a font 16 pixels high
    // gives 16 × 115 / 100 = 18, plus 6, for a row of 24.
    m_lineGrid->setDefaultRowHeight(m_lineGrid->fontMetrics().height() * 115 / 100 + 6);
    m_lineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lineGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_lineMenu->popup(m_lineGrid->viewport()->mapToGlobal(p)); });
    struct Col
    {
        const char *field;
        const char *title;
        int chars;
    };
    const Col cols[] = {
        {"itemcode", "产品编号", 10},
        {"itemname", "产品名称", 20},
        {"spec", "规格", 20},
        {"color", "颜色", 10},
        {"unit", "单位", 6},
        {"countt", "数量", 8},
        {"price", "单价", 7},
        {"zk", "折扣", 6},
        {"money", "金额", 12},
        {"bz", "备注", 20},
        {"OrderNo", "订单编号", 10},
        {"cbj", "成本价", 7},
        {"cb", "成本额", 12},
        {"lr", "毛利润", 12},
        {"TypeName", "产品类别", 10},
        {"Custom1", "自定义字段一", 13},
        {"Custom2", "自定义字段二", 13},
        {"Custom3", "自定义字段三", 13},
        {"Custom4", "自定义字段四", 13},
        {"Custom5", "自定义字段五", 13},
    };
    QList<DBGridColumn> columns;
    for (const Col &c : cols) {
        DBGridColumn col = DBGridColumn::make(QString::fromLatin1(c.field), QString::fromUtf8(c.title),
                                              chars(m_lineGrid, c.chars + 2));
        const QString f = col.fieldName;
        // The footer lambdas call lineSums themselves, so the totals shown follow the current
        // lines. Columns without a total get an empty footer.
        if (f == QLatin1String("itemcode"))
            col.footers = {DBGridFooter::custom(
                [this](const DBGrid &) { return NoteLineMath::countFooter(lineSums().linesWithCode); })};
        else if (f == QLatin1String("money"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return lineSums().money.toCurrencyText(); })};
        else if (f == QLatin1String("countt"))
            col.footers = {DBGridFooter::custom(
                [this](const DBGrid &) { return NoteLineMath::quantityText(lineSums().quantity); })};
        else if (f == QLatin1String("cb"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return lineSums().cost.toCurrencyText(); })};
        else if (f == QLatin1String("lr"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return lineSums().profit.toCurrencyText(); })};
        else
            col.footers = {DBGridFooter()};
        // Only the price column shows an ellipsis button. Its clicks go to onEllipsis through
        // ellipsisClicked.
        if (f == QLatin1String("price"))
            col.ellipsis = true;
        if (f == QLatin1String("countt") || f == QLatin1String("price") || f == QLatin1String("zk")
            || f == QLatin1String("money") || f == QLatin1String("cbj") || f == QLatin1String("cb")
            || f == QLatin1String("lr"))
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << col;
    }
    m_lineGrid->setColumns(columns);
    m_lineGrid->setToolTip(QString());
    connect(m_lineGrid, &DBGrid::ellipsisClicked, this, &TFSaleXSD::onEllipsis);
    openOnProductCells(m_lineGrid, this, *this, [this] { return isEditing(); });
}

QWidget *TFSaleXSD::buildNoteSide()
{
    auto *side = new QWidget(this);
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(2, 0, 0, 0);
    v->setSpacing(3);
    auto *top = new QHBoxLayout;
    // The header group takes all spare width. The state box beside it keeps its natural width.
    top->addWidget(buildHeaderGroup(), 1);
    m_stateGroup = new QGroupBox(QStringLiteral("状态"), side);
    m_stateGroup->setObjectName(QStringLiteral("GroupBox_State"));
    auto *sv = new QVBoxLayout(m_stateGroup);
    const char *states[] = {"已打印", "已签回", "已收款", "已作废"};
    const char *fields[] = {"dy", "sh", "sk", "zf"};
    for (int s = 0; s < 4; ++s) {
        m_stateBoxes[s] = new QCheckBox(QString::fromUtf8(states[s]), m_stateGroup);
        m_stateBoxes[s]->setObjectName(QStringLiteral("DBCheckBox_") + QString::fromLatin1(fields[s]));
        m_stateBoxes[s]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_stateBoxes[s]->setFocusPolicy(Qt::NoFocus);
        // The state boxes are display-only. They ignore the mouse, take no focus and change only
        // through their binding to m_list.
        new CheckBoxBinding(m_stateBoxes[s], m_list, QString::fromLatin1(fields[s]));
        sv->addWidget(m_stateBoxes[s]);
    }
    sv->addStretch();
    top->addWidget(m_stateGroup);
    v->addLayout(top);
    v->addWidget(buildLinePanel());
    buildLineGrid();
    // A stretch of 1 gives the line grid all the spare height on the note side.
    v->addWidget(m_lineGrid, 1);

    // Maker and state details.
    auto *details = new QGridLayout;
    struct Detail
    {
        const char *caption;
        const char *field;
    };
    // The eight detail pairs go four to a row, so they fill two rows. For example, shrq (i = 3)
    // lands on row 0 in columns 6 and 7.
    const Detail ds[] = {{"制单日期：", "makedate"}, {"制单人：", "username"}, {"签回人：", "shman"},
                         {"签回日期：", "shrq"},     {"收款人：", "skman"},    {"收款日期：", "skrq"},
                         {"作废人：", "zfman"},      {"作废日期：", "zfrq"}};
    int i = 0;
    for (const Detail &d : ds) {
        auto *e = new QLineEdit(side);
        // The "Detail_" and "DetailLabel_" object names let each box and its caption be found by
        // field name.
        e->setObjectName(QStringLiteral("Detail_") + QString::fromLatin1(d.field));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *b = new LineEditBinding(e, m_list, QString::fromLatin1(d.field));
        b->setAutoEdit(false);
        QLabel *caption = label(QString::fromUtf8(d.caption), side);
        caption->setObjectName(QStringLiteral("DetailLabel_") + QString::fromLatin1(d.field));
        details->addWidget(caption, i / 4, (i % 4) * 2);
        details->addWidget(e, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    v->addLayout(details);
    return side;
}
