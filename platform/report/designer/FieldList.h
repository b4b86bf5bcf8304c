#pragma once
#include <QTreeWidget>

// The data sets of the report registry with their fields, and the report variables. A double click hands
// the bracketed expression over ([Form.DataSet."Field"], ["variable"]); dragging carries it to the canvas.
class FieldList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);

    void refresh();
    static QString fieldExpression(const QString &dataSetKey, const QString &field);
    static QString variableExpression(const QString &name);
    // The expression an item stands for (empty for the group rows).
    static QString expressionOf(const QTreeWidgetItem *item);

    // What a drag of `items` carries (public so that drops can be checked without a mouse).
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;

signals:
    void expressionActivated(const QString &expression);
};
