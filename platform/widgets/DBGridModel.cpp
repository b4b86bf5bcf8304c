/*
 * Sits between a source model and a DBGrid. The column filter keeps only the source fields the
 * grid shows, and the row filter defers to an optional callback. data, headerData, setData and
 * flags use the grid column matched to each model column for titles, check boxes, alignment,
 * truncation, read-only state and row colours. columnMatch builds that match lazily and caches it
 * in m_match. Structural, layout, reset and horizontal-header signals of this proxy clear the
 * cache, and the grid clears it through forgetColumnMatch. Sorting is handed to the data set
 * itself when the source is a DataSetModel.
 */
#include "platform/widgets/DBGridModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/SqlConventions.h"
#include "platform/widgets/DBGrid.h"

#include <QHash>

DBGridModel::DBGridModel(DBGrid *grid) : QSortFilterProxyModel(grid), m_grid(grid)
{
    // Sorting compares edit values, so numbers and dates are not ordered as display text.
    setSortRole(Qt::EditRole);
    setSortLocaleAware(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(false); // a sort is done on title click, not re-run on every edit
    // Connected before anyone else can connect, so the match is forgotten before any other slot asks.
    auto forget = [this] { forgetColumnMatch(); };
    // The cache is cleared both before and after each change, so a match built by a query in
    // between is not kept once the change is done.
    for (auto sig : {&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsAboutToBeRemoved})
        connect(this, sig, this, forget);
    for (auto sig : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(this, sig, this, forget);
    connect(this, &QAbstractItemModel::columnsAboutToBeMoved, this, forget);
    connect(this, &QAbstractItemModel::columnsMoved, this, forget);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
    // A field's name comes from the source's titles.
    connect(this, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            forgetColumnMatch();
    });
}

const DBGridModel::ColumnMatch &DBGridModel::columnMatch() const
{
    // The cached match stays until forgetColumnMatch clears known.
    if (m_match.known)
        return m_match;
    // Each source column's name is read once: a refill matches some forty columns to as many grid columns,
    // and asking column by column (fieldName, proxyColumnOfField) made it thousands of title look-ups.
    const int sourceColumns = sourceModel() ? sourceModel()->columnCount() : 0;
    QStringList names;
    names.reserve(sourceColumns);
    QList<int> accepted;              // the source columns the grid shows, in order (filterAcceptsColumn)
    QHash<QString, int> proxyOfField; // case-folded name: the first column by that name
    // names covers every source column, indexed by source column. accepted.size() at insertion
    // time is that column's model index. With duplicate names the first keeps the key: for "Name"
    // then "NAME", "name" maps to the first.
    for (int c = 0; c < sourceColumns; ++c) {
        names << sourceFieldName(c);
        if (!showsField(names.last()))
            continue;
        const QString key = names.last().toCaseFolded();
        if (!proxyOfField.contains(key))
            proxyOfField.insert(key, int(accepted.size()));
        accepted << c;
    }
    const int columns = columnCount();
    m_match.posOfColumn.fill(-1, columns);
    for (int c = 0; c < columns; ++c) {
        // As fieldName: through the rows, and without rows by the columns the grid shows.
        const QModelIndex src = mapToSource(index(0, c));
        const QString name =
            src.isValid() ? names.value(src.column()) : (c < accepted.size() ? names.at(accepted.at(c)) : QString());
        // columnOf treats a negative position as no grid column.
        m_match.posOfColumn[c] = m_grid->columnIndexOfField(name);
    }
    const int positions = int(m_grid->m_columns.size());
    m_match.columnOfPos.fill(-1, positions);
    for (int pos = 0; pos < positions; ++pos)
        m_match.columnOfPos[pos] = proxyOfField.value(m_grid->m_columns.at(pos).fieldName.toCaseFolded(), -1);
    m_match.known = true;
    return m_match;
}

// Out-of-range positions give -1 through value's default.
int DBGridModel::proxyColumnAtPos(int pos) const { return columnMatch().columnOfPos.value(pos, -1); }

QString DBGridModel::sourceFieldName(int sourceColumn) const
{
    if (!sourceModel())
        return {};
    // A data-set model names its fields in a role of their own (its titles are display labels).
    const QVariant name = sourceModel()->headerData(sourceColumn, Qt::Horizontal, DataSetModel::FieldNameRole);
    // Falls back to the display title when the role yields no string or an empty one, as a plain
    // source model does.
    if (name.typeId() == QMetaType::QString && !name.toString().isEmpty())
        return name.toString();
    return sourceModel()->headerData(sourceColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DBGridModel::sort(int column, Qt::SortOrder order)
{
    // A data set sorts itself, so its own order (navigation, printing, export) is the order shown.
    if (auto *dsm = qobject_cast<DataSetModel *>(sourceModel())) {
        // Goes from model column to field name to data-set column. An unknown name does nothing,
        // and nothing is sorted.
        const int sourceColumn = dsm->columnOfField(fieldName(column));
        if (sourceColumn >= 0)
            dsm->sort(sourceColumn, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

QString DBGridModel::fieldName(int proxyColumn) const
{
    // Mapping needs a row: with no rows index(0, c) is invalid.
    const QModelIndex src = mapToSource(index(0, proxyColumn));
    if (src.isValid())
        return sourceFieldName(src.column());
    // No rows: map through a header lookup instead.
    if (!sourceModel())
        return {};
    int seen = -1;
    for (int c = 0; c < sourceModel()->columnCount(); ++c) {
        // seen counts only accepted columns. With accepted source columns 0, 2 and 3, model column
        // 1 returns the name of source column 2.
        if (filterAcceptsColumn(c, QModelIndex()) && ++seen == proxyColumn)
            return sourceFieldName(c);
    }
    return {};
}

int DBGridModel::proxyColumnOfField(const QString &field) const
{
    if (!sourceModel())
        return -1;
    int proxy = -1;
    // Not cached: walks the source columns each call and returns the first accepted match,
    // ignoring case.
    for (int c = 0; c < sourceModel()->columnCount(); ++c) {
        if (!filterAcceptsColumn(c, QModelIndex()))
            continue;
        ++proxy;
        if (sourceFieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return proxy;
    }
    return -1;
}

void DBGridModel::setRowFilter(std::function<bool(int)> filter)
{
    m_rowFilter = std::move(filter);
    // Re-runs filterAcceptsRow over the source rows; the column filter is left as it is.
    invalidateRowsFilter();
}

bool DBGridModel::isTicked(const QVariant &v) { return Sql::isYes(v); }

const DBGridColumn *DBGridModel::columnOf(int proxyColumn) const
{
    const int pos = columnMatch().posOfColumn.value(proxyColumn, -1);
    // Points into the grid's column list, so it is valid only until that list changes.
    return pos < 0 ? nullptr : &m_grid->m_columns.at(pos);
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const DBGridColumn *c = columnOf(section))
            return c->title.isEmpty() ? c->fieldName : c->title;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return m_grid->m_showRowNumbers ? QVariant(section + 1) : QVariant(QString());
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const DBGridColumn *c = nullptr;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::CheckStateRole:
        c = columnOf(index.column());
        // A check-box column shows no text; its check state comes from the edit value through
        // isTicked.
        if (c && c->checkBox) {
            if (role == Qt::DisplayRole)
                return {};
            return isTicked(QSortFilterProxyModel::data(index, Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
        }
        // Truncation applies to displayed strings only; the edit role keeps the full text for
        // editing and sorting.
        if (c && c->maxDisplayBytes > 0 && role == Qt::DisplayRole) {
            const QVariant v = QSortFilterProxyModel::data(index, role);
            if (v.typeId() == QMetaType::QString)
                return Sql::truncateToGbkBytes(v.toString(), c->maxDisplayBytes);
            return v;
        }
        break;
    case Qt::TextAlignmentRole:
        c = columnOf(index.column());
        // The column's alignment is used only where the source gives none.
        if (c && !QSortFilterProxyModel::data(index, role).isValid())
            return QVariant::fromValue(c->alignment);
        break;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (m_grid->m_rowColors) {
            QColor fg, bg;
            // The callback gets the source row, so its colours follow the data whatever the sort
            // or filter.
            m_grid->m_rowColors(mapToSource(index).row(), &fg, &bg);
            const QColor &pick = role == Qt::BackgroundRole ? bg : fg;
            if (pick.isValid())
                return pick;
        }
        break;
    default:
        break;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool DBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The incoming value is ignored; the new state is the inverse of the stored one.
    if (role == Qt::CheckStateRole) {
        const DBGridColumn *c = columnOf(index.column());
        if (!c || !c->checkBox)
            return false;
        const QVariant old = QSortFilterProxyModel::data(index, Qt::EditRole);
        const bool newValue = !isTicked(old);
        const int sourceRow = mapToSource(index).row();
        // The window hears of the click before anything changes, and may refuse it.
        if (m_grid->m_checkBoxHandler && !m_grid->m_checkBoxHandler(sourceRow, c->fieldName, newValue))
            return false;
        QVariant stored;
        // The stored value keeps the old kind. A bool stays a bool, and "Y"/"N" in any case
        // becomes upper-case "Y"/"N": old "n" ticked writes "Y". Anything else, null included,
        // becomes -1 or 0.
        if (old.typeId() == QMetaType::Bool)
            stored = newValue;
        else if (old.typeId() == QMetaType::QString
                 && (old.toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
                     || old.toString().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0))
            stored = newValue ? QStringLiteral("Y") : QStringLiteral("N");
        else
            stored = newValue ? -1 : 0; // yes/no columns hold -1 and 0
        return QSortFilterProxyModel::setData(index, stored, Qt::EditRole);
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const DBGridColumn *c = columnOf(index.column());
    // With no matched column, only the grid's read-only state counts.
    const bool editable = !m_grid->isReadOnly() && !(c && c->readOnly);
    if (c && c->checkBox) {
        // A check-box cell never opens a text editor; it toggles through ItemIsUserCheckable
        // alone.
        f &= ~Qt::ItemIsEditable;
        if (editable)
            f |= Qt::ItemIsUserCheckable;
        else
            f &= ~Qt::ItemIsUserCheckable;
    } else if (!editable) {
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

bool DBGridModel::showsField(const QString &name) const
{
    return m_grid->m_autoColumns || m_grid->columnForField(name) != nullptr;
}

bool DBGridModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return showsField(sourceFieldName(sourceColumn));
}

bool DBGridModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // Without a filter every row is accepted.
    return !m_rowFilter || m_rowFilter(sourceRow);
}
