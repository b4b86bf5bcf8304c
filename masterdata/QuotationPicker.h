#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QWidget;

// A plain chooser of active customers or products for new quotation rows: a search box and a list with
// ticks. Each ticked row becomes the values of `mapping` (tQuotation column, source column).
namespace QuotationPicker {

// `table` is "Client" or "ItemCode"; only rows with Flags = -1 are offered.
QList<QHash<QString, QVariant>> pick(QWidget *owner, const QString &table,
                                     const QList<QPair<QString, QString>> &mapping, const QString &caption);

} // namespace QuotationPicker
