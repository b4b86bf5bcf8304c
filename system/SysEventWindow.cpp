/*
 * Builds the operation-log window: a toolbar of shortcut actions over a read-only grid whose model
 * reads a DataSet of SysLog rows. Action6Execute is the single reload path: it drops every filter
 * and reopens the query in the order the "后进先出"/"先进先出" pair selects, then refreshes the footer and
 * the navigation actions. The grid's after-scroll hook and updateNavigation keep First, Prior,
 * Next and Last enabled only where a move is possible among the rows the grid shows. The first
 * show centres the window, loads the saved grid layout and performs the first load. Closing saves
 * the layout, writes the exit log row and closes the query.
 */
#include "system/SysEventWindow.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/office/GridExcelExport.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/ListDataSets.h"
#include "shell/OperationLog.h"
#include "shell/RightsCheck.h"
#include "system/LogPropertyWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The log's grid: the "类型" column shows the picture of the row's kind instead of its number.
class SysLogModel : public DataSetModel
{
public:
    SysLogModel(DataSet *ds, QObject *parent) : DataSetModel(ds, parent) {}

    // Finds the column by its field name rather than its position, so it still works when the user
    // reorders columns. For "Types" it hides the number, shows an icon and centres it; every other
    // role and column goes to the base model unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid()
            && headerData(index.column(), Qt::Horizontal, FieldNameRole).toString() == QLatin1String("Types")) {
            if (role == Qt::DisplayRole)
                return QVariant();
            if (role == Qt::DecorationRole)
                return iconFor(DataSetModel::data(index, RawValueRole).toInt());
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        return DataSetModel::data(index, role);
    }

    // Maps the indexes SysLogRules::imageIndex gives to standard style icons; 39, the index for an
    // unknown action word, and any other value fall to the plain file icon.
    static QIcon iconFor(int imageIndex)
    {
        QStyle *s = QApplication::style();
        switch (imageIndex) {
        case 40:
            return s->standardIcon(QStyle::SP_ArrowRight);
        case 41:
            return s->standardIcon(QStyle::SP_ArrowLeft);
        case 44:
            return s->standardIcon(QStyle::SP_TrashIcon);
        case 9:
            return s->standardIcon(QStyle::SP_FileDialogDetailedView);
        case 8:
            return s->standardIcon(QStyle::SP_DialogSaveButton);
        case 7:
            return s->standardIcon(QStyle::SP_DialogOpenButton);
        case 42:
            return s->standardIcon(QStyle::SP_DialogApplyButton);
        case 43:
            return s->standardIcon(QStyle::SP_DialogCancelButton);
        default:
            return s->standardIcon(QStyle::SP_FileIcon);
        }
    }
};

} // namespace

TFrmSysEvent::TFrmSysEvent(QWidget *owner, const QString &actionCaption)
    : QWidget(owner)
    , m_actionCaption(actionCaption)
{
    setObjectName(QStringLiteral("FrmSysEvent"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::Window);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(841, 600);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("AdvToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The order of these entries is relied on below: icons[i] gives the picture of entry i,
    // made.at(1..4) become the four navigation actions, and the separator positions are counted in
    // this order.
    const ActionTable::Entry defs[] = {
        {"Action1", "清除", ""},
        {"First", "首条", "F1", "快捷键(F1)"},
        {"Prior", "上条", "F2", "快捷键(F2)"},
        {"Next", "下条", "F3", "快捷键(F3)"},
        {"Last", "末条", "F4", "快捷键(F4)"},
        {"Action4", "导出", "Ctrl+S"},
        {"Action2", "预览", "Ctrl+F2"},
        {"Action5", "打印", "Ctrl+P"},
        {"Action3", "设计", "F12"},
        {"Action6", "刷新", "F5"},
        {"Action7", "查找", "Ctrl+F"},
        {"Action8", "过滤", "Ctrl+M"},
        {"Action9", "关闭", "Esc"},
    };
    // One icon per entry of defs, at the same position, so both lists must keep the same length
    // and order.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_TrashIcon,
                                            QStyle::SP_MediaSkipBackward,
                                            QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward,
                                            QStyle::SP_MediaSkipForward,
                                            QStyle::SP_DialogSaveButton,
                                            QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_FileDialogInfoView,
                                            QStyle::SP_BrowserReload,
                                            QStyle::SP_FileDialogStart,
                                            QStyle::SP_FileDialogListView,
                                            QStyle::SP_DialogCloseButton};
    // The keys work anywhere in the window; the bar shows the buttons in groups.
    const QList<QAction *> made = ActionTable::make(this, defs);
    for (int i = 0; i < made.size(); ++i) {
        made.at(i)->setIcon(style()->standardIcon(icons[i]));
        bar->addAction(made.at(i));
        // Separators after 清除, 末条, 设计 and 过滤 give the groups clear | navigation | export, preview,
        // print, design | refresh, find, filter | close.
        if (i == 0 || i == 4 || i == 8 || i == 11)
            bar->addSeparator();
    }
    auto act = [&made](const char *name) { return ActionTable::find(made, name); };
    QAction *clear = act("Action1");
    // m_nav[0..3] are First, Prior, Next and Last; capturing i by value makes each action call
    // moveTo with its own code 0 to 3.
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = made.at(1 + i);
        connect(m_nav[i], &QAction::triggered, this, [this, i] { moveTo(i); });
    }
    QAction *exportAct = act("Action4");
    QAction *preview = act("Action2");
    QAction *print = act("Action5");
    QAction *design = act("Action3");
    QAction *refresh = act("Action6");
    QAction *findAct = act("Action7");
    QAction *filterAct = act("Action8");
    QAction *closeAct = act("Action9");
    connect(clear, &QAction::triggered, this, &TFrmSysEvent::Action1Execute);
    connect(exportAct, &QAction::triggered, this, &TFrmSysEvent::Action4Execute);
    connect(preview, &QAction::triggered, this, &TFrmSysEvent::Action2Execute);
    connect(print, &QAction::triggered, this, &TFrmSysEvent::Action5Execute);
    connect(design, &QAction::triggered, this, &TFrmSysEvent::Action3Execute);
    connect(refresh, &QAction::triggered, this, &TFrmSysEvent::Action6Execute);
    connect(findAct, &QAction::triggered, this, &TFrmSysEvent::find);
    connect(filterAct, &QAction::triggered, this, &TFrmSysEvent::filter);
    connect(closeAct, &QAction::triggered, this, &QWidget::close);

    Qry_SysLog = new DataSet(Database::kCon1, this);
    Qry_SysLog->setObjectName(QStringLiteral("Qry_SysLog"));
    // The icon column is computed per row from the action word, for example "退出" gives 41.
    Qry_SysLog->addCalculatedField(QStringLiteral("Types"), [](const DataSetRow &row) {
        return QVariant(double(SysLogRules::imageIndex(row.value(QStringLiteral("A_Act")).toString())));
    });
    // Every scroll re-enables or disables the navigation actions for the new current row.
    Qry_SysLog->setAfterScroll([this] { updateNavigation(); });
    m_model = new SysLogModel(Qry_SysLog, this);
    m_logGrid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    m_logGrid->setShowRowNumbers(true);
    // Builds a column, left and vertically centred unless an alignment is given.
    auto column = [](const char *field, const char *title, int width, bool visible = true,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        DBGridColumn c = DBGridColumn::make(QString::fromLatin1(field), QString::fromUtf8(title), width, visible);
        c.alignment = align;
        return c;
    };
    QList<DBGridColumn> cols = {
        column("Types", "类型", 35, true, Qt::AlignCenter),
        column("A_Code", "操作员编号", 80, false),
        column("A_Name", "操作员名称", 100),
        column("A_HostName", "电脑名称", 120),
        column("A_HostIP", "IP地址", 100),
        column("A_ActDateTime", "操作时间", 150),
        column("A_ActLog", "操作说明", 200),
        column("A_ID", "日志ID", 65, false),
        column("A_Act", "动作", 50, true, Qt::AlignRight | Qt::AlignVCenter),
    };
    // Index 2 is A_Name, the column that carries the count footer.
    cols[2].footers = {DBGridFooter::count()};
    m_logGrid->setColumns(cols);
    ListDataSets::attach(ListDataSets::kSysLog, Qry_SysLog, m_logGrid);
    connect(m_logGrid, &QAbstractItemView::doubleClicked, this, &TFrmSysEvent::showProperties);

    // The group makes the two order actions exclusive; "后进先出" starts checked, so the first load
    // lists A_ID in descending order.
    auto *order = new QActionGroup(this);
    m_newestFirst = new QAction(QStringLiteral("后进先出"), order);
    m_newestFirst->setObjectName(QStringLiteral("newestFirst"));
    m_newestFirst->setCheckable(true);
    m_newestFirst->setChecked(true);
    m_oldestFirst = new QAction(QStringLiteral("先进先出"), order);
    m_oldestFirst->setObjectName(QStringLiteral("oldestFirst"));
    m_oldestFirst->setCheckable(true);
    connect(m_newestFirst, &QAction::triggered, this, [this] { setNewestFirst(true); });
    connect(m_oldestFirst, &QAction::triggered, this, [this] { setNewestFirst(false); });
    m_logGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack and exec blocks until it closes; the actions it shows belong to
    // the window, so they outlive it.
    connect(m_logGrid, &QWidget::customContextMenuRequested, this, [this, refresh](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(refresh);
        menu.addSeparator();
        QMenu *view = menu.addMenu(QStringLiteral("查看"));
        view->addAction(m_newestFirst);
        view->addAction(m_oldestFirst);
        menu.addAction(QStringLiteral("属性"), this, &TFrmSysEvent::showProperties);
        menu.exec(m_logGrid->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_logGrid, 1);
    // Registered only once the window is fully built.
    FrmSysEvent = this;
}

TFrmSysEvent::~TFrmSysEvent()
{
    // Cleared only when this window is still the registered one, so destroying an older window
    // does not null the pointer to a newer one.
    if (FrmSysEvent == this)
        FrmSysEvent = nullptr;
}

bool TFrmSysEvent::newestFirst() const { return m_newestFirst->isChecked(); }

// Sets both checks explicitly, so the state is right whether the call comes from the menu or from
// code, then reloads in the new order.
void TFrmSysEvent::setNewestFirst(bool on)
{
    m_newestFirst->setChecked(on);
    m_oldestFirst->setChecked(!on);
    Action6Execute();
}

// Clearing the grid's row filter and the query's filter first means a refresh always shows every
// row.
void TFrmSysEvent::Action6Execute()
{
    m_logGrid->clearRowFilter();
    try {
        Qry_SysLog->clearFilter();
        Qry_SysLog->close();
        Qry_SysLog->open(SysLogRules::listSql(newestFirst()));
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
    m_logGrid->updateFooter();
    updateNavigation();
}

void TFrmSysEvent::Action1Execute()
{
    // Needs the SysLogDelete right and an explicit confirmation before anything is removed.
    if (!RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::SysLogDelete, true, this))
        return;
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要清空日志记录吗？")))
        return;
    QSqlQuery q(Database::con1());
    // Removes every row of SysLog at once; on failure the error is shown and the grid is left as
    // it was.
    if (!q.exec(QStringLiteral("Delete From SysLog"))) {
        MessageService::error(this, Database::describeError(q.lastError()));
        return;
    }
    Action6Execute();
}

// Gate shared by print and preview: the right first, then at least one shown row, so a filter that
// hides every row also counts as empty.
bool TFrmSysEvent::printAllowed()
{
    if (!RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::SysLogPrint, true, this))
        return false;
    if (!Qry_SysLog->isActive() || m_logGrid->rowCountShown() == 0) {
        MessageService::information(this, QStringLiteral("表记录为空，操作无效！"));
        return false;
    }
    return true;
}

void TFrmSysEvent::runLayout(ListLayoutRun::Mode mode)
{
    // The log's print carries its own title in the print log, not the title of an earlier print.
    ListLayoutRun::run({kLayoutCode, windowTitle(), {}, mode, this});
}

void TFrmSysEvent::Action5Execute()
{
    if (printAllowed())
        runLayout(ListLayoutRun::Mode::Print);
}

void TFrmSysEvent::Action2Execute()
{
    if (printAllowed())
        runLayout(ListLayoutRun::Mode::Preview);
}

void TFrmSysEvent::Action3Execute()
{
    // Designing needs no right and works on an empty log.
    runLayout(ListLayoutRun::Mode::Design);
}

// Exports the grid under the window's caption and title.
void TFrmSysEvent::Action4Execute() { ExportGridToExcel(m_logGrid, kCaption, windowTitle(), true, true); }

void TFrmSysEvent::find() { LocateDialog::run(m_logGrid, QStringLiteral("A_Name")); }

void TFrmSysEvent::filter()
{
    FilterDialog::run(m_logGrid, {QStringLiteral("A_Act"), QStringLiteral("A_ActDateTime"), QStringLiteral("A_ActLog"),
                                  QStringLiteral("A_Code"), QStringLiteral("A_HostIP"), QStringLiteral("A_HostName"),
                                  QStringLiteral("A_ID"), QStringLiteral("A_Name")});
    // The filter can hide the current row or change the number of shown rows, so the navigation
    // state is recomputed.
    updateNavigation();
}

// Returns false when nothing is shown or the target equals the current position. Example with 5
// shown rows and the current row at 2: Prior goes to 1, Next to 3. If the current row is hidden by
// a filter (at = -1), Prior and Next both go to row 0.
bool TFrmSysEvent::moveTo(int how)
{
    const int shown = m_logGrid->rowCountShown();
    if (shown == 0)
        return false;
    int at = -1;
    const int current = m_logGrid->currentSourceRow();
    // Maps the current source row to its position among the shown rows; the position stays -1 when
    // no shown row matches.
    for (int i = 0; i < shown; ++i)
        if (m_logGrid->sourceRowAt(i) == current)
            at = i;
    int target = at;
    switch (how) {
    case 0:
        target = 0;
        break;
    case 1:
        target = std::max(0, at - 1);
        break;
    case 2:
        target = at < 0 ? 0 : std::min(shown - 1, at + 1);
        break;
    default:
        target = shown - 1;
        break;
    }
    if (target == at)
        return false;
    m_logGrid->setCurrentSourceRow(m_logGrid->sourceRowAt(target));
    updateNavigation();
    return true;
}

// Back is disabled only on the first shown row and forward only on the last; with one row both are
// disabled, with no rows all four are disabled, and with a hidden current row (at = -1) all four
// are enabled.
void TFrmSysEvent::updateNavigation()
{
    const int shown = m_logGrid->rowCountShown();
    int at = -1;
    const int current = m_logGrid->currentSourceRow();
    for (int i = 0; i < shown; ++i)
        if (m_logGrid->sourceRowAt(i) == current)
            at = i;
    const bool canBack = shown > 0 && at != 0;
    const bool canForward = shown > 0 && at != shown - 1;
    m_nav[0]->setEnabled(canBack);
    m_nav[1]->setEnabled(canBack);
    m_nav[2]->setEnabled(canForward);
    m_nav[3]->setEnabled(canForward);
}

SysLogRules::Entry TFrmSysEvent::currentEntry() const
{
    SysLogRules::Entry e;
    // A closed or empty query gives an Entry with every field empty.
    if (!Qry_SysLog->isActive() || Qry_SysLog->isEmpty())
        return e;
    auto text = [&](const char *f) { return Qry_SysLog->value(QString::fromLatin1(f)).toString(); };
    e.dateTime = text("A_ActDateTime");
    e.act = text("A_Act");
    e.code = text("A_Code");
    e.name = text("A_Name");
    e.host = text("A_HostName");
    e.ip = text("A_HostIP");
    e.id = text("A_ID");
    e.text = text("A_ActLog");
    return e;
}

void TFrmSysEvent::showProperties()
{
    // Does nothing on a closed or empty log, so the detail window always has a current row.
    if (!Qry_SysLog->isActive() || Qry_SysLog->isEmpty())
        return;
    TFrmLogProperty dialog(this);
    MessageService::modal(&dialog);
}

void TFrmSysEvent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs once: later shows, for example after minimising, neither reload nor move the window.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    WindowPlacement::centre(this); // a plain window is not placed by anyone else
    // The saved layout is applied before the first query.
    LoadGridLayout(m_logGrid, objectName(), false);
    Action6Execute();
}

void TFrmSysEvent::closeEvent(QCloseEvent *event)
{
    // The layout is saved and the exit row written before the query closes.
    SaveGridLayout(m_logGrid, objectName());
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    Qry_SysLog->close();
    QWidget::closeEvent(event);
}
