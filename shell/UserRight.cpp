/*
 * Edits the three rights strings of an Employee row as three check trees, one per main module.
 * Moving in the user list loads that user's strings into three RightsTreeState objects, which are
 * then painted onto the trees. A click on a check box goes into the state, the whole tree is
 * repainted from the state, and the window becomes modified. While modified, save and undo are
 * enabled and refresh and navigation are disabled. An event filter also swallows clicks, keys and
 * the wheel on both lists, so neither the user nor the module can change. Saving writes all three
 * strings in one update.
 */
#include "shell/UserRight.h"
#include "shell/WindowOpener.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/OperationLog.h"
#include "shell/RecordToolBar.h"
#include "shell/UserRules.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The item data role holding a node's 1-based position in its tree; showState, onItemChanged and
// item() find nodes by it.
constexpr int kPosRole = Qt::UserRole + 1;
// This order fixes the module index 0, 1, 2 used for m_trees, for m_states (initialised in the
// same order in the header), for the pages and for module IDs 1 to 3.
const Rights::Tree kTrees[3] = {Rights::Tree::XTWH, Rights::Tree::JCSJ, Rights::Tree::XSGL};
} // namespace

// The order matters: buildUi creates the data sets and actions that loadModules and reloadUsers
// use, and reloadUsers then loads the first user's rights.
TFrmUserRight::TFrmUserRight(QWidget *owner, const QString &actionCaption)
    : QWidget(owner, Qt::Window)
    , m_actionCaption(actionCaption)
{
    setObjectName(QStringLiteral("FrmUserRight"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    loadModules();
    reloadUsers();
}

TFrmUserRight::~TFrmUserRight() = default;

void TFrmUserRight::buildUi()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Caption and picture on every button, the pictures those of the other record windows' bars.
    const ActionTable::Entry defs[] = {
        {"Action1", "全选", "Ctrl+A", nullptr, "SelectAll"}, {"Action2", "清除", "Ctrl+E", nullptr, "Clear"},
        {"Action4", "存盘", "Ctrl+S", nullptr, "Save"},      {"Action5", "撤销", "Ctrl+Z", nullptr, "Cancel"},
        {"Action6", "刷新", "F5", nullptr, "Refresh"},       {"Action9", "关闭", "Esc", nullptr, "Close"}};
    // The indexes below assume the returned list follows the order of defs.
    const QList<QAction *> made = ActionTable::make(this, defs, bar);
    for (qsizetype i = 0; i < made.size(); ++i)
        made[i]->setIcon(RecordToolBar::image(QString::fromLatin1(defs[i].image)));
    m_actAll = made.at(0);
    m_actClear = made.at(1);
    m_actSave = made.at(2);
    m_actCancel = made.at(3);
    m_actRefresh = made.at(4);
    m_actClose = made.at(5);
    connect(m_actAll, &QAction::triggered, this, [this] { checkAll(true); });
    connect(m_actClear, &QAction::triggered, this, [this] { checkAll(false); });
    connect(m_actSave, &QAction::triggered, this, &TFrmUserRight::save);
    connect(m_actCancel, &QAction::triggered, this, &TFrmUserRight::discard);
    connect(m_actRefresh, &QAction::triggered, this, &TFrmUserRight::reloadUsers);
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();
    const ActionTable::Entry moves[] = {{"First", "首条", "F1", "快捷键(F1)"},
                                        {"Prior", "上条", "F2", "快捷键(F2)"},
                                        {"Next", "下条", "F3", "快捷键(F3)"},
                                        {"Last", "末条", "F4", "快捷键(F4)"}};
    const QList<QAction *> moveActions = ActionTable::make(this, moves, bar);
    // Index i goes to moveUser as its `how`: 0 first, 1 prior, 2 next, 3 last.
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = moveActions.at(i);
        m_nav[i]->setIcon(RecordToolBar::image(QString::fromLatin1(moves[i].name)));
        connect(m_nav[i], &QAction::triggered, this, [this, i] { moveUser(i); });
    }

    m_qryUsers = new DataSet(Database::kCon1, this);
    m_qryUsers->setObjectName(QStringLiteral("Qry_UserRight"));
    // Skipped while reloadUsers reopens and relocates the list, so the rights are loaded once,
    // after the list has settled, and not for every row passed on the way.
    m_qryUsers->setAfterScroll([this] {
        if (m_loadingUsers)
            return;
        loadCurrentUser();
        updateNavigation();
    });
    m_qryModules = new DataSet(Database::kCon1, this);
    m_qryModules->setObjectName(QStringLiteral("Qry_Modules"));
    // Module IDs 1 to 3 map to pages 0 to 2, clamped into that range: ID 2 gives 2 - 1 = 1, the
    // second page, and ID 7 gives page 2.
    m_qryModules->setAfterScroll([this] {
        if (m_qryModules->currentRow() >= 0)
            m_pages->setCurrentIndex(qBound(0, int(m_qryModules->asInt(QStringLiteral("ID"))) - 1, 2));
    });

    // Both the grid and its viewport get the filter because mouse events reach the viewport and
    // key events reach the grid.
    auto makeGrid = [this](const char *name, DataSet *ds, const QList<DBGridColumn> &columns) {
        auto *grid = ReadOnlyGrid::make(this, QString::fromLatin1(name), ds);
        grid->setColumns(columns);
        // While rights are unsaved, clicks and keys on the lists are caught (see eventFilter).
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
        return grid;
    };
    m_users = makeGrid("DBGridEh1", m_qryUsers,
                       {DBGridColumn::make(QStringLiteral("A_Code"), QStringLiteral("用户编号"), 60),
                        DBGridColumn::make(QStringLiteral("A_Name"), QStringLiteral("用户名称"), 100)});
    m_modules = makeGrid("DBGridEh2", m_qryModules,
                         {DBGridColumn::make(QStringLiteral("Name"), QStringLiteral("主模块名称"), 150)});

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->tabBar()->hide(); // the module list chooses the page
    for (int m = 0; m < 3; ++m) {
        auto *tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("RzCheckTree%1").arg(m + 1));
        tree->setHeaderHidden(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        QList<QTreeWidgetItem *> byPos;
        // Nodes must come after their parent: n.parent is the 1-based index of an earlier node in
        // byPos, or 0 for the root. A node with parent 1 hangs under the first node created, and
        // byPos.at requires the parent to exist already.
        for (const Rights::Node &n : Rights::nodes(kTrees[m])) {
            auto *item = n.parent == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(byPos.at(n.parent - 1));
            item->setText(0, n.name);
            item->setData(0, kPosRole, n.pos);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Only a starting value; loadCurrentUser paints the real states.
            item->setCheckState(0, Qt::Unchecked);
            byPos.append(item);
        }
        tree->expandAll();
        tree->setCurrentItem(tree->topLevelItem(0));
        // itemChanged also fires for programmatic check changes; onItemChanged ignores those
        // through m_painting.
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { onItemChanged(item); });
        connect(tree, &QTreeWidget::itemCollapsed, this, [tree](QTreeWidgetItem *item) {
            if (!item->parent())
                tree->expandItem(item); // the root stays open
        });
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &p) {
            QMenu menu(this);
            menu.addAction(QStringLiteral("全部展开"), tree, [tree] {
                tree->expandAll();
                tree->setCurrentItem(tree->topLevelItem(0));
            });
            menu.addAction(QStringLiteral("全部收缩"), tree, [tree] {
                // Collapsing everything and then reopening the root leaves the first level
                // visible.
                tree->collapseAll();
                tree->expandItem(tree->topLevelItem(0));
            });
            menu.exec(tree->viewport()->mapToGlobal(p));
        });
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(m + 1));
        auto *pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(tree);
        // The tab title is the tree's root name; the tab bar is hidden, but the module list's
        // fallback uses the same names.
        m_pages->addTab(page, Rights::nodes(kTrees[m]).first().name);
        m_trees[m] = tree;
    }

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->addWidget(new QLabel(kHint, status));
    status->setSizeGripEnabled(false);

    auto *left = new QVBoxLayout;
    left->addWidget(m_users, 3);
    left->addWidget(m_modules, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(m_pages, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(bar);
    main->addLayout(body);
    main->addWidget(status);
    resize(560, 460);
    // Sets the starting action states: save and undo off, refresh on, and navigation off because
    // the user list is not open yet.
    setModified(false);
}

// Reads the module list from report.Modules when the report database can be attached. If attaching
// fails, the query throws, or it returns no rows, a three-row query names the modules after their
// trees' roots instead.
void TFrmUserRight::loadModules()
{
    try {
        QSqlDatabase db = Database::con1();
        if (Database::attachReportDb(db)) {
            m_qryModules->open(QStringLiteral("Select ID, Name From report.Modules Order By ID"));
            if (!m_qryModules->isEmpty())
                return;
        }
    } catch (const DataSetError &) {
        // The three modules are fixed: their trees know their names.
    }
    try {
        QVariantList names;
        for (Rights::Tree t : kTrees)
            names.append(Rights::nodes(t).first().name);
        // The three names are bound in kTrees order, so IDs 1 to 3 line up with the tree indexes.
        m_qryModules->open(QStringLiteral("Select 1 As ID, ? As Name Union All Select 2, ? Union All Select 3, ?"),
                           names);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

// Does nothing while modified, because it is public and also reachable from the refresh action.
// Only employees with A_Lock = 0 are listed. The current user is found again by A_ID after
// reopening; when it is gone, the list stays wherever open left it.
void TFrmUserRight::reloadUsers()
{
    if (m_modified)
        return;
    // 0 on the first call, before the list is open, or when the list is empty; then no relocation
    // is tried.
    const qint64 keep = currentUserId();
    m_loadingUsers = true;
    try {
        m_qryUsers->open(QStringLiteral("Select A_ID, A_Code, A_Name From Employee Where A_Lock = 0 Order By A_ID"));
        if (keep)
            m_qryUsers->locate(QStringLiteral("A_ID"), keep);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
    // Reset after an error too, since the catch above returns normally; the rights are then loaded
    // once for wherever the list ended up.
    m_loadingUsers = false;
    loadCurrentUser();
    updateNavigation();
}

// 0 stands for "no current user"; save, reloadUsers and closeEvent all test for it.
qint64 TFrmUserRight::currentUserId() const
{
    return m_qryUsers->isActive() && m_qryUsers->currentRow() >= 0 ? m_qryUsers->asInt(QStringLiteral("A_ID")) : 0;
}

QString TFrmUserRight::currentUserCode() const
{
    return m_qryUsers->isActive() && m_qryUsers->currentRow() >= 0 ? m_qryUsers->asString(QStringLiteral("A_Code"))
                                                                   : QString();
}

int TFrmUserRight::currentModule() const { return m_pages->currentIndex(); }

// A linear walk over every item of the tree; it returns nullptr when no node has that position.
QTreeWidgetItem *TFrmUserRight::item(int module, int pos) const
{
    QTreeWidgetItemIterator it(m_trees.at(module));
    for (; *it; ++it)
        if ((*it)->data(0, kPosRole).toInt() == pos)
            return *it;
    return nullptr;
}

void TFrmUserRight::loadCurrentUser()
{
    // Three empty strings; they stay empty when there is no current user, the query fails, or the
    // row no longer exists, and they are loaded as such.
    QStringList strings(3);
    if (const qint64 id = currentUserId()) {
        QSqlQuery q(Database::con1());
        q.prepare(QStringLiteral("Select A_XTWH, A_JCSJ, A_XSGL From Employee Where A_ID = ?"));
        q.addBindValue(id);
        if (!q.exec())
            MessageService::error(this, Database::describeError(q.lastError()));
        else if (q.next())
            strings = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    // Every node is set from the string, so nothing of the user shown before stays behind.
    for (int m = 0; m < 3; ++m) {
        m_states[m].load(strings.at(m));
        showState(m);
    }
}

void TFrmUserRight::showState(int module)
{
    // The flag is saved and restored rather than simply cleared, so a repaint reached while one is
    // already running does not end the guard early.
    const bool was = m_painting;
    m_painting = true;
    QTreeWidgetItemIterator it(m_trees.at(module));
    for (; *it; ++it)
        (*it)->setCheckState(0, m_states[module].state((*it)->data(0, kPosRole).toInt()));
    m_painting = was;
}

// Handles a click on a check box. The state decides the result, and the whole tree is repainted
// from it, so any other node whose state changed shows it too.
void TFrmUserRight::onItemChanged(QTreeWidgetItem *item)
{
    if (m_painting)
        return;
    int module = 0;
    // module stays 3 for an item from none of the three trees, and that item is ignored.
    while (module < 3 && m_trees[module] != item->treeWidget())
        ++module;
    if (module == 3)
        return;
    const int pos = item->data(0, kPosRole).toInt();
    m_trees[module]->setCurrentItem(item);
    // Only Qt::Checked counts as set, so any other state reaching here is stored as cleared.
    m_states[module].setChecked(pos, item->checkState(0) == Qt::Checked);
    showState(module);
    setModified(true);
}

// Works on the page shown, and marks the window modified even when every node already had that
// value.
void TFrmUserRight::checkAll(bool checked)
{
    const int m = currentModule();
    m_states[m].setAll(checked);
    showState(m);
    setModified(true);
}

// The one place that sets save, undo and refresh, so they always match m_modified.
void TFrmUserRight::setModified(bool modified)
{
    m_modified = modified;
    m_actSave->setEnabled(modified);
    m_actCancel->setEnabled(modified);
    m_actRefresh->setEnabled(!modified);
    updateNavigation();
}

void TFrmUserRight::updateNavigation()
{
    // With no list open, 0 rows and row -1 are passed.
    const int rows = m_qryUsers->isActive() ? m_qryUsers->recordCount() : 0;
    const int cur = m_qryUsers->isActive() ? m_qryUsers->currentRow() : -1;
    // The record windows' rule; unsaved rights hold the user list where it is.
    const RecordToolBar::Navigation n = RecordToolBar::navigation(!m_modified, rows, cur);
    const bool on[] = {n.first, n.prior, n.next, n.last};
    for (int i = 0; i < 4; ++i)
        m_nav[i]->setEnabled(on[i]);
}

// Checks again for modified because it is public, not only reached from the disabled actions.
void TFrmUserRight::moveUser(int how)
{
    if (m_modified || !m_qryUsers->isActive() || m_qryUsers->isEmpty())
        return;
    RecordToolBar::walk(m_qryUsers, how);
}

// Returns false when modified, when the list is not open, or when no code matches.
bool TFrmUserRight::positionOnUser(const QString &code)
{
    if (m_modified) {
        MessageService::information(this, kSaveBeforeUser, UserRules::kCaption);
        return false;
    }
    // Codes compare without regard to case, as the database compares them.
    return m_qryUsers->isActive() && m_qryUsers->locate(QStringLiteral("A_Code"), code, DataSet::CaseInsensitive);
}

bool TFrmUserRight::selectModule(int index)
{
    if (m_modified) {
        MessageService::information(this, kSaveBeforeModule, UserRules::kCaption);
        return false;
    }
    // The module list's afterScroll switches the page, so the tree shown follows the row chosen
    // here.
    return m_qryModules->isActive() && m_qryModules->setCurrentRow(index);
}

// Returns false, leaving the window modified, when there is no current user or the update fails.
bool TFrmUserRight::save()
{
    const qint64 id = currentUserId();
    if (!id)
        return false;
    QSqlQuery q(Database::con1());
    // One statement, so the three strings are stored together or not at all.
    q.prepare(QStringLiteral("Update Employee Set A_XTWH = ?, A_JCSJ = ?, A_XSGL = ? Where A_ID = ?"));
    // The three strings are bound in module order, matching the A_XTWH, A_JCSJ, A_XSGL order of
    // the columns.
    for (const RightsTreeState &s : m_states)
        q.addBindValue(s.save());
    q.addBindValue(id);
    if (!q.exec()) {
        MessageService::error(this, Database::describeError(q.lastError()));
        return false;
    }
    // No matching row means the user was removed in the meantime. The window stays modified, so
    // the changes remain on screen.
    if (q.numRowsAffected() != 1) {
        MessageService::error(this, kUserGone);
        return false;
    }
    setModified(false);
    return true;
}

// Returns false when nothing is modified or the user declines. Otherwise the stored strings are
// read again from the database.
bool TFrmUserRight::discard()
{
    if (!m_modified || !MessageService::askBeforeLoss(this, kAskDiscard, UserRules::kCaption))
        return false;
    loadCurrentUser();
    setModified(false);
    return true;
}

// Only while modified: presses and double clicks on either list are swallowed, with a message for
// the left button. Keys and the wheel are swallowed silently. Every other event passes on.
bool TFrmUserRight::eventFilter(QObject *watched, QEvent *event)
{
    if (m_modified) {
        const bool users = watched == m_users || watched == m_users->viewport();
        const bool modules = watched == m_modules || watched == m_modules->viewport();
        if (users || modules) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                    MessageService::information(this, users ? kSaveBeforeUser : kSaveBeforeModule, UserRules::kCaption);
                // Right and middle presses are eaten too, just without the message.
                return true;
            }
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
                return true; // no switching from the keyboard either
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmUserRight::showEvent(QShowEvent *event)
{
    // Opens centred on the window that owns it (the main window or the user window); a plain window is
    // placed by no one else.
    if (!m_placed && !event->spontaneous()) {
        // Set before centring, so a later non-spontaneous show, such as showing it again after a
        // hide, leaves the window where it is. Spontaneous shows from the window system never
        // centre it.
        m_placed = true;
        WindowPlacement::centre(this);
    }
    QWidget::showEvent(event);
}

void TFrmUserRight::closeEvent(QCloseEvent *event)
{
    if (m_modified) {
        const auto answer =
            MessageService::instance().show(this, MessageService::Icon::Question, UserRules::kCaption,
                                            UserRules::kAskSaveOnClose, MessageService::Buttons::YesNoCancel);
        // With no user listed there is nothing to store: "Yes" closes like "No" instead of keeping the
        // window open for good.
        if (answer == MessageService::Answer::Cancel
            || (answer == MessageService::Answer::Yes && currentUserId() && !save())) {
            // The window stays open with its changes; the exit row is not written.
            event->ignore();
            return;
        }
        m_modified = false;
    }
    // Written only when the close goes through, since both refusals return above.
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    event->accept();
}
