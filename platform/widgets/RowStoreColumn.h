#pragma once
#include <QAbstractListModel>
#include <QPointer>

class RowStore;

// One field of a row store as a list, for a box that lists a value of every row: the texts are read
// from the store when shown, not copied into the list.
class RowStoreColumn : public QAbstractListModel
{
    Q_OBJECT
public:
    RowStoreColumn(const RowStore *store, const QString &field, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The store's rows `rows` (ascending) changed or were added: the list shows them.
    void follow(const QList<int> &rows);
    // The store was read again: the list shows all of it.
    void reset();

private:
    QPointer<const RowStore> m_store;
    QString m_fieldName;
    int m_field = -1;
    int m_count = 0;
};
