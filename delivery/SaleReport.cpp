// Construction of the reports window: actions, period group, the summary tabs, note list, detail list.
#include "delivery/SaleReport.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteNumberColumn.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/ReadOnlyGrid.h"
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
// A guarded pointer: instance() returns null once the window is destroyed, and each newly built
// window replaces the previous one here.
QPointer<TFSaleXSD_Report> g_instance;

using Foot = NoteDescription::Footer;

// A grid column as the summary-tab table gives it; the yes/no note columns show as check boxes.
DBGridColumn column(const NoteDescription::GridColumn &d)
{
    DBGridColumn g = DBGridColumn::make(d.name, d.title, d.width, d.visible);
    g.readOnly = true;
    // columnOf can give null for a grid column without a note-column description; the check box
    // then stays off.
    const NoteDescription::Column *c = NoteDescription::columnOf(d);
    g.checkBox = c && c->value == NoteDescription::Value::Flag;
    switch (d.footer) {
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
    // Only summed columns (Sum or Money) are right-aligned; Total and Count footers leave the
    // column's alignment as DBGridColumn::make set it.
    if (d.footer == Foot::Sum || d.footer == Foot::Money)
        g.alignment = Qt::AlignRight | Qt::AlignVCenter;
    g.fitValues = NoteDescription::isFigure(d);
    return g;
}

// One grid column per described column, kept in the tab's order.
QList<DBGridColumn> columns(const SummaryTabs::Tab &tab)
{
    QList<DBGridColumn> out;
    for (const NoteDescription::GridColumn &c : tab.columns)
        out << column(c);
    return out;
}

// The month columns of the year tabs take their colour from the amount shown.
class MonthColourModel : public DataSetModel
{
public:
    MonthColourModel(DataSet *ds, QObject *parent) : DataSetModel(ds, parent) {}
    // The header's display text is matched against the month names, so only those columns take the
    // amount colour; every other role and column passes through to DataSetModel unchanged.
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
    // Reading the remaining lines first matters: without it the sort would order only the lines
    // read so far.
    void sort(int column, Qt::SortOrder order) override
    {
        m_complete();
        DataSetModel::sort(column, order);
    }

private:
    std::function<void()> m_complete;
};

// With no model given, a year tab gets the month-colouring model and the others get a plain one.
DBGrid *makeGrid(QWidget *parent, const SummaryTabs::Tab &tab, DataSet *ds, DataSetModel *model = nullptr)
{
    if (!model)
        model = tab.monthColours ? new MonthColourModel(ds, parent) : new DataSetModel(ds, parent);
    DBGrid *grid = ReadOnlyGrid::make(parent, tab.grid, model);
    // The model is reparented even when the caller made it with another parent, so it is destroyed
    // with the grid.
    model->setParent(grid);
    grid->setColumns(columns(tab));
    // A summary is refilled with the same customers and products whenever it is chosen or its period moves.
    grid->keepTextWidths();
    installStandardTitleMenu(grid, TFSaleXSD_Report::kSection);
    return grid;
}
} // namespace

// The build order matters. The layout must exist before buildActions, which adds its tool bar
// through layout(), so the bar sits above the range group. The tab widgets must exist before
// buildGrids puts pages in them.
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
        // Note-number columns are widened before the saved layout is loaded, so the saved layout
        // is applied last.
        NoteNumberColumn::widen(g, {QStringLiteral("code"), QStringLiteral("mainform")});
        LoadGridLayout(g, kSection);
    }
    // The period is chosen before periodChosen is connected, so any signal emitted while setting
    // it reaches no slot. The first statistics run comes from showEvent.
    PopupDate->choose(PeriodRange::Period::ThisYear);
    connect(PopupDate, &TPeriodButton::periodChosen, this, [this] { runStatistics(); });
    // Changing the summary tab re-queries that tab; it does not re-run the whole statistics.
    connect(m_summaryTabs, &QTabWidget::currentChanged, this, [this] { Query(); });
    FormShow();
}

TFSaleXSD_Report::~TFSaleXSD_Report() = default;

// Null before any report window is built and after the last one is destroyed.
TFSaleXSD_Report *TFSaleXSD_Report::instance() { return g_instance.data(); }

// Every data set uses connection con1 and is owned by the window. Its object name is the query
// name the tab description gives.
DataSet *TFSaleXSD_Report::makeDataSet(const QString &name)
{
    auto *ds = new DataSet(Database::con1(), this);
    ds->setObjectName(name);
    return ds;
}

void TFSaleXSD_Report::buildActions()
{
    // Each entry gives the object name, caption and short cut. The names are looked up again below
    // by object name, so they must match the strings passed to act() exactly, case included.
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
    // A name missing from the table gives a null action, and the connections below would then
    // attach to nothing.
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    connect(act("Act_tj"), &QAction::triggered, this, &TFSaleXSD_Report::runStatistics);
    connect(act("Act_find"), &QAction::triggered, this, [this] { findIn(m_detailGrid); });
    connect(act("Act_filter"), &QAction::triggered, this, [this] {
        const SummaryTabs::Tab &details = SummaryTabs::details();
        filterIn(m_detailGrid, details.filterFields, details.filterDefault);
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
    // The main action sits on the bar. Its tool button gets the menu in split mode: clicking the
    // button triggers the action, and the arrow opens the menu. If the widget is not a
    // QToolButton, the menu is made but not attached.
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
    // These entries are new menu actions that trigger the real ones, so hiding an entry never
    // disables the real action or its short cut.
    m_previewMenu->addAction(QStringLiteral("预览"), act("Act_yl"), &QAction::trigger);
    m_previewChosenAction = m_previewMenu->addAction(act("Act_xzyl")->text(), act("Act_xzyl"), &QAction::trigger);
    m_previewChosenAction->setObjectName(QStringLiteral("N24"));
    m_printMenu = dropDown(act("act_dy"), {});
    m_printMenu->addAction(QStringLiteral("打印"), act("act_dy"), &QAction::trigger);
    m_printChosenAction = m_printMenu->addAction(act("Act_xzdy")->text(), act("Act_xzdy"), &QAction::trigger);
    m_printChosenAction->setObjectName(QStringLiteral("N23"));
    // Batch statement printing is added as the action itself, not as a proxy entry.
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
    m_dateLabel = new QLabel(QStringLiteral("送货日期："), group);
    m_dateLabel->setObjectName(QStringLiteral("Label1"));
    auto picker = [group](const char *name) {
        auto *d = new QDateEdit(group);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DateTyping::install(d);
        return d;
    };
    m_fromDate = picker("DateTimePicker1");
    m_toDate = picker("DateTimePicker2");
    // The period button drives both date pickers.
    PopupDate = new TPeriodButton(m_fromDate, m_toDate, group);
    PopupDate->setObjectName(QStringLiteral("PopupDate"));
    // This window always has a period: the menu offers the eight periods without "全部".
    for (QAction *a : PopupDate->menu()->actions())
        if (a->data().toInt() == int(PeriodRange::Period::All))
            a->setVisible(false);
    h->addWidget(m_dateLabel);
    h->addWidget(m_fromDate);
    h->addWidget(new QLabel(QStringLiteral("至"), group));
    h->addWidget(m_toDate);
    h->addWidget(PopupDate);
    h->addSpacing(20);
    m_printedBox = new QCheckBox(QStringLiteral("已打印"), group);
    m_printedBox->setObjectName(QStringLiteral("CheckBox1"));
    m_signedBackBox = new QCheckBox(QStringLiteral("已签回"), group);
    m_signedBackBox->setObjectName(QStringLiteral("CheckBox2"));
    m_paidBox = new QCheckBox(QStringLiteral("已收款"), group);
    m_paidBox->setObjectName(QStringLiteral("CheckBox3"));
    const QList<QCheckBox *> boxes = {m_printedBox, m_signedBackBox, m_paidBox};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // The filter makes the box's mouse press reach eventFilter before the release toggles the
        // box.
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
    // On the press, the other boxes are cleared before the release ticks the pressed one. So when
    // clicked() runs the statistics, at most one state is asked for. For example, with 已打印 ticked,
    // pressing 已签回 clears 已打印 and the release ticks 已签回. Unticking a box by clicking it again
    // leaves none ticked.
    if (event->type() == QEvent::MouseButtonPress) {
        // Pressing one state box unticks the other two: at most one state is asked for.
        const QList<QCheckBox *> boxes = {m_printedBox, m_signedBackBox, m_paidBox};
        if (boxes.contains(watched))
            for (QCheckBox *b : boxes)
                if (b != watched)
                    b->setChecked(false);
    }
    // The event is always passed on, so the box still receives its press.
    return QDialog::eventFilter(watched, event);
}

QToolBar *TFSaleXSD_Report::tabToolBar(const SummaryTabs::Tab &tab, int index, DBGrid *grid)
{
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("查找"), this, [this, grid] { findIn(grid); });
    bar->addAction(QStringLiteral("过滤"), this,
                   [this, &tab, grid] { filterIn(grid, tab.filterFields, tab.filterDefault); });
    bar->addAction(QStringLiteral("导出"), this, [this, index, grid] {
        // An index of -1 marks the note list; its export takes the title of the first note tab.
        const QString title = index >= 0 ? m_summaryTabs->tabText(index) : TabNotes->tabText(0);
        exportGrid(grid, title);
    });
    // Preview, print, design and, where the tab has one, chart.
    const QStringList hints = {QStringLiteral("预览"), QStringLiteral("打印"), QStringLiteral("设计"),
                               QStringLiteral("图形")};
    // Button kinds follow the hint order (preview, print, design, chart), up to the shorter of
    // tab.buttons and the hints. The chart button is added only for a tab with a chart. For
    // example, a tab naming four buttons but having no chart gets three.
    for (int kind = 0; kind < tab.buttons.size() && kind < hints.size(); ++kind) {
        if (kind == 3 && !tab.hasChart())
            break;
        QAction *a = bar->addAction(hints.at(kind));
        a->setToolTip(hints.at(kind));
        // The button takes the object name the tab description gives for that kind.
        if (auto *b = bar->widgetForAction(a))
            b->setObjectName(tab.buttons.at(kind));
        connect(a, &QAction::triggered, this, [this, &tab, index, kind] { runLayout(tab, index, kind); });
    }
    return bar;
}

void TFSaleXSD_Report::buildSummaryTabs()
{
    // The summary tabs sit on the left and the note list on the right of the top splitter. A
    // vertical splitter puts them over the details, at 62 to 38, and the left pane cannot be
    // collapsed.
    m_topSplitter = new QSplitter(Qt::Horizontal, this);
    m_topSplitter->setObjectName(QStringLiteral("Splitter_Top"));
    m_summaryTabs = new QTabWidget(m_topSplitter);
    m_summaryTabs->setObjectName(QStringLiteral("RzPageControl2"));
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
    auto page = [](QWidget *parent, const SummaryTabs::Tab &tab) {
        auto *w = new QWidget(parent);
        w->setObjectName(tab.sheet);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        return std::pair{w, v};
    };
    const QList<const SummaryTabs::Tab *> &summaries = SummaryTabs::summaries();
    // The position in summaries() is used as the tab index and as the key for both the data set
    // and the grid, so these three stay aligned.
    for (int index = 0; index < summaries.size(); ++index) {
        const SummaryTabs::Tab &tab = *summaries.at(index);
        DataSet *ds = makeDataSet(tab.query);
        m_summaries.insert(index, ds);
        auto [w, v] = page(m_summaryTabs, tab);
        DBGrid *grid = makeGrid(w, tab, ds);
        m_summaryGrids.insert(index, grid);
        v->addWidget(tabToolBar(tab, index, grid));
        v->addWidget(grid, 1);
        m_summaryTabs->addTab(w, tab.caption);
        // Moving to another row of a summary refreshes the details for that tab.
        ds->setAfterScroll([this, index] { refreshDetails(index); });
    }

    const SummaryTabs::Tab &notes = SummaryTabs::noteList();
    m_noteList = makeDataSet(notes.query);
    auto [notePage, nv] = page(TabNotes, notes);
    m_noteGrid = makeGrid(notePage, notes, m_noteList);
    nv->addWidget(tabToolBar(notes, -1, m_noteGrid));
    nv->addWidget(m_noteGrid, 1);
    TabNotes->addTab(notePage, notes.caption);
    // Moving in the note list shows that note's details.
    m_noteList->setAfterScroll([this] { refreshNoteDetails(); });

    const SummaryTabs::Tab &details = SummaryTabs::details();
    m_details = makeDataSet(details.query);
    auto *detailPage = new QWidget(TabDetails);
    detailPage->setObjectName(details.sheet);
    auto *dv = new QVBoxLayout(detailPage);
    dv->setContentsMargins(0, 0, 0, 0);
    // The detail grid gets the sorting model, which reads every line before it sorts.
    m_detailGrid = makeGrid(detailPage, details, m_details,
                            new DetailModel(
                                m_details, [this] { completeDetails(); }, detailPage));
    // The footer counts and adds every line of the list, also those not read yet.
    QList<DBGridColumn> detailCols = m_detailGrid->columns();
    // Field names are lowercased before the lookup, so "Money" finds index 1. OrderDate gets a
    // count, marked by total -1. Columns matching neither keep the footers makeGrid gave them.
    const QStringList totalled = {"countt", "money", "cb", "lr"};
    for (DBGridColumn &c : detailCols) {
        const bool count = c.fieldName.compare(QStringLiteral("OrderDate"), Qt::CaseInsensitive) == 0;
        const int total = count ? -1 : int(totalled.indexOf(c.fieldName.toLower()));
        if (!count && total < 0)
            continue;
        const QString field = c.fieldName;
        c.footers = {
            DBGridFooter::customFigure([this, total, field](const DBGrid &g) { return detailFigure(g, total, field); },
                                       [total](double figure) { return detailFooterText(total, figure); })};
    }
    m_detailGrid->setColumns(detailCols);
    // Going past the lines read so far reads the rest.
    connect(m_detailGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar *bar = m_detailGrid->verticalScrollBar();
        if (m_detailsPartial && value > 0 && value >= bar->maximum() - bar->pageStep())
            completeDetailsLater();
    });
    // Moving the current row onto the last line read (row 1 or later) also schedules reading the
    // rest, which covers keyboard navigation.
    connect(m_details, &DataSet::currentRowChanged, this, [this](int row) {
        if (m_detailsPartial && row > 0 && row >= m_details->recordCount() - 1)
            completeDetailsLater();
    });
    dv->addWidget(m_detailGrid);
    TabDetails->addTab(detailPage, details.caption);

    // The statement data set has no grid; it is only filled and printed.
    m_statement = makeDataSet(SummaryTabs::statement().query);
}

void TFSaleXSD_Report::FormShow()
{
    // The chooser entries only where more than one statement layout is in use; the actions and their
    // short cuts stay either way.
    const bool choose = Settings::switchedOff(SettingsRow::kOneStatementLayout);
    m_printChosenAction->setVisible(choose);
    m_previewChosenAction->setVisible(choose);
    ApplyFieldCaptions();
    hideCostColumns();
}

// The work below happens on the first show only: the window is maximized and the statistics run.
// done() resets m_shown, so showing the window again after it closes repeats this.
void TFSaleXSD_Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    runStatistics();
}

// The exit log and layout saving happen only after the window has been shown. Resetting m_shown
// keeps a second done() from logging twice.
void TFSaleXSD_Report::done(int result)
{
    if (m_shown) {
        TFMain *main = TFMain::instance();
        // The log takes the main window's menu caption when it can be found, and the fixed caption
        // otherwise.
        QAction *a = main ? main->action(kAction) : nullptr;
        OperationLog::write(OperationLog::kExit,
                            a ? WindowOpener::plainCaption(a->text()) : QStringLiteral("送货报表"));
        for (DBGrid *g : findChildren<DBGrid *>())
            SaveGridLayout(g, kSection);
        m_shown = false;
    }
    QDialog::done(result);
}

// Currency signs (full-width and half-width), commas and spaces are stripped before parsing. A
// zero amount is red and anything else is blue. For example, "¥1,250.00" becomes "1250.00" and
// shows blue. Text that does not parse reads as 0, so an empty cell shows red.
QColor TFSaleXSD_Report::monthCellColour(const QString &shownText)
{
    QString t = shownText;
    t.remove(QChar(u'￥')).remove(QChar(u'¥')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    return t.toDouble() == 0 ? QColor(Qt::red) : QColor(Qt::blue);
}
