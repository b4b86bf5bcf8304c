/*
 * Keeps an ascending list of the records whose first text matches the typed text, and hands it to
 * a completer's list only as far as the list has scrolled. refresh() starts again from record 0
 * with one batch, and fetchMore() and showExact() search on through LookupRows::containing from
 * m_searchedUpTo, inserting new rows after the shown ones. While deferred, refresh() only empties
 * the list and marks it stale, and catchUp() redoes the search once deferring has ended.
 * LookupCompleter feeds each typed prefix in through splitPath, and Quietly defers a box's matches
 * for its own lifetime when the box has neither the focus nor an open popup.
 */
#include "platform/widgets/LookupMatches.h"

#include "platform/widgets/LookupRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <algorithm>

namespace {
// Rows handed to the list at a time: a few pages of a drop-down. Each batch the list takes has the
// completer look through every row shown again, so a small one keeps each key cheap.
constexpr int kBatch = 64;
} // namespace

LookupMatches::LookupMatches(LookupRows *records, QObject *parent) : QAbstractProxyModel(parent), m_source(records)
{
    // The base class keeps its own source for its default forwarding, while m_source keeps the
    // LookupRows type whose containing() and firstText() this model needs.
    QAbstractProxyModel::setSourceModel(records);
    if (records) {
        // Any change of the records may change what matches.
        connect(records, &QAbstractItemModel::modelReset, this, &LookupMatches::refresh);
        connect(records, &QAbstractItemModel::layoutChanged, this, &LookupMatches::refresh);
        connect(records, &QAbstractItemModel::rowsInserted, this, &LookupMatches::refresh);
        connect(records, &QAbstractItemModel::rowsRemoved, this, &LookupMatches::refresh);
        connect(records, &QAbstractItemModel::dataChanged, this, &LookupMatches::refresh);
    }
    // The empty text matches every record, so a completer on this model has its first 64 rows
    // before anything is typed.
    refresh();
}

void LookupMatches::setText(const QString &text)
{
    // A stale list is searched again even for the same text, because its matches were emptied
    // while deferred.
    if (text == m_text && !m_stale)
        return;
    m_text = text;
    refresh();
}

void LookupMatches::refresh()
{
    // While deferred, the matches are emptied only once: m_stale marks that a search is owed, and
    // later changes need no further reset.
    if (m_deferred) {
        if (!m_stale) {
            beginResetModel();
            m_records.clear();
            m_searchedUpTo = 0;
            m_shown = 0;
            m_stale = true;
            endResetModel();
        }
        return;
    }
    m_stale = false;
    // A reset is needed because the new matches need not share any row with the old ones, and only
    // one batch is searched, so a key costs one batch whatever the record count.
    beginResetModel();
    m_records.clear();
    m_searchedUpTo = 0;
    findUpTo(kBatch);
    m_shown = int(m_records.size());
    endResetModel();
}

// Stale matches are not searched on: they are found again from the start when looked at.
bool LookupMatches::searchedAll() const { return m_stale || !m_source || m_searchedUpTo >= m_source->rowCount(); }

void LookupMatches::findUpTo(int rows)
{
    // Nothing is searched when enough rows are found already or nothing is left; searchedAll()
    // also stops a stale list.
    if (m_records.size() >= rows || searchedAll())
        return;
    int next = m_searchedUpTo;
    // containing() sets next to the first record it did not search, so the next call resumes
    // there; with rows 128 and 64 found, it asks for at most 64 more.
    m_records += m_source->containing(m_text, m_searchedUpTo, rows - int(m_records.size()), &next);
    m_searchedUpTo = next;
}

void LookupMatches::catchUp()
{
    // A list that is still deferred stays empty until deferring ends.
    if (m_stale && !m_deferred)
        refresh();
}

int LookupMatches::showExact(const QString &text)
{
    catchUp();
    // Walks the matches in order and finds another batch each time the walk reaches the end of
    // those found; the loop ends when a batch adds nothing.
    for (int i = 0;; ++i) {
        if (i == m_records.size()) {
            findUpTo(i + kBatch);
            if (i == m_records.size())
                break;
        }
        // The comparison ignores case, so "abc" stops at a record "ABC", and that row is then
        // shown so the returned row is one index() accepts.
        if (m_source->firstText(m_records.at(i)).compare(text, Qt::CaseInsensitive) == 0) {
            showUpTo(i + 1);
            return i;
        }
    }
    return -1;
}

void LookupMatches::showUpTo(int rows)
{
    findUpTo(rows);
    // There may be fewer matches than asked for, so rows is cut to those found.
    rows = int(std::min<qsizetype>(rows, m_records.size()));
    if (rows <= m_shown)
        return;
    // The list's own completer asks for more when rows arrive: one batch is enough for one call.
    m_fetching = true;
    beginInsertRows({}, m_shown, rows - 1);
    m_shown = rows;
    endInsertRows();
    m_fetching = false;
}

QModelIndex LookupMatches::index(int row, int column, const QModelIndex &parent) const
{
    // Only shown rows get indexes; rows found but not shown stay hidden until fetched.
    if (parent.isValid() || row < 0 || row >= m_shown || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex LookupMatches::parent(const QModelIndex &) const { return {}; }

int LookupMatches::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_shown; }

int LookupMatches::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QModelIndex LookupMatches::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !m_source || proxyIndex.row() >= m_shown)
        return {};
    return m_source->index(m_records.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex LookupMatches::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source)
        return {};
    const auto shownEnd = m_records.cbegin() + m_shown;
    // m_records ascends because each search resumes after the last record searched, so a binary
    // search over the shown part finds a record; a match not shown yet maps to nothing.
    const auto at = std::lower_bound(m_records.cbegin(), shownEnd, sourceIndex.row());
    if (at == shownEnd || *at != sourceIndex.row())
        return {};
    return index(int(at - m_records.cbegin()), sourceIndex.column());
}

QVariant LookupMatches::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source && orientation == Qt::Horizontal ? m_source->headerData(section, orientation, role) : QVariant();
}

bool LookupMatches::canFetchMore(const QModelIndex &parent) const
{
    // More can come either from found rows not shown yet or from records not searched yet.
    return !parent.isValid() && !m_fetching && (m_shown < m_records.size() || !searchedAll());
}

void LookupMatches::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        showUpTo(m_shown + kBatch);
}

LookupCompleter::LookupCompleter(LookupRows *records, QObject *parent)
    : QCompleter(parent)
    , m_matches(new LookupMatches(records, this))
{
    setModel(m_matches);
}

QStringList LookupCompleter::splitPath(const QString &path) const
{
    // The completer calls this for each prefix before it filters, so the proxy narrows first, and
    // one part means the text is one flat prefix, not a path.
    m_matches->setText(path);
    return {path};
}

bool LookupCompleter::eventFilter(QObject *watched, QEvent *event)
{
    // Before the box handles its focus: keys typed then see the matches of what it shows.
    if (event->type() == QEvent::FocusIn && watched != popup())
        m_matches->catchUp();
    return QCompleter::eventFilter(watched, event);
}

void LookupCompleter::watchFocus(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(this);
}

LookupCompleter::Quietly::Quietly(QWidget *box)
{
    // Only a combo box whose completer is a LookupCompleter is affected.
    auto *combo = qobject_cast<QComboBox *>(box);
    auto *completer = combo ? qobject_cast<LookupCompleter *>(combo->completer()) : nullptr;
    // Matches already deferred are left alone, and m_matches stays null, so only the Quietly that
    // set deferring ends it.
    if (!completer || completer->m_matches->deferred())
        return;
    const QWidget *focus = QApplication::focusWidget();
    const bool focused = focus && (focus == combo || combo->isAncestorOf(focus));
    // A box the user is looking at needs its matches now.
    if (focused || (completer->popup() && completer->popup()->isVisible()))
        return;
    m_matches = completer->m_matches;
    m_matches->setDeferred(true);
}

LookupCompleter::Quietly::~Quietly()
{
    // Ending deferring searches nothing: a stale list waits for catchUp() on focus or for
    // setText().
    if (m_matches)
        m_matches->setDeferred(false);
}
