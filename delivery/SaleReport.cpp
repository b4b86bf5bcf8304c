// Construction of the reports window: actions, period group, the eight summary tabs, note list, detail list.
#include "delivery/SaleReport.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteNumberColumn.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "shell/DisplayFormats.h"
#include "shell/MainWindow.h"
#include "shell/Money.h"
#include "shell/OperationLog.h"
#include "shell/PeriodMenu.h"
#include "shell/Settings.h"
#include "shell/SettingsService.h"
#include "shell/WindowOpener.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
QPointer<TFSaleXSD_Report> g_instance;

using Foot = NoteDescription::Footer;
struct Col
{
    const char *field;
    const char *title;
    int width;
    Foot foot;
    bool visible = true;
    bool checkBox = false;
};

DBGridColumn column(const Col &c)
{
    DBGridColumn g = DBGridColumn::make(QString::fromUtf8(c.field), QString::fromUtf8(c.title), c.width, c.visible);
    g.readOnly = true;
    g.checkBox = c.checkBox;
    switch (c.foot) {
    case Foot::None:
        break;
    case Foot::Total:
        g.footers << DBGridFooter::fixedText(QStringLiteral("合计："));
        break;
    case Foot::Count:
        g.footers << DBGridFooter::count();
        break;
    case Foot::Sum:
        g.footers << DBGridFooter::sum();
        break;
    case Foot::Money:
        g.footers << DBGridFooter::sum(DisplayFormats::money);
        break;
    }
    if (c.foot == Foot::Sum || c.foot == Foot::Money)
        g.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return g;
}

QList<DBGridColumn> columns(std::initializer_list<Col> cols)
{
    QList<DBGridColumn> out;
    for (const Col &c : cols)
        out << column(c);
    return out;
}

QList<DBGridColumn> yearColumns(const char *nameField)
{
    QList<DBGridColumn> out = columns({{nameField, nameField, 150, Foot::Total},
                                       {"年份", "年份", 50, Foot::None},
                                       {"总单数", "总单数", 60, Foot::Sum},
                                       {"总金额", "总金额", 100, Foot::Money}});
    for (const QString &m : SummaryQueries::monthNames()) {
        const QByteArray name = m.toUtf8();
        out << column({name.constData(), name.constData(), 90, Foot::Money});
    }
    return out;
}

QList<DBGridColumn> profitColumns(const char *keyField, int width)
{
    return columns({{keyField, keyField, width, Foot::Total},
                    {"数量", "数量", 80, Foot::Sum},
                    {"销售额", "销售额", 100, Foot::Money},
                    {"成本额", "成本额", 100, Foot::Money},
                    {"毛利润", "毛利润", 100, Foot::Money}});
}

struct TabDef
{
    const char *sheet;
    const char *caption;
    const char *query;
    const char *grid;
};

const TabDef kTabs[SummaryQueries::kSummaryCount] = {
    {"TabSheet1", "客户销售报表", "qry_fhrbb_kh", "DBGridEh1"},
    {"TabSheet2", "产品销售报表", "qry_fhrbb_cp", "DBGridEh3"},
    {"TabSheet3", "业务员业绩报表", "qry_fhrbb_ywy", "DBGridEh4"},
    {"TabSheet6", "送货车号汇总表", "Qry_fhrbb_shch", "DBGridEh6"},
    {"TabSheet7", "客户年度汇总表", "Qry_fhrbb_YearKH", "DBGridEh7"},
    {"TabSheet8", "业务员年度汇总表", "Qry_fhrbb_YearYWY", "DBGridEh8"},
    {"TabSheet9", "每日利润汇总表", "Qry_fhrbb_EverydayLR", "DBGridEh9"},
    {"TabSheet10", "每月利润汇总表", "Qry_EveryMonthLR", "DBGridEh10"},
};

QList<DBGridColumn> summaryColumns(int tab)
{
    switch (tab) {
    case 0:
        return columns({{"clientcode", "客户编号", 90, Foot::Total},
                        {"clientname", "客户名称", 200, Foot::Count},
                        {"zdd", "单数", 60, Foot::Sum},
                        {"zje", "销售额", 100, Foot::Money},
                        {"zcb", "成本额", 100, Foot::Money},
                        {"zlr", "毛利润", 100, Foot::Money}});
    case 1:
        return columns({{"itemcode", "产品编号", 90, Foot::Total},
                        {"itemname", "产品名称", 180, Foot::Count},
                        {"spec", "规格", 80, Foot::None},
                        {"color", "颜色", 60, Foot::None},
                        {"unit", "单位", 50, Foot::None},
                        {"zdd", "条目", 50, Foot::None},
                        {"zddsl", "数量", 80, Foot::Sum},
                        {"zje", "销售额", 100, Foot::Money},
                        {"zcb", "成本额", 100, Foot::Money},
                        {"zlr", "毛利润", 100, Foot::Money}});
    case 2:
        return columns({{"HandMan", "业务员", 100, Foot::Total},
                        {"zdd", "条目", 50, Foot::Sum},
                        {"zje", "销售额", 100, Foot::Money},
                        {"zcb", "成本额", 100, Foot::Money},
                        {"zlr", "毛利润", 100, Foot::Money},
                        {"A_Scheme", "提成方案", 70, Foot::None},
                        {"A_Points", "提成点数", 70, Foot::None},
                        {"SaleMoney", "提成金额", 100, Foot::Money}});
    case 3:
        return columns({{"CarNumber", "送货车号", 120, Foot::Total},
                        {"zdd", "条目", 50, Foot::Sum},
                        {"zje", "销售额", 100, Foot::Money},
                        {"zcb", "成本额", 100, Foot::Money},
                        {"zlr", "毛利润", 100, Foot::Money}});
    case 4:
        return yearColumns("客户名称");
    case 5:
        return yearColumns("业务员");
    case 6:
        return profitColumns("日期", 100);
    default:
        return profitColumns("月份", 100);
    }
}

// A grid column as the note description gives it; the yes/no columns show as check boxes.
QList<DBGridColumn> describedColumns(const QList<NoteDescription::GridColumn> &described)
{
    QList<DBGridColumn> out;
    for (const NoteDescription::GridColumn &d : described) {
        const NoteDescription::Column *c = NoteDescription::columnOf(d);
        const QByteArray name = d.name.toUtf8(), title = d.title.toUtf8();
        out << column({name.constData(), title.constData(), d.width, d.footer, d.visible,
                       c && c->value == NoteDescription::Value::Flag});
    }
    return out;
}

QList<DBGridColumn> noteColumns() { return describedColumns(NoteDescription::reportNoteList()); }

QList<DBGridColumn> detailColumns() { return describedColumns(NoteDescription::reportDetails()); }

// The month columns of the year tabs take their colour from the amount shown.
class MonthColourModel : public DataSetModel
{
public:
    MonthColourModel(DataSet *ds, QObject *parent) : DataSetModel(ds, parent) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const QString field = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            if (SummaryQueries::monthNames().contains(field))
                return TFSaleXSD_Report::monthCellColour(DataSetModel::data(index, Qt::DisplayRole).toString());
        }
        return DataSetModel::data(index, role);
    }
};

// The detail list sorts all its lines, so the lines not read yet are read first.
class DetailModel : public DataSetModel
{
public:
    DetailModel(DataSet *ds, std::function<void()> complete, QObject *parent)
        : DataSetModel(ds, parent)
        , m_complete(std::move(complete))
    {}
    void sort(int column, Qt::SortOrder order) override
    {
        m_complete();
        DataSetModel::sort(column, order);
    }

private:
    std::function<void()> m_complete;
};

DBGrid *makeGrid(QWidget *parent, const QString &name, DataSet *ds, const QList<DBGridColumn> &cols, bool months,
                 DataSetModel *model = nullptr)
{
    auto *grid = new DBGrid(parent);
    grid->setObjectName(name);
    if (!model)
        model = months ? new MonthColourModel(ds, grid) : new DataSetModel(ds, grid);
    grid->setSourceModel(model);
    grid->setColumns(cols);
    grid->setReadOnly(true);
    installStandardTitleMenu(grid, TFSaleXSD_Report::kSection);
    return grid;
}
} // namespace

TFSaleXSD_Report::TFSaleXSD_Report(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FSaleXSD_Report"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1100, 720);
    g_instance = this;

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    buildActions();
    v->addWidget(buildRangeGroup());
    buildSummaryTabs();
    buildGrids();

    // FormCreate: saved column layouts, this year as the period.
    // Note numbers are measured in the window's own font, which the grids have once they all sit in it.
    for (DBGrid *g : findChildren<DBGrid *>()) {
        NoteNumberColumn::widen(g, {QStringLiteral("code"), QStringLiteral("mainform")});
        LoadGridLayout(g, kSection);
    }
    PopupDate->choose(PeriodRange::Period::ThisYear);
    connect(PopupDate, &TPeriodButton::periodChosen, this, [this] { runStatistics(); });
    connect(RzPageControl2, &QTabWidget::currentChanged, this, [this] { Query(); });
    FormShow();
}

TFSaleXSD_Report::~TFSaleXSD_Report() = default;

TFSaleXSD_Report *TFSaleXSD_Report::instance() { return g_instance.data(); }

DataSet *TFSaleXSD_Report::makeDataSet(const QString &name)
{
    auto *ds = new DataSet(Database::con1(), this);
    ds->setObjectName(name);
    return ds;
}

void TFSaleXSD_Report::buildActions()
{
    const ActionTable::Entry defs[] = {
        {"Act_tj", "统计(F1)", "F1"},
        {"Act_find", "查找(F2)", "F2"},
        {"Act_filter", "过滤(F3)", "F3"},
        {"Act_dc", "导出(F10)", ""},
        {"Act_dcAll", "导出送货明细列表(全部客户)", ""},
        {"Act_yl", "预览(F10)", "F10"},
        {"act_dy", "打印(F11)", "F11"},
        {"Act_xzyl", "选择格式预览", "Ctrl+F2"},
        {"Act_xzdy", "选择格式打印", "Ctrl+F12"},
        {"Act_pldy", "批量打印对账单", "Ctrl+P"},
        {"Act_esc", "返回(Esc)", "Esc"},
    };
    for (QAction *a : ActionTable::make(this, defs))
        m_actions.insert(a->objectName(), a);
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    connect(act("Act_tj"), &QAction::triggered, this, &TFSaleXSD_Report::runStatistics);
    connect(act("Act_find"), &QAction::triggered, this, [this] { findIn(m_detailGrid); });
    connect(act("Act_filter"), &QAction::triggered, this, [this] {
        filterIn(m_detailGrid,
                 {"CarNumber", "ContractNo", "OrderNo", "Payment", "TypeName", "UserName", "color", "HandMan",
                  "itemcode", "itemname", "mainform", "OrderDate", "spec"},
                 QStringLiteral("itemname"));
    });
    connect(act("Act_dc"), &QAction::triggered, this, &TFSaleXSD_Report::exportDetails);
    connect(act("Act_dcAll"), &QAction::triggered, this, &TFSaleXSD_Report::exportAllDetails);
    connect(act("Act_yl"), &QAction::triggered, this, [this] { printStatement(false, false); });
    connect(act("act_dy"), &QAction::triggered, this, [this] { printStatement(true, false); });
    connect(act("Act_xzyl"), &QAction::triggered, this, [this] { printStatement(false, true); });
    connect(act("Act_xzdy"), &QAction::triggered, this, [this] { printStatement(true, true); });
    connect(act("Act_pldy"), &QAction::triggered, this, &TFSaleXSD_Report::batchStatements);
    connect(act("Act_esc"), &QAction::triggered, this, &QDialog::reject);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(act("Act_tj"));
    bar->addAction(act("Act_find"));
    bar->addAction(act("Act_filter"));
    bar->addSeparator();
    auto dropDown = [&](QAction *main, const QList<QAction *> &items) {
        auto *menu = new QMenu(this);
        for (QAction *a : items)
            menu->addAction(a);
        bar->addAction(main);
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(main))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        return menu;
    };
    dropDown(act("Act_dc"), {act("Act_dcAll")});
    // The preview and print menus carry their own entries for the chooser, so hiding them leaves the
    // actions and their short cuts working.
    m_previewMenu = dropDown(act("Act_yl"), {});
    m_previewMenu->addAction(QStringLiteral("预览"), act("Act_yl"), &QAction::trigger);
    N24 = m_previewMenu->addAction(act("Act_xzyl")->text(), act("Act_xzyl"), &QAction::trigger);
    N24->setObjectName(QStringLiteral("N24"));
    m_printMenu = dropDown(act("act_dy"), {});
    m_printMenu->addAction(QStringLiteral("打印"), act("act_dy"), &QAction::trigger);
    N23 = m_printMenu->addAction(act("Act_xzdy")->text(), act("Act_xzdy"), &QAction::trigger);
    N23->setObjectName(QStringLiteral("N23"));
    m_printMenu->addAction(act("Act_pldy"));
    bar->addSeparator();
    bar->addAction(act("Act_esc"));
    layout()->addWidget(bar);
}

QWidget *TFSaleXSD_Report::buildRangeGroup()
{
    auto *group = new QGroupBox(QStringLiteral("统计范围"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *h = new QHBoxLayout(group);
    h->setContentsMargins(6, 2, 6, 2);
    Label1 = new QLabel(QStringLiteral("送货日期："), group);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto picker = [group](const char *name) {
        auto *d = new QDateEdit(group);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    PopupDate = new TPeriodButton(DateTimePicker1, DateTimePicker2, group);
    PopupDate->setObjectName(QStringLiteral("PopupDate"));
    // This window always has a period: the menu offers the eight periods without "全部".
    for (QAction *a : PopupDate->menu()->actions())
        if (a->data().toInt() == int(PeriodRange::Period::All))
            a->setVisible(false);
    h->addWidget(Label1);
    h->addWidget(DateTimePicker1);
    h->addWidget(new QLabel(QStringLiteral("至"), group));
    h->addWidget(DateTimePicker2);
    h->addWidget(PopupDate);
    h->addSpacing(20);
    CheckBox1 = new QCheckBox(QStringLiteral("已打印"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("已签回"), group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("已收款"), group);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    const QList<QCheckBox *> boxes = {CheckBox1, CheckBox2, CheckBox3};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        boxes[i]->installEventFilter(this);
        h->addWidget(boxes[i]);
        // The release has toggled the box by the time clicked() arrives.
        connect(boxes[i], &QCheckBox::clicked, this, [this] { runStatistics(); });
    }
    h->addStretch(1);
    return group;
}

bool TFSaleXSD_Report::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Pressing one state box unticks the other two: at most one state is asked for.
        const QList<QCheckBox *> boxes = {CheckBox1, CheckBox2, CheckBox3};
        if (boxes.contains(watched))
            for (QCheckBox *b : boxes)
                if (b != watched)
                    b->setChecked(false);
    }
    return QDialog::eventFilter(watched, event);
}

QToolBar *TFSaleXSD_Report::tabToolBar(int tab, const QStringList &buttons, bool chart)
{
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DBGrid *grid = tab >= 0 ? m_summaryGrids.value(tab) : m_noteGrid;
    bar->addAction(QStringLiteral("查找"), this, [this, grid] { findIn(grid); });
    bar->addAction(QStringLiteral("过滤"), this, [this, tab, grid] {
        static const QList<QPair<QStringList, QString>> fields = {
            {{"clientcode", "clientname"}, "clientname"},
            {{"color", "itemcode", "itemname", "spec", "unit"}, "itemname"},
            {{"A_Scheme", "HandMan"}, "HandMan"},
            {{"CarNumber"}, "CarNumber"},
            {{"客户名称", "年份"}, "客户名称"},
            {{"年份", "业务员"}, "业务员"},
            {{"日期"}, "日期"},
            {{"月份"}, "月份"},
            {{"code", "orderdate", "payment", "username"}, "code"},
        };
        const auto &f = fields.at(tab >= 0 ? tab : 8);
        filterIn(grid, f.first, f.second);
    });
    bar->addAction(QStringLiteral("导出"), this, [this, tab, grid] {
        const QString title = tab >= 0 ? RzPageControl2->tabText(tab) : TabNotes->tabText(0);
        exportGrid(grid, title);
    });
    const QStringList hints = {QStringLiteral("预览"), QStringLiteral("打印"), QStringLiteral("设计"),
                               QStringLiteral("图形")};
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == 3 && !chart)
            break;
        QAction *a = bar->addAction(hints.at(i));
        a->setToolTip(hints.at(i));
        const QString name = buttons.at(i);
        if (auto *b = bar->widgetForAction(a))
            b->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, tab, name] { runLayout(tab, name); });
    }
    return bar;
}

void TFSaleXSD_Report::buildSummaryTabs()
{
    m_topSplitter = new QSplitter(Qt::Horizontal, this);
    m_topSplitter->setObjectName(QStringLiteral("Splitter_Top"));
    RzPageControl2 = new QTabWidget(m_topSplitter);
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    TabNotes = new QTabWidget(m_topSplitter);
    TabNotes->setObjectName(QStringLiteral("RzPageControl1"));
    TabDetails = new QTabWidget(this);
    TabDetails->setObjectName(QStringLiteral("RzPageControl3"));

    auto *vertical = new QSplitter(Qt::Vertical, this);
    vertical->setObjectName(QStringLiteral("Splitter_Middle"));
    vertical->addWidget(m_topSplitter);
    vertical->addWidget(TabDetails);
    vertical->setStretchFactor(0, 62);
    vertical->setStretchFactor(1, 38);
    vertical->setSizes({620, 380});
    m_topSplitter->setSizes({450, 550});
    m_topSplitter->setCollapsible(0, false);
    layout()->addWidget(vertical);
}

void TFSaleXSD_Report::buildGrids()
{
    // Preview, print, design and chart buttons of each summary (the chart only on six of them).
    const QStringList buttons[SummaryQueries::kSummaryCount] = {
        {"ToolButton10", "ToolButton11", "ToolButton12", "ToolButton63"},
        {"ToolButton15", "ToolButton16", "ToolButton17", "ToolButton65"},
        {"ToolButton20", "ToolButton21", "ToolButton22", "ToolButton66"},
        {"ToolButton36", "ToolButton37", "ToolButton38", "ToolButton67"},
        {"ToolButton42", "ToolButton43", "ToolButton44"},
        {"ToolButton48", "ToolButton49", "ToolButton50"},
        {"ToolButton54", "ToolButton55", "ToolButton56", "ToolButton69"},
        {"ToolButton60", "ToolButton61", "ToolButton62", "ToolButton68"},
    };
    for (int tab = 0; tab < SummaryQueries::kSummaryCount; ++tab) {
        const TabDef &t = kTabs[tab];
        DataSet *ds = makeDataSet(QString::fromLatin1(t.query));
        m_summaries.insert(tab, ds);
        auto *page = new QWidget(RzPageControl2);
        page->setObjectName(QString::fromLatin1(t.sheet));
        auto *v = new QVBoxLayout(page);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        DBGrid *grid = makeGrid(page, QString::fromLatin1(t.grid), ds, summaryColumns(tab), tab == 4 || tab == 5);
        m_summaryGrids.insert(tab, grid);
        v->addWidget(tabToolBar(tab, buttons[tab], buttons[tab].size() == 4));
        v->addWidget(grid, 1);
        RzPageControl2->addTab(page, QString::fromUtf8(t.caption));
        ds->setAfterScroll([this, tab] { refreshDetails(tab); });
    }

    m_noteList = makeDataSet(QStringLiteral("qry_fhrbb_code"));
    auto *notePage = new QWidget(TabNotes);
    notePage->setObjectName(QStringLiteral("TabSheet5"));
    auto *nv = new QVBoxLayout(notePage);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(0);
    m_noteGrid = makeGrid(notePage, QStringLiteral("DBGridEh5"), m_noteList, noteColumns(), false);
    nv->addWidget(tabToolBar(-1, {"ToolButton25", "ToolButton26", "ToolButton27"}, false));
    nv->addWidget(m_noteGrid, 1);
    TabNotes->addTab(notePage, QStringLiteral("单据列表"));
    m_noteList->setAfterScroll([this] { refreshNoteDetails(); });

    m_details = makeDataSet(QStringLiteral("qry_fhrbb_mx"));
    auto *detailPage = new QWidget(TabDetails);
    detailPage->setObjectName(QStringLiteral("TabSheet4"));
    auto *dv = new QVBoxLayout(detailPage);
    dv->setContentsMargins(0, 0, 0, 0);
    m_detailGrid = makeGrid(detailPage, QStringLiteral("DBGridEh2"), m_details, detailColumns(), false,
                            new DetailModel(
                                m_details, [this] { completeDetails(); }, detailPage));
    // The footer counts and adds every line of the list, also those not read yet.
    QList<DBGridColumn> detailCols = m_detailGrid->columns();
    const QStringList totalled = {"countt", "money", "cb", "lr"};
    for (DBGridColumn &c : detailCols) {
        const bool count = c.fieldName.compare(QStringLiteral("OrderDate"), Qt::CaseInsensitive) == 0;
        const int total = count ? -1 : int(totalled.indexOf(c.fieldName.toLower()));
        if (!count && total < 0)
            continue;
        const QString field = c.fieldName;
        c.footers = {
            DBGridFooter::custom([this, total, field](const DBGrid &g) { return detailFooter(g, total, field); })};
    }
    m_detailGrid->setColumns(detailCols);
    // Going past the lines read so far reads the rest.
    connect(m_detailGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar *bar = m_detailGrid->verticalScrollBar();
        if (m_detailsPartial && value > 0 && value >= bar->maximum() - bar->pageStep())
            completeDetailsLater();
    });
    connect(m_details, &DataSet::currentRowChanged, this, [this](int row) {
        if (m_detailsPartial && row > 0 && row >= m_details->recordCount() - 1)
            completeDetailsLater();
    });
    dv->addWidget(m_detailGrid);
    TabDetails->addTab(detailPage, QStringLiteral("送货明细列表"));

    m_statement = makeDataSet(QStringLiteral("Qry_DZReport"));
}

void TFSaleXSD_Report::FormShow()
{
    // The chooser entries only where more than one statement layout is in use; the actions and their
    // short cuts stay either way.
    const bool choose = Settings::switchedOff(SettingsRow::kOneStatementLayout);
    N23->setVisible(choose);
    N24->setVisible(choose);
    ApplyFieldCaptions();
    hideCostColumns();
}

void TFSaleXSD_Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    runStatistics();
}

void TFSaleXSD_Report::done(int result)
{
    if (m_shown) {
        TFMain *main = TFMain::instance();
        QAction *a = main ? main->action(kAction) : nullptr;
        OperationLog::write(OperationLog::kExit,
                            a ? WindowOpener::plainCaption(a->text()) : QStringLiteral("送货报表"));
        for (DBGrid *g : findChildren<DBGrid *>())
            SaveGridLayout(g, kSection);
        m_shown = false;
    }
    QDialog::done(result);
}

QColor TFSaleXSD_Report::monthCellColour(const QString &shownText)
{
    QString t = shownText;
    t.remove(QChar(u'￥')).remove(QChar(u'¥')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    return t.toDouble() == 0 ? QColor(Qt::red) : QColor(Qt::blue);
}
