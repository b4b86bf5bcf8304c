#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

// Where a picker puts quotation rows: the quotation page of the customer or products window implements
// it. A row is pending until the page saves; the picker may take back a row it added.
class QuotationPickTarget
{
public:
    using Values = QHash<QString, QVariant>; // tQuotation columns of the other side (fPCode..., or fCCode, fCName)
    virtual ~QuotationPickTarget() = default;
    // Appends and posts a pending row: the page's own side, the values, price 0 and today's date. Returns a
    // handle of the row (0 when it could not be added).
    virtual quint64 addPendingRow(const Values &values) = 0;
    // Drops a pending row added earlier; false when it is no longer there.
    virtual bool removePendingRow(quint64 handle) = 0;
};
