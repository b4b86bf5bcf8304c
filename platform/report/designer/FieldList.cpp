/*
 * Fills a tree from the report data registry and the report variables, and stores on each leaf row
 * the bracketed expression it stands for, in Qt::UserRole. A double click emits that expression. A
 * drag packs it under kExpressionMime and as plain text, which DesignerScene can accept. Group
 * rows hold no expression, so they neither emit nor start a drag.
 */
#include "platform/report/designer/FieldList.h"
#include "platform/report/ReportData.h"
#include "platform/report/designer/DesignerScene.h"

#include <QHeaderView>
#include <QMimeData>

FieldList::FieldList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FieldList"));
    setHeaderLabels({QStringLiteral("数据字段")});
    header()->setVisible(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        const QString expr = expressionOf(item);
        // Group rows carry no UserRole data, so a double click on them emits nothing.
        if (!expr.isEmpty())
            emit expressionActivated(expr);
    });
    refresh();
}

QString FieldList::fieldExpression(const QString &dataSetKey, const QString &field)
{
    // Data set key K and field F give [K."F"]: only the field name is quoted, not the key.
    return QStringLiteral("[%1.\"%2\"]").arg(dataSetKey, field);
}

QString FieldList::variableExpression(const QString &name) { return QStringLiteral("[\"%1\"]").arg(name); }

QString FieldList::expressionOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void FieldList::refresh()
{
    // clear() deletes every row, so calling refresh() again rebuilds the tree from what the
    // registry holds now.
    clear();
    const auto &reg = ReportDataRegistry::global();
    for (const QString &key : reg.keys()) {
        auto *top = new QTreeWidgetItem(this, {key});
        // The flags are only ItemIsEnabled, so a group row can be neither selected nor dragged.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &f : reg.fields(key)) {
            auto *item = new QTreeWidgetItem(top, {f});
            item->setData(0, Qt::UserRole, fieldExpression(key, f));
            item->setToolTip(0, fieldExpression(key, f));
        }
    }
    auto *vars = new QTreeWidgetItem(this, {QStringLiteral("变量")});
    vars->setFlags(Qt::ItemIsEnabled);
    for (const QString &name : ReportVariables::global().names()) {
        auto *item = new QTreeWidgetItem(vars, {name});
        item->setData(0, Qt::UserRole, variableExpression(name));
        item->setToolTip(0, variableExpression(name));
    }
    expandAll();
}

QStringList FieldList::mimeTypes() const { return {QLatin1String(kExpressionMime), QStringLiteral("text/plain")}; }

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first item counts. Returning null gives no drag data for a row without an
    // expression.
    if (items.isEmpty() || expressionOf(items.front()).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    const QString expr = expressionOf(items.front());
    // The expression is carried twice: under the designer's own type for its drop, and as plain
    // text for other targets.
    data->setData(QLatin1String(kExpressionMime), expr.toUtf8());
    data->setText(expr);
    return data;
}
