#include "delivery/NoteNumberColumn.h"

#include "platform/widgets/DBGrid.h"

#include <QStyle>

namespace NoteNumberColumn {

int minimumWidth(const QWidget *view)
{
    // The item text is inset by the focus frame's margin plus one on each side; a pixel more for the
    // grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(kSample) + 2 * margin + 1;
}

void widen(DBGrid *grid, const QStringList &fields)
{
    const int needed = minimumWidth(grid);
    for (const QString &field : fields) {
        const int pos = grid->findColumn(field);
        if (pos >= 0 && grid->columnAt(pos).width < needed)
            grid->setColumnWidthAt(pos, needed);
    }
}

} // namespace NoteNumberColumn
