/*
 * Presents a DataSet as a Qt table model. It relays the data set's row and value signals as model
 * reset, insert, remove and dataChanged notifications, and maps each column to a field index
 * through m_fields. Cell edits and sorting become calls on the data set. m_rows caches the row
 * count and changes only between the begin and end of each notification, so views see the old
 * count until the change is announced. followCurrentRow ties one view's current row to the data
 * set's current row in both directions, and m_syncing keeps the two from feeding back into each
 * other.
 */
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSet.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    connect(ds, &DataSet::aboutToResetRows, this, [this] { beginResetModel(); });
    // Columns are rebuilt before endResetModel because a reset can bring a different field list.
    // The view is synced only after the reset ends, so the index it sets is valid.
    connect(ds, &DataSet::rowsReset, this, [this] {
        rebuildColumns();
        m_rows = m_ds->recordCount();
        endResetModel();
        syncViewToDataSet();
    });
    connect(ds, &DataSet::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(ds, &DataSet::rowInserted, this, [this](int) {
        m_rows = m_ds->recordCount();
        endInsertRows();
    });
    connect(ds, &DataSet::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds, &DataSet::rowRemoved, this, [this](int) {
        m_rows = m_ds->recordCount();
        endRemoveRows();
    });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        // With no columns, columnCount() - 1 is -1 and index() would be invalid, so the signal is
        // skipped.
        if (row >= 0 && row < m_rows && !m_fields.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(ds, &DataSet::valueChanged, this, [this](int row, int field) {
        // A value no column shows changes nothing on screen.
        const int column = int(m_fields.indexOf(field));
        if (row >= 0 && row < m_rows && column >= 0)
            emit dataChanged(index(row, column), index(row, column));
    });
    connect(ds, &DataSet::currentRowChanged, this, [this](int) { syncViewToDataSet(); });
    rebuildColumns();
    m_rows = ds->recordCount();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    // A reset is needed because both the column count and the field behind each column can change.
    beginResetModel();
    m_columnNames = fieldNames;
    rebuildColumns();
    endResetModel();
}

void DataSetModel::rebuildColumns()
{
    m_fields.clear();
    if (!m_ds)
        return;
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            m_fields << i;
    } else {
        // Names the statement does not return show as empty columns rather than vanishing, so a
        // saved column layout keeps its positions.
        for (const QString &n : std::as_const(m_columnNames))
            m_fields << m_ds->fieldIndex(n);
    }
}

// A column past the end maps to -1, the same as a named column the data set lacks, so callers
// handle both alike.
int DataSetModel::fieldIndexOfColumn(int column) const { return m_fields.value(column, -1); }

int DataSetModel::columnOfField(const QString &fieldName) const
{
    const int f = m_ds ? m_ds->fieldIndex(fieldName) : -1;
    // A field that exists but that setColumns left out also gives -1 here.
    return f < 0 ? -1 : int(m_fields.indexOf(f));
}

int DataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid())
        return {};
    const int f = fieldIndexOfColumn(index.column());
    // While controls are frozen the data set may have fewer rows than the view still believes.
    if (f < 0 || index.row() >= m_ds->recordCount())
        return {};
    const DataSetField *field = m_ds->field(f);
    switch (role) {
    case Qt::DisplayRole:
        // Check-box fields show no text; the grid draws them from CheckStateRole instead.
        if (field->isCheckBox())
            return {};
        return field->displayText(m_ds->valueAt(index.row(), f));
    case Qt::EditRole:
    case RawValueRole:
        return m_ds->valueAt(index.row(), f);
    case Qt::CheckStateRole:
        if (!field->isCheckBox())
            return {};
        return DataSetField::toBool(m_ds->valueAt(index.row(), f)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(field->alignment());
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (!m_ds)
        return {};
    if (o == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const int f = fieldIndexOfColumn(section);
    if (f < 0) {
        // Only columns given by name can lack their field, so m_columnNames holds a name for this
        // section.
        if (role == Qt::DisplayRole || role == FieldNameRole)
            return m_columnNames.value(section);
        return {};
    }
    const DataSetField *field = m_ds->field(f);
    switch (role) {
    case Qt::DisplayRole:
        return field->displayLabel();
    case FieldNameRole:
        return field->name();
    case DisplayWidthRole:
        return field->displayWidth();
    case FieldVisibleRole:
        return field->isVisible();
    case FieldNumericRole:
        return field->isNumeric();
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldIndexOfColumn(index.column());
    // The cell keeps only the base flags, so it cannot be edited, when the model or field is
    // read-only, the column has no field, or the data set is not active.
    if (!m_ds || f < 0 || m_readOnly || m_ds->field(f)->isReadOnly() || !m_ds->isActive())
        return fl;
    if (m_ds->field(f)->isCheckBox())
        return fl | Qt::ItemIsUserCheckable;
    return fl | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldIndexOfColumn(index.column());
    // Checking flags here limits setData to the cells the view offers for editing.
    if (!m_ds || f < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked ? -1 : 0;
    else if (role != Qt::EditRole)
        return false;
    try {
        // Moving to another row may post the row being edited; when the data set refuses the move,
        // the edit is not applied.
        if (m_ds->currentRow() != index.row() && !m_ds->setCurrentRow(index.row()))
            return false;
        if (!m_ds->isEditing() && !m_ds->edit())
            return false;
        m_ds->setValue(f, v);
    } catch (const DataSetError &e) {
        DataSet::reportError(e.message());
        // Returning false tells the view the value was not taken, so the cell keeps showing its
        // old value.
        return false;
    }
    return true;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldIndexOfColumn(column);
    if (!m_ds || f < 0)
        return;
    try {
        m_ds->sort(m_ds->field(f)->name(), order);
    } catch (const DataSetError &e) {
        DataSet::reportError(e.message());
    }
}

void DataSetModel::followCurrentRow(QAbstractItemView *view)
{
    // The view is held through QPointer, so once it is destroyed m_view reads null and syncing
    // stops.
    m_view = view;
    if (!view || !view->selectionModel())
        return;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // m_syncing is set while syncViewToDataSet moves the view itself, so that move is
                // not sent back to the data set.
                if (m_syncing || !m_ds || !current.isValid() || current.row() == m_ds->currentRow())
                    return;
                bool moved = false;
                try {
                    moved = m_ds->setCurrentRow(current.row());
                } catch (const DataSetError &e) {
                    DataSet::reportError(e.message());
                }
                if (!moved) // a refused or failed post keeps the user on the edited row
                    syncViewToDataSet();
                Q_UNUSED(previous);
            });
    syncViewToDataSet();
}

void DataSetModel::syncViewToDataSet()
{
    // While the data set's controls are disabled, the model's row count can be stale, so the view
    // is not moved.
    if (!m_view || !m_view->selectionModel() || !m_ds || m_ds->controlsDisabled())
        return;
    const int row = m_ds->currentRow();
    const QModelIndex cur = m_view->selectionModel()->currentIndex();
    if (row < 0 || (cur.isValid() && cur.row() == row))
        return;
    m_syncing = true;
    // The view keeps its current column, or the first column when it has no current index.
    // Example: the view stands at (3,2) and the data set moves to row 7, so the view moves to
    // (7,2) with all of row 7 selected.
    const int col = cur.isValid() ? cur.column() : 0;
    m_view->selectionModel()->setCurrentIndex(index(row, std::max(col, 0)),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}
