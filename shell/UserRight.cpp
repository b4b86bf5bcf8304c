#include "shell/UserRight.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/OperationLog.h"
#include "shell/UserRules.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QPointer<TFrmUserRight> g_instance;
constexpr int kPosRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;
const Rights::Tree kTrees[3] = {Rights::Tree::XTWH, Rights::Tree::JCSJ, Rights::Tree::XSGL};
} // namespace

TFrmUserRight::TFrmUserRight(QWidget *owner, const QString &actionCaption)
    : QWidget(owner, Qt::Window), m_actionCaption(actionCaption)
{
    setObjectName(QStringLiteral("FrmUserRight"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    loadModules();
    reloadUsers();
    g_instance = this;
}

TFrmUserRight::~TFrmUserRight() = default;

TFrmUserRight *TFrmUserRight::instance() { return g_instance.data(); }

TFrmUserRight *TFrmUserRight::open(QWidget *owner, const QString &actionCaption)
{
    if (g_instance) {
        g_instance->showNormal();
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    OperationLog::write(OperationLog::kEnter, actionCaption);
    auto *w = new TFrmUserRight(owner, actionCaption);
    w->show();
    return w;
}

TFrmUserRight *TFrmUserRight::openFor(QWidget *userWindow, const QString &code)
{
    TFrmUserRight *w = g_instance;
    if (!w) {
        w = new TFrmUserRight(userWindow);
        w->show();
    }
    w->positionOnUser(code);
    w->showNormal();
    w->raise();
    w->activateWindow();
    return w;
}

void TFrmUserRight::buildUi()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto add = [&](const char *name, const char *caption, const QKeySequence &key) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        bar->addAction(a);
        return a;
    };
    m_actAll = add("Action1", "全选", QKeySequence(Qt::CTRL | Qt::Key_A));
    m_actClear = add("Action2", "清除", QKeySequence(Qt::CTRL | Qt::Key_E));
    m_actSave = add("Action4", "存盘", QKeySequence(Qt::CTRL | Qt::Key_S));
    m_actCancel = add("Action5", "撤销", QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_actRefresh = add("Action6", "刷新", QKeySequence(Qt::Key_F5));
    m_actClose = add("Action9", "关闭", QKeySequence(Qt::Key_Escape));
    connect(m_actAll, &QAction::triggered, this, [this] { checkAll(true); });
    connect(m_actClear, &QAction::triggered, this, [this] { checkAll(false); });
    connect(m_actSave, &QAction::triggered, this, &TFrmUserRight::save);
    connect(m_actCancel, &QAction::triggered, this, &TFrmUserRight::discard);
    connect(m_actRefresh, &QAction::triggered, this, &TFrmUserRight::reloadUsers);
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();
    const char *navNames[] = {"首条", "上条", "下条", "末条"};
    const char *navObjects[] = {"First", "Prior", "Next", "Last"};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = add(navObjects[i], navNames[i], QKeySequence(Qt::Key_F1 + i));
        m_nav[i]->setToolTip(QStringLiteral("快捷键(F%1)").arg(i + 1));
        connect(m_nav[i], &QAction::triggered, this, [this, i] { moveUser(i); });
    }

    m_users = new QTableWidget(0, 2, this);
    m_users->setObjectName(QStringLiteral("DBGridEh1"));
    m_users->setHorizontalHeaderLabels({QStringLiteral("用户编号"), QStringLiteral("用户名称")});
    m_users->setColumnWidth(0, 60);
    m_users->setColumnWidth(1, 100);
    m_modules = new QTableWidget(0, 1, this);
    m_modules->setObjectName(QStringLiteral("DBGridEh2"));
    m_modules->setHorizontalHeaderLabels({QStringLiteral("主模块名称")});
    m_modules->setColumnWidth(0, 150);
    for (QTableWidget *grid : {m_users, m_modules}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
    }
    connect(m_users, &QTableWidget::currentCellChanged, this, [this](int row, int, int old, int) {
        if (row != old && !m_painting) {
            loadCurrentUser();
            updateNavigation();
        }
    });
    connect(m_modules, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0)
            m_pages->setCurrentIndex(qBound(0, m_modules->item(row, 0)->data(kIdRole).toInt() - 1, 2));
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->tabBar()->hide(); // the module list chooses the page
    for (int m = 0; m < 3; ++m) {
        auto *tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("RzCheckTree%1").arg(m + 1));
        tree->setHeaderHidden(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        QList<QTreeWidgetItem *> byPos;
        for (const Rights::Node &n : Rights::nodes(kTrees[m])) {
            auto *item = n.parent == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(byPos.at(n.parent - 1));
            item->setText(0, n.name);
            item->setData(0, kPosRole, n.pos);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            byPos.append(item);
        }
        tree->expandAll();
        tree->setCurrentItem(tree->topLevelItem(0));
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
    setModified(false);
}

void TFrmUserRight::loadModules()
{
    QList<std::pair<int, QString>> modules;
    QSqlDatabase db = Database::con1();
    if (Database::attachReportDb(db)) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("Select ID, Name From report.Modules Order By ID")))
            while (q.next())
                modules.append({q.value(0).toInt(), q.value(1).toString()});
    }
    if (modules.isEmpty()) // the three modules are fixed; their trees know their names
        for (int m = 0; m < 3; ++m)
            modules.append({m + 1, Rights::nodes(kTrees[m]).first().name});
    m_modules->setRowCount(int(modules.size()));
    for (int r = 0; r < modules.size(); ++r) {
        auto *item = new QTableWidgetItem(modules.at(r).second);
        item->setData(kIdRole, modules.at(r).first);
        m_modules->setItem(r, 0, item);
    }
    m_modules->setCurrentCell(0, 0);
}

void TFrmUserRight::reloadUsers()
{
    if (m_modified)
        return;
    const qint64 keep = currentUserId();
    m_painting = true;
    m_users->clearContents();
    m_users->setRowCount(0);
    QSqlQuery q(Database::con1());
    if (!q.exec(QStringLiteral("Select A_ID, A_Code, A_Name From Employee Where A_Lock = 0 Order By A_ID")))
        MessageService::error(this, q.lastError().text());
    int row = 0, keepRow = 0;
    while (q.next()) {
        m_users->insertRow(row);
        auto *code = new QTableWidgetItem(q.value(1).toString());
        code->setData(kIdRole, q.value(0).toLongLong());
        m_users->setItem(row, 0, code);
        m_users->setItem(row, 1, new QTableWidgetItem(q.value(2).toString()));
        if (q.value(0).toLongLong() == keep)
            keepRow = row;
        ++row;
    }
    if (row > 0)
        m_users->setCurrentCell(keepRow, 0);
    m_painting = false;
    loadCurrentUser();
    updateNavigation();
}

qint64 TFrmUserRight::currentUserId() const
{
    const int r = m_users->currentRow();
    return r >= 0 && m_users->item(r, 0) ? m_users->item(r, 0)->data(kIdRole).toLongLong() : 0;
}

QString TFrmUserRight::currentUserCode() const
{
    const int r = m_users->currentRow();
    return r >= 0 && m_users->item(r, 0) ? m_users->item(r, 0)->text() : QString();
}

int TFrmUserRight::currentModule() const { return m_pages->currentIndex(); }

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
    QStringList strings(3);
    if (const qint64 id = currentUserId()) {
        QSqlQuery q(Database::con1());
        q.prepare(QStringLiteral("Select A_XTWH, A_JCSJ, A_XSGL From Employee Where A_ID = ?"));
        q.addBindValue(id);
        if (!q.exec())
            MessageService::error(this, q.lastError().text());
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
    const bool was = m_painting;
    m_painting = true;
    QTreeWidgetItemIterator it(m_trees.at(module));
    for (; *it; ++it)
        (*it)->setCheckState(0, m_states[module].state((*it)->data(0, kPosRole).toInt()));
    m_painting = was;
}

void TFrmUserRight::onItemChanged(QTreeWidgetItem *item)
{
    if (m_painting)
        return;
    int module = 0;
    while (module < 3 && m_trees[module] != item->treeWidget())
        ++module;
    if (module == 3)
        return;
    const int pos = item->data(0, kPosRole).toInt();
    m_trees[module]->setCurrentItem(item);
    m_states[module].setChecked(pos, item->checkState(0) == Qt::Checked);
    showState(module);
    setModified(true);
}

void TFrmUserRight::checkAll(bool checked)
{
    const int m = currentModule();
    m_states[m].setAll(checked);
    showState(m);
    setModified(true);
}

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
    const int rows = m_users->rowCount();
    const int cur = m_users->currentRow();
    const bool free = !m_modified && rows > 0;
    m_nav[0]->setEnabled(free && cur > 0);
    m_nav[1]->setEnabled(free && cur > 0);
    m_nav[2]->setEnabled(free && cur < rows - 1);
    m_nav[3]->setEnabled(free && cur < rows - 1);
}

void TFrmUserRight::moveUser(int how)
{
    const int rows = m_users->rowCount();
    if (m_modified || rows == 0)
        return;
    const int cur = m_users->currentRow();
    const int target = how == 0 ? 0 : how == 1 ? qMax(0, cur - 1) : how == 2 ? qMin(rows - 1, cur + 1) : rows - 1;
    m_users->setCurrentCell(target, 0);
}

bool TFrmUserRight::positionOnUser(const QString &code)
{
    if (m_modified) {
        MessageService::information(this, kSaveBeforeUser, UserRules::kCaption);
        return false;
    }
    for (int r = 0; r < m_users->rowCount(); ++r)
        if (UserRules::sameCode(m_users->item(r, 0)->text(), code)) {
            m_users->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool TFrmUserRight::selectModule(int index)
{
    if (m_modified) {
        MessageService::information(this, kSaveBeforeModule, UserRules::kCaption);
        return false;
    }
    if (index < 0 || index >= m_modules->rowCount())
        return false;
    m_modules->setCurrentCell(index, 0);
    return true;
}

bool TFrmUserRight::save()
{
    const qint64 id = currentUserId();
    if (!id)
        return false;
    QSqlQuery q(Database::con1());
    // One statement, so the three strings are stored together or not at all.
    q.prepare(QStringLiteral("Update Employee Set A_XTWH = ?, A_JCSJ = ?, A_XSGL = ? Where A_ID = ?"));
    for (const RightsTreeState &s : m_states)
        q.addBindValue(s.save());
    q.addBindValue(id);
    if (!q.exec()) {
        MessageService::error(this, q.lastError().text());
        return false;
    }
    if (q.numRowsAffected() != 1) {
        MessageService::error(this, kUserGone);
        return false;
    }
    setModified(false);
    return true;
}

bool TFrmUserRight::discard()
{
    if (!m_modified || !MessageService::askYesNo(this, kAskDiscard, UserRules::kCaption))
        return false;
    loadCurrentUser();
    setModified(false);
    return true;
}

bool TFrmUserRight::eventFilter(QObject *watched, QEvent *event)
{
    if (m_modified) {
        const bool users = watched == m_users || watched == m_users->viewport();
        const bool modules = watched == m_modules || watched == m_modules->viewport();
        if (users || modules) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                    MessageService::information(this, users ? kSaveBeforeUser : kSaveBeforeModule,
                                                UserRules::kCaption);
                return true;
            }
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
                return true; // no switching from the keyboard either
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmUserRight::closeEvent(QCloseEvent *event)
{
    if (m_modified) {
        const auto answer = MessageService::instance().show(this, MessageService::Icon::Question, UserRules::kCaption,
                                                            UserRules::kAskSaveOnClose,
                                                            MessageService::Buttons::YesNoCancel);
        if (answer == MessageService::Answer::Cancel || (answer == MessageService::Answer::Yes && !save())) {
            event->ignore();
            return;
        }
        m_modified = false;
    }
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    event->accept();
}
