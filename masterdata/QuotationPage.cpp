/*
 * Builds the quotation page that lists the tQuotation rows whose key column (fCCode on the
 * customer side, fPCode on the product side) equals the master row's code, and edits them as one
 * batch. A BrowseEditController switches the toolbar actions and the typed grid columns between
 * browse and edit mode. The DataSet caches updates, so rows appended by addPendingRow, price, date
 * and remark edits, and deleteSelected stay in memory until save applies them, or until cancelEdit
 * drops them and reloads. Edit mode is entered through addRows, which opens an empty result and
 * then the pick hook that calls back addPendingRow and removePendingRow, or through modify, which
 * keeps the loaded rows. removeAll instead deletes at once with its own SQL, so it is refused
 * while editing; m_added and m_deleted, reset on each entry into edit mode, decide which
 * operation-log lines save writes.
 */
#include "masterdata/QuotationPage.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/BrowseEditController.h"
#include "shell/CloseQuestion.h"
#include "shell/DisplayFormats.h"
#include "shell/ListDataSets.h"
#include "shell/ListLayoutRun.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "shell/RecordToolBar.h"
#include "shell/Relabel.h"
#include "shell/RightsCheck.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QDate>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>

using Mode = BrowseEditController::Mode;

// m_key is the column that load and removeAll match against the master code; the rest of the page
// is the same for both sides except the columns, the terms, the rights positions and the three
// report buttons.
QuotationPage::QuotationPage(Side side, const Hooks &hooks, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_hooks(hooks)
    , m_key(side == Side::Customer ? QStringLiteral("fCCode") : QStringLiteral("fPCode"))
{
    setObjectName(QStringLiteral("TabSheet_Quotation"));
    m_modes = new BrowseEditController(this);
    m_q = new DataSet(Database::kCon1, this);
    m_q->setObjectName(QStringLiteral("Qry_Quotation"));
    m_q->setUpdateTable(QStringLiteral("tQuotation"));
    m_q->setKeyFields({QStringLiteral("fID")});
    // With cached updates, every append, edit and remove stays local until applyUpdates in save,
    // or until cancelUpdates in cancelEdit discards them.
    m_q->setCachedUpdates(true);
    // The quoted price reads as a price with its own decimals and the date as a day, as everywhere else.
    connect(m_q, &DataSet::rowsReset, this, [this] {
        // The formatters are set on every rowsReset rather than once, so each newly opened result
        // gets them; a field the result lacks is skipped.
        if (DataSetField *price = m_q->findField(QStringLiteral("fPrice")))
            price->setFormatter(DisplayFormats::price);
        if (DataSetField *day = m_q->findField(QStringLiteral("fQDate")))
            day->setFormatter(DisplayFormats::storedDate);
    });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    // Image buttons with their captions; the pictures are those of the record windows' bars.
    QList<std::pair<QString, const char *>> buttons = {{"过滤", "Filter"}, {"新增", "New"},     {"修改", "Edit"},
                                                       {"删除", "Delete"}, {"刷新", "Refresh"}, {"保存", "Save"},
                                                       {"撤销", "Cancel"}};
    // Only the customer side gets 预览, 打印 and 设计; the loop over runs below connects just the
    // actions that exist.
    if (side == Side::Customer)
        buttons += {{"预览", "Preview"}, {"打印", "Print"}, {"设计", "Design"}};
    for (const auto &[n, image] : buttons) {
        auto *a = new QAction(RecordToolBar::image(QString::fromLatin1(image)), n, this);
        a->setObjectName(QStringLiteral("Quotation_") + n);
        a->setToolTip(n);
        bar->addAction(a);
        m_actions.insert(n, a);
        // 保存 and 撤销 are enabled only while editing and every other toolbar button only while
        // browsing, so for example 刷新 cannot reload over pending rows.
        const bool editOnly = n == QStringLiteral("保存") || n == QStringLiteral("撤销");
        m_modes->addAction(a, editOnly ? BrowseEditController::EditOnly : BrowseEditController::BrowseOnly);
    }
    v->addWidget(bar);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh_Quotation"));
    m_grid->setSourceModel(new DataSetModel(m_q, m_grid));
    if (side == Side::Customer)
        ListDataSets::attach(ListDataSets::kQuotation, m_q, m_grid);
    // Columns made by ro stay read-only in both modes; the modeChanged handler opens only fPrice,
    // fQDate and fMemo.
    auto ro = [](const QString &f, const QString &t, int w) {
        DBGridColumn c = DBGridColumn::make(f, t, w);
        c.readOnly = true;
        return c;
    };
    QList<DBGridColumn> cols;
    using Term = Settings::Term;
    QList<QPair<Term, QString>> terms;
    if (side == Side::Customer) {
        cols << ro("fPCode", "产品编号", 70) << ro("fPName", "产品名称", 210) << ro("fSpec", "规格", 100)
             << ro("fColor", "颜色", 70) << ro("fUnit", "单位", 35) << ro("fType", "类别", 70);
        terms = {{Term::ProductCode, "fPCode"}, {Term::ProductName, "fPName"}, {Term::Spec, "fSpec"},
                 {Term::Unit, "fUnit"},         {Term::Colour, "fColor"},      {Term::Price, "fPrice"}};
    } else {
        cols << ro("fCCode", "客户编号", 70) << ro("fCName", "客户名称", 310);
        terms = {{Term::CustomerCode, "fCCode"}, {Term::CustomerName, "fCName"}, {Term::Price, "fPrice"}};
    }
    // In both layouts the first two columns are the code and name of the other side, so indexes 0
    // and 1 exist; their ellipsis buttons open the picker while editing, and the first column
    // carries the fixed 合计： footer.
    cols[0].ellipsis = cols[1].ellipsis = true;
    cols[0].footers = {DBGridFooter::fixedText(QStringLiteral("合计："))};
    // The quoted price keeps every decimal typed (0.068 prices the notes at 0.068); the date takes days only.
    DBGridColumn price = DBGridColumn::make("fPrice", "单价", side == Side::Customer ? 70 : 77);
    price.kind = CellKind::Money;
    price.fitValues = true;
    DBGridColumn day = DBGridColumn::make("fQDate", "报价日期", 81);
    day.kind = CellKind::Date;
    DBGridColumn memo = DBGridColumn::make("fMemo", "备注", 176);
    memo.kind = CellKind::Text;
    cols << price << day << memo;
    m_grid->setColumns(cols);
    // A term whose configured wording is empty, or whose column is not found (pos -1), keeps the
    // default title; any other is passed with the default title to Relabel::title.
    for (const auto &[position, field] : terms) {
        const int pos = m_grid->findColumn(field);
        if (const QString t = Settings::term(position); pos >= 0 && !t.isEmpty())
            m_grid->setColumnTitleAt(pos, Relabel::title(m_grid->columnAt(pos).title, t));
    }
    // Price, date and remark are typed only while the page is edited.
    m_modes->addEditor(m_grid);
    // On each mode change the three typed columns become editable only in Edit mode, and
    // editingChanged lets the owning window react.
    connect(m_modes, &BrowseEditController::modeChanged, this, [this](Mode m) {
        for (const char *f : {"fPrice", "fQDate", "fMemo"})
            m_grid->setColumnReadOnlyAt(m_grid->findColumn(QString::fromLatin1(f)), m != Mode::Edit);
        emit editingChanged(m == Mode::Edit);
    });
    // Outside edit mode the ellipsis does nothing, so entering edit mode always goes through the
    // toolbar buttons.
    connect(m_grid, &DBGrid::ellipsisClicked, this, [this] {
        if (isEditing())
            addRows();
    });
    v->addWidget(m_grid, 1);

    auto *del = new QAction(QStringLiteral("删除选中"), this);
    del->setObjectName(QStringLiteral("Quotation_DeleteSelected"));
    del->setShortcut(QKeySequence::Delete);
    // The Delete key fires only while focus is in the grid or its children, and since the action
    // is EditOnly it removes rows only while editing.
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(del);
    m_actions.insert(QStringLiteral("删除选中"), del);
    m_modes->addAction(del, BrowseEditController::EditOnly);
    // The group makes the two order actions exclusive, so exactly one is checked.
    auto *order = new QActionGroup(this);
    m_latest = new QAction(QStringLiteral("后报先出"), order);
    m_oldest = new QAction(QStringLiteral("先报先出"), order);
    for (QAction *a : {m_latest, m_oldest}) {
        a->setCheckable(true);
        // Either choice goes through setLatestFirst, which reloads in the new order when browsing.
        connect(a, &QAction::triggered, this, [this, a] { setLatestFirst(a == m_latest); });
    }
    m_latest->setChecked(true);
    // Set directly instead of through setLatestFirst so that construction does not load; the owner
    // applies the saved order later.
    m_latestFirst = true;
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, del](const QPoint &p) {
        QMenu menu;
        menu.addAction(del);
        menu.addSeparator();
        QMenu *sub = menu.addMenu(QStringLiteral("列出方式"));
        // The order submenu is disabled while editing because changing the order would not reload
        // until edit mode ends.
        sub->setEnabled(!isEditing());
        sub->addAction(m_latest);
        sub->addAction(m_oldest);
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });

    connect(m_actions.value("过滤"), &QAction::triggered, this, [this] {
        // The customer page can filter on the product columns it shows as well as the customer
        // ones; the product page only on customer code, name, remark and date.
        const QStringList fields = m_side == Side::Customer
                                       ? QStringList{"fCName", "fColor", "fPCode", "fPName", "fSpec",
                                                     "fType",  "fUnit",  "fCCode", "fMemo",  "fQDate"}
                                       : QStringList{"fCName", "fCCode", "fMemo", "fQDate"};
        FilterDialog::run(m_grid, fields);
    });
    connect(m_actions.value("新增"), &QAction::triggered, this, &QuotationPage::addRows);
    connect(m_actions.value("修改"), &QAction::triggered, this, &QuotationPage::modify);
    connect(m_actions.value("删除"), &QAction::triggered, this, &QuotationPage::removeAll);
    connect(m_actions.value("刷新"), &QAction::triggered, this, &QuotationPage::load);
    connect(m_actions.value("保存"), &QAction::triggered, this, &QuotationPage::save);
    connect(m_actions.value("撤销"), &QAction::triggered, this, &QuotationPage::cancelEdit);
    connect(del, &QAction::triggered, this, &QuotationPage::deleteSelected);
    const std::pair<const char *, ListLayoutRun::Mode> runs[] = {{"预览", ListLayoutRun::Mode::Preview},
                                                                 {"打印", ListLayoutRun::Mode::Print},
                                                                 {"设计", ListLayoutRun::Mode::Design}};
    for (const auto &[n, mode] : runs)
        if (QAction *a = m_actions.value(QString::fromUtf8(n)))
            connect(a, &QAction::triggered, this, [this, mode] {
                const bool design = mode == ListLayoutRun::Mode::Design;
                // Design is checked against a different rights position than preview and print.
                if (!RightsCheck::check(Rights::Tree::JCSJ, design ? 20 : 19, true, this))
                    return;
                // Design may open on an empty page; preview and print stop with a message when
                // there are no rows.
                if (!design && m_q->isEmpty()) {
                    MessageService::information(this, QStringLiteral("表记录为空，操作无效！"));
                    return;
                }
                ListLayoutRun::run({QStringLiteral("B001"),
                                    window()->windowTitle(),
                                    {{QStringLiteral("制单人"), LoginContext::instance().CurUserName}},
                                    mode,
                                    this});
            });
    // The page starts in browse mode, so only browse-time actions are available until 新增 or 修改.
    setEditing(false);
}

bool QuotationPage::isEditing() const { return m_modes->isEditing(); }

QString QuotationPage::recordWord() const
{
    // Uses the configured word for the master side, falling back to 客户 or 产品 when the setting is
    // empty; the result appears in messages and log lines.
    const QString t = Settings::term(m_side == Side::Customer ? Settings::Term::Customer : Settings::Term::Product);
    return t.isEmpty() ? (m_side == Side::Customer ? QStringLiteral("客户") : QStringLiteral("产品")) : t;
}

int QuotationPage::right(int customerPos, int productPos) const
{
    // The customer page uses the first position and the product page the second, e.g. right(16, 9)
    // gives 16 on the customer page and 9 on the product page.
    return m_side == Side::Customer ? customerPos : productPos;
}

void QuotationPage::setEditing(bool on) { m_modes->setMode(on ? Mode::Edit : Mode::Browse); }

void QuotationPage::setLatestFirst(bool on)
{
    // Checking the matching action keeps the menu in step when the order is set from outside, as
    // the owner does at start.
    m_latestFirst = on;
    (on ? m_latest : m_oldest)->setChecked(true);
    // While editing only the flag changes; the new order takes effect at the next load after edit
    // mode ends.
    if (!isEditing())
        load();
}

void QuotationPage::load()
{
    if (isEditing())
        return; // pending rows are dropped only by 撤销 or answered on close
    try {
        m_q->close();
        // With no master rows the query opens on a condition that is never true, giving the
        // columns but no rows; an unset masterEmpty hook counts as not empty.
        if (m_hooks.masterEmpty && m_hooks.masterEmpty())
            m_q->open(QStringLiteral("Select * From tQuotation Where 1=2"));
        else
            m_q->open(QStringLiteral("Select * From tQuotation Where ") + m_key + QStringLiteral(" = ? Order By fID")
                          + (m_latestFirst ? QStringLiteral(" Desc") : QString()),
                      {m_hooks.masterCode()});
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

bool QuotationPage::addRows()
{
    // Rights come before the empty check, so a user without rights gets the rights answer even on
    // an empty master list.
    if (!RightsCheck::check(Rights::Tree::JCSJ, right(16, 9), true, this))
        return false;
    if (m_hooks.masterEmpty()) {
        MessageService::information(this, QStringLiteral("当前没有") + recordWord()
                                              + QStringLiteral("记录可报价，操作无效！"));
        return false;
    }
    try {
        // Only the first 新增 of an edit session swaps in an empty result, so the grid shows just
        // the new rows; another call while editing keeps the rows already added and only opens the
        // picker again.
        if (!isEditing()) {
            m_q->close();
            m_q->open(QStringLiteral("Select * From tQuotation Where 1=2"));
            // The counters are reset only when a new edit session starts here, so repeated picks
            // in one session add up.
            m_added = false;
            m_deleted = 0;
            setEditing(true);
        }
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
    // The picker gets this page as its target and adds rows through addPendingRow and takes them
    // back through removePendingRow.
    if (m_hooks.pick)
        m_hooks.pick(window(), *this);
    return true;
}

quint64 QuotationPage::addPendingRow(const Values &values)
{
    // Returns 0 both outside edit mode and on failure, so callers treat 0 as "no row added".
    if (!isEditing())
        return 0;
    try {
        const QHash<QString, QVariant> own = m_hooks.ownValues();
        m_q->append();
        // The master row's own values go in first and the picker's values second, so a picker
        // value overrides a same-named own value.
        for (auto it = own.begin(); it != own.end(); ++it)
            m_q->setValue(it.key(), it.value());
        for (auto it = values.begin(); it != values.end(); ++it)
            m_q->setValue(it.key(), it.value());
        // Price and date are set last, so every new row starts at price 0 and today's date
        // whatever the picker passed.
        m_q->setValue(QStringLiteral("fPrice"), 0);
        m_q->setValue(QStringLiteral("fQDate"), Clock::instance().today().toString(Qt::ISODate));
        m_q->post();
        m_added = true;
        return m_q->bookmark();
    } catch (const DataSetError &e) {
        // The half-filled append is cancelled so a failed row does not remain among the pending
        // ones.
        m_q->cancel();
        MessageService::error(this, e.message());
        return 0;
    }
}

bool QuotationPage::removePendingRow(quint64 handle)
{
    // A handle that belongs to no row, or any call outside edit mode, yields -1 and removes
    // nothing.
    const int row = isEditing() ? m_q->rowOfBookmark(handle) : -1;
    if (row < 0)
        return false;
    try {
        m_q->checkBrowseMode();
        // A row taken back this way is not counted in m_deleted.
        return m_q->setCurrentRow(row) && m_q->remove();
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
}

bool QuotationPage::modify()
{
    // Unlike 新增, modify keeps the loaded rows so existing quotations can be repriced, redated or
    // deleted; it refuses while already editing and on an empty list.
    if (isEditing() || !RightsCheck::check(Rights::Tree::JCSJ, right(17, 10), true, this))
        return false;
    if (m_q->isEmpty()) {
        MessageService::information(this, QStringLiteral("报价表记录为空，操作无效！"));
        return false;
    }
    m_added = false;
    m_deleted = 0;
    setEditing(true);
    return true;
}

bool QuotationPage::deleteSelected()
{
    // Removes the current row of the cached set and counts it for the log line, whether the row
    // was loaded or only just added.
    if (!isEditing() || m_q->isEmpty() || !RightsCheck::check(Rights::Tree::JCSJ, right(18, 11), true, this))
        return false;
    try {
        m_q->remove();
        ++m_deleted;
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
    return true;
}

bool QuotationPage::save()
{
    if (!isEditing())
        return false;
    PendingInput::commit(this);
    try {
        // When either step returns false, or throws, the page stays in edit mode with every
        // pending row and no log line is written.
        if (!m_q->checkBrowseMode() || !m_q->applyUpdates())
            return false;
    } catch (const DataSetError &e) {
        // Nothing was written: the page stays in edit mode with every pending row.
        MessageService::error(this, e.message());
        return false;
    }
    const QString code = m_hooks.masterCode();
    // One add line is written however many rows were added; the delete line carries the count,
    // e.g. 3 deletions end in " 删除3条".
    if (m_added)
        OperationLog::write(OperationLog::kAdd,
                            QStringLiteral("报价 ") + recordWord() + QStringLiteral("编号：") + code);
    if (m_deleted > 0)
        OperationLog::write(OperationLog::kDelete, QStringLiteral("报价 ") + recordWord() + QStringLiteral("编号：")
                                                       + code + QStringLiteral(" 删除%1条").arg(m_deleted));
    // The data set already holds the applied rows, so no reload follows.
    setEditing(false);
    return true;
}

void QuotationPage::cancelEdit()
{
    if (!isEditing())
        return;
    // cancel drops a row being edited, cancelUpdates drops the cached changes, and the mode must
    // be browse before load, which otherwise returns at once.
    m_q->cancel();
    m_q->cancelUpdates();
    setEditing(false);
    load();
}

bool QuotationPage::removeAll()
{
    // The SQL delete below bypasses the cache, so it is allowed only while browsing, when nothing
    // is pending.
    if (isEditing() || !RightsCheck::check(Rights::Tree::JCSJ, right(18, 11), true, this))
        return false;
    if (m_hooks.masterEmpty()) {
        MessageService::information(this,
                                    QStringLiteral("当前没有") + recordWord() + QStringLiteral("记录，操作无效！"));
        return false;
    }
    const QString code = m_hooks.masterCode();
    const QString other = m_side == Side::Customer ? QStringLiteral("产品") : QStringLiteral("客户");
    // The question names the master code and the other side, e.g. on the customer page it asks
    // about all 产品 quotations of that customer code.
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除") + recordWord() + QStringLiteral("编号“")
                                                 + code + QStringLiteral("”的所有") + other
                                                 + QStringLiteral("报价吗？")))
        return false;
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Delete From tQuotation Where ") + m_key + QStringLiteral(" = ?"));
    q.addBindValue(code);
    // On failure nothing is logged and the page is not reloaded.
    if (!q.exec()) {
        MessageService::error(this, Database::describeError(q.lastError()));
        return false;
    }
    OperationLog::write(OperationLog::kDelete,
                        QStringLiteral("全部报价 ") + recordWord() + QStringLiteral("编号：") + code);
    load();
    return true;
}

bool QuotationPage::closeQuestion()
{
    if (!isEditing())
        return true;
    // Hands CloseQuestion::settle a save callback and a cancel callback and returns its answer;
    // without pending rows the window may close at once.
    return CloseQuestion::settle(
        window(), [this] { return save(); }, [this] { cancelEdit(); });
}
