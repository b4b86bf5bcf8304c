#pragma once
#include "platform/db/RealDecimal.h"

#include <QHash>
#include <vector>

class QAbstractItemModel;

// The sums a grid's footer shows, kept as the rows change. A column's sum is read from every row once,
// when it is first asked for after the rows were reset or rearranged; from then on rows added, removed or
// changed adjust it by their own old and new values, so that drawing the footer, which happens on every
// paint, and changing one row of a list of many thousand rows never add up the whole column again.
// Each value counts as the decimal it stands for, exactly (RealDecimal), so the sum is the same however
// it was reached and is rounded only once, where it is shown.
class DBGridFooterSums
{
public:
    explicit DBGridFooterSums(const QAbstractItemModel *model) : m_model(model) {}

    // The sum of the model's column `column` over all its rows.
    RealDecimal::Scaled sum(int column);
    // Forgets every sum (rows reset, sorted or filtered again, columns changed).
    void clear() { m_columns.clear(); }

    // The model's row signals, as they arrive.
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void dataChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);

private:
    struct Column
    {
        std::vector<RealDecimal::Scaled> values; // per row
        RealDecimal::Scaled total = 0;
        bool known = true; // false once a change could not be followed: read again when asked
    };
    RealDecimal::Scaled valueAt(int row, int column) const;

    const QAbstractItemModel *m_model;
    QHash<int, Column> m_columns; // the columns asked for, by model column
};
