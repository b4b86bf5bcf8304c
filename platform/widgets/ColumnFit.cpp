#include "platform/widgets/ColumnFit.h"

#include "platform/widgets/DBGrid.h"

#include <QStyle>

namespace ColumnFit {

int widthFor(const QWidget *view, const QString &sample)
{
    // The item text is inset by the focus frame's margin plus one on each side, the grid line takes a
    // pixel, and the text is laid out with fractional advances that the rounded width below can miss by
    // a pixel or two: one digit more keeps the last character from being elided.
    const QFontMetrics fm = view->fontMetrics();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return fm.horizontalAdvance(sample) + 2 * margin + 1 + fm.horizontalAdvance(QLatin1Char('0'));
}

void widen(DBGrid *grid, const QStringList &fields, const QString &sample)
{
    const int needed = widthFor(grid, sample);
    for (const QString &field : fields) {
        const int pos = grid->findColumn(field);
        if (pos >= 0 && grid->columnAt(pos).width < needed)
            grid->setColumnWidthAt(pos, needed);
    }
}

} // namespace ColumnFit
