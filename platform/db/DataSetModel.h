#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class DataSet;
class QAbstractItemView;

// A table model over a DataSet for grids: one column per field (or per name given to setColumns), one
// row per visible row of the data set. Rows are read on demand, so opening a large data set costs the
// grid nothing. Editing a cell moves the data set to that row, puts it into edit state and assigns the
// field; the row is posted when the data set moves off it (or by the window's save).
//
// Roles: DisplayRole (the field's display text), EditRole (the stored value), CheckStateRole for fields
// marked as check boxes (-1/0), TextAlignmentRole; headers give the display label, and the custom roles
// below give field name, width and visibility to the grid.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        FieldNameRole = Qt::UserRole + 100, // header: the field's name
        DisplayWidthRole,                   // header: the field's display width (0 = grid default)
        FieldVisibleRole,                   // header: the field's visibility
        RawValueRole,                       // data: the stored value, also for calculated fields
        FieldNumericRole                    // header: whether the field's declared type is a number
    };

    explicit DataSetModel(DataSet *ds, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }
    // Shown fields in this order; empty = every field of the data set.
    void setColumns(const QStringList &fieldNames);
    QStringList columns() const { return m_columnNames; }
    int fieldIndexOfColumn(int column) const;
    int columnOfField(const QString &fieldName) const; // -1 when not shown
    // A read-only model never edits (grids of lists).
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly; }

    // Keeps the view's current row and the data set's current row in step, both ways.
    void followCurrentRow(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuildColumns();
    void syncViewToDataSet();

    QPointer<DataSet> m_ds;
    QStringList m_columnNames;
    QList<int> m_fields; // field index per column
    int m_rows = 0;
    bool m_readOnly = false;
    QPointer<QAbstractItemView> m_view;
    bool m_syncing = false;
};
