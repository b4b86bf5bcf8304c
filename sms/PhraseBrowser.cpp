/*
 * Builds the phrase browser: a tree with one root and a child node per type beside a read-only
 * grid over tSMSPhrase, plus a search field. Each change of current node reopens the data set
 * through reload, which filters by the node's type or lists everything for the root, then emits
 * nodeSelected; search reopens it by text over all types instead. loadTypes and selectType end in
 * a direct reload when the target node is already current, since setCurrentItem would then raise
 * no signal. The current* accessors read the data set's current row and fall back to -1 or empty.
 */
#include "sms/PhraseBrowser.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WidthLimit.h"
#include "sms/PhraseStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

namespace {
// A phrase is a memo without a set width; a search of a few messages' length finds every phrase a firm
// keeps, and a pasted page never reaches the database.
constexpr int kSearchWidth = 500;
} // namespace

PhraseBrowser::PhraseBrowser(QWidget *parent) : QWidget(parent)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(165);
    // The root never gets the editable flag, so only type nodes can be renamed.
    m_root = new QTreeWidgetItem(m_tree, {kRootText});
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    // The root stays open.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (item == m_root)
            m_tree->expandItem(m_root);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // A null current, as while the tree is being emptied, leaves the list as it is.
        if (!current)
            return;
        reload();
        emit nodeSelected();
    });

    m_phrases = new DataSet(Database::kCon1, this);
    m_phrases->setObjectName(QStringLiteral("BaseSMS"));
    m_model = new DataSetModel(m_phrases, this);
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    m_grid->setAlternatingRowColors(true);
    DBGridColumn phrase = DBGridColumn::make(QStringLiteral("fName"), QStringLiteral("短信内容"), 542);
    phrase.maxDisplayBytes = 500; // a long phrase would make every row of the grid tall and slow
    m_grid->setColumns({phrase, DBGridColumn::make(QStringLiteral("fUserName"), QStringLiteral("创建者"), 70, false),
                        DBGridColumn::make(QStringLiteral("fDate"), QStringLiteral("创建日期"), 100, false),
                        DBGridColumn::make(QStringLiteral("fType"), QStringLiteral("类型"), 70, false)});

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索栏"));
    m_search->setClearButtonEnabled(true);
    limitTextWidth(m_search, kSearchWidth);
    // textEdited fires only on user input, not on setText from code, so setting the field
    // programmatically doesn't reopen the list.
    connect(m_search, &QLineEdit::textEdited, this, &PhraseBrowser::search);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addWidget(m_grid, 1);
}

void PhraseBrowser::loadTypes()
{
    // takeChildren detaches the old type nodes and qDeleteAll frees them; the root itself stays.
    qDeleteAll(m_root->takeChildren());
    QString error;
    const QStringList types = PhraseStore::types(&error);
    // On a failed read types returns an empty list, so the tree keeps just the root, which lists
    // every phrase.
    if (!error.isEmpty())
        MessageService::error(this, error);
    for (const QString &t : types)
        addTypeNode(t);
    m_tree->expandAll();
    // setCurrentItem on the item already current raises no currentItemChanged, so the list is
    // reloaded directly in that case.
    if (m_tree->currentItem() == m_root)
        reload();
    else
        m_tree->setCurrentItem(m_root);
}

QTreeWidgetItem *PhraseBrowser::addTypeNode(const QString &type)
{
    auto *node = new QTreeWidgetItem(m_root, {type});
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The editable flag is what lets the tree's edit triggers rename a type in place.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QString PhraseBrowser::selectedType() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // A null current is treated like the root.
    return item && item != m_root ? item->text(0) : QString();
}

QTreeWidgetItem *PhraseBrowser::typeNode(const QString &type) const
{
    // Exact, case-sensitive match on the node text; the first of any duplicates is returned.
    for (int i = 0; i < m_root->childCount(); ++i)
        if (m_root->child(i)->text(0) == type)
            return m_root->child(i);
    return nullptr;
}

void PhraseBrowser::selectType(const QString &type)
{
    QTreeWidgetItem *node = typeNode(type);
    // A type with no node falls back to the root, listing every phrase.
    if (!node)
        node = m_root;
    m_tree->expandItem(m_root);
    if (m_tree->currentItem() == node)
        reload();
    else
        m_tree->setCurrentItem(node);
}

void PhraseBrowser::open(const QString &where, const QVariantList &binds)
{
    try {
        // `where` is appended as SQL text while its values go separately as binds; rows come in
        // fID order.
        m_phrases->open(QStringLiteral("Select * From tSMSPhrase") + where + QStringLiteral(" Order By fID"), binds);
    } catch (const DataSetError &e) {
        // A failed open is reported here instead of reaching the caller.
        MessageService::error(this, e.message());
    }
}

void PhraseBrowser::reload()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (item && item != m_root)
        open(QStringLiteral(" Where fType = ?"), {item->text(0)});
    else
        open(QString(), {});
}

void PhraseBrowser::search(const QString &text)
{
    // Only fName is searched, across every type, and the tree selection is left as it is.
    open(QStringLiteral(" Where ") + Sql::likeContains(QStringLiteral("fName")), {Sql::containsPattern(text)});
}

qint64 PhraseBrowser::currentId() const
{
    // -1 stands for no row, with the data set closed or empty; editPhrase relies on it.
    return m_phrases->isActive() && !m_phrases->isEmpty() ? m_phrases->value(QStringLiteral("fID")).toLongLong() : -1;
}

QString PhraseBrowser::currentText() const
{
    return m_phrases->isActive() && !m_phrases->isEmpty() ? m_phrases->value(QStringLiteral("fName")).toString()
                                                          : QString();
}

QString PhraseBrowser::currentType() const
{
    return m_phrases->isActive() && !m_phrases->isEmpty() ? m_phrases->value(QStringLiteral("fType")).toString()
                                                          : QString();
}
