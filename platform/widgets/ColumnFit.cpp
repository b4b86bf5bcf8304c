#include "platform/widgets/ColumnFit.h"

#include "platform/widgets/DBGrid.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QStyle>

namespace ColumnFit {

int widthFor(const QWidget *view, const QString &sample)
{
    return cellWidth(view, view->fontMetrics().horizontalAdvance(sample));
}

int cellWidth(const QWidget *view, int advance)
{
    // The item text is inset by the focus frame's margin plus one on each side, the grid line takes a
    // pixel, and the text is laid out with fractional advances that the rounded width below can miss by
    // a pixel or two: one digit more keeps the last character from being elided.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return advance + 2 * margin + 1 + view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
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

int widestShown(const QAbstractItemModel *model, int column, int first, int last, const QFontMetrics &fm)
{
    int widest = 0;
    qsizetype longest = 0;
    for (int row = qMax(0, first); row <= last && row < model->rowCount(); ++row) {
        const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
        // Digits are as wide as each other and wider than the separators between them: a figure two
        // characters shorter than the longest cannot be the wider one ("￥999.999" may outdo "￥1,000.00").
        if (text.size() < longest - 1)
            continue;
        longest = qMax(longest, text.size());
        widest = qMax(widest, fm.horizontalAdvance(text));
    }
    return widest;
}

} // namespace ColumnFit
