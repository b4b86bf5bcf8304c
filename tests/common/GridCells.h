#pragma once
#include "platform/widgets/DBGrid.h"

#include <QFontMetricsF>
#include <QStyle>

// Whether the cell of `grid` in view row `row` and grid column `pos` shows its text whole: the column less
// the text margins and the grid line, in the fractional advances the text is laid out with. `why` says
// what did not fit.
inline bool showsWhole(const DBGrid *grid, int row, int pos, QString *why)
{
    const QString shown = grid->model()->index(row, grid->logicalColumnAt(pos)).data().toString();
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const qreal room = grid->columnAt(pos).width - 2 * margin - 1;
    const qreal needed = QFontMetricsF(grid->font()).horizontalAdvance(shown);
    *why = QStringLiteral("%1 \"%2\": %3 < %4").arg(grid->columnAt(pos).fieldName, shown).arg(room).arg(needed);
    return !shown.isEmpty() && room >= needed + 1;
}
