#pragma once
#include <QSortFilterProxyModel>
#include <functional>

class DBGrid;
struct DBGridColumn;

// The grid's view of its data: sorts and filters locally, shows only the fields the grid has columns for,
// gives titles, check boxes and row colours. Rows and values stay those of the source model.
class DBGridModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DBGridModel(DBGrid *grid);

    // Field name of a source column: its horizontal header text.
    QString sourceFieldName(int sourceColumn) const;
    QString fieldName(int proxyColumn) const;
    int proxyColumnOfField(const QString &field) const;

    // The model column of the grid's column at `pos`, -1 when the model has no such field.
    int proxyColumnAtPos(int pos) const;
    // Forgets which grid column each model column shows; the grid calls it when its columns change in
    // name or order (the model's own column and reset signals do it for the model's side).
    void forgetColumnMatch() { m_match.known = false; }

    void setRowFilter(std::function<bool(int sourceRow)> filter);
    bool hasRowFilter() const { return bool(m_rowFilter); }
    void refilterColumns() { invalidateColumnsFilter(); }

    static bool isTicked(const QVariant &v);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const DBGridColumn *columnOf(int proxyColumn) const;
    // Whether the grid shows the source field named `name` (every field, or the grid's columns only).
    bool showsField(const QString &name) const;

    // Which grid column each model column shows and the other way round, matched by field name once per
    // change of either side: every cell drawn asks several times, and matching names each time cost more
    // than drawing the cell.
    struct ColumnMatch
    {
        QList<int> posOfColumn; // grid position per model column, -1 for none
        QList<int> columnOfPos; // model column per grid position, -1 for none
        bool known = false;
    };
    const ColumnMatch &columnMatch() const;

    DBGrid *m_grid;
    mutable ColumnMatch m_match;
    std::function<bool(int)> m_rowFilter;
};
