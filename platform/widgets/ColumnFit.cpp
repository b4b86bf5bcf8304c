#include "platform/widgets/ColumnFit.h"

#include "platform/widgets/DBGrid.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHash>
#include <QStyle>

#include <cmath>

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

namespace {
// What decides the length of a number's text in any of the program's formats: its sign, its whole digits
// and its decimals up to the fourth; -1 for a value that is no number.
int figureShape(const QVariant &value, double *magnitude)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        break;
    default:
        return -1;
    }
    const double v = value.toDouble();
    if (!std::isfinite(v))
        return -1;
    *magnitude = std::fabs(v);
    int digits = 1;
    for (double whole = std::floor(*magnitude); whole >= 10 && digits < 40; whole /= 10)
        ++digits;
    const double tenThousandths = std::round(std::fmod(*magnitude, 1.0) * 10000);
    int decimals = 4;
    for (qint64 part = qint64(tenThousandths); decimals > 0 && part % 10 == 0; part /= 10)
        --decimals;
    return (digits * 5 + decimals) * 2 + (v < 0 ? 1 : 0);
}
} // namespace

void TextWidths::use(const QFont &font, const QFontMetrics &fm)
{
    if (m_dpi != fm.fontDpi() || m_font != font) {
        m_widths.clear();
        m_font = font;
        m_dpi = fm.fontDpi();
    }
}

int TextWidths::width(const QString &text, const QFontMetrics &fm)
{
    if (m_widths.size() >= kMost)
        m_widths.clear();
    auto it = m_widths.constFind(text);
    if (it == m_widths.constEnd())
        it = m_widths.insert(text, fm.horizontalAdvance(text));
    return *it;
}

int widestShown(const QAbstractItemModel *model, int column, int first, int last, const QFont &font,
                const QFontMetrics &fm, TextWidths *widths)
{
    // Without widths kept, a text that recurs (a unit, a colour) is still laid out once.
    TextWidths once;
    if (!widths)
        widths = &once;
    widths->use(font, fm);
    // Formatting every value of a long list costs more than reading it: numbers are sorted by the shape of
    // their text first, and only the largest of each shape is formatted and measured.
    QHash<int, QPair<double, int>> largestOfShape; // shape: magnitude, row
    int widest = 0;
    for (int row = qMax(0, first); row <= last && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        double magnitude = 0;
        const int shape = figureShape(index.data(Qt::EditRole), &magnitude);
        if (shape < 0) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                widest = qMax(widest, widths->width(text, fm));
            continue;
        }
        auto it = largestOfShape.find(shape);
        if (it == largestOfShape.end())
            largestOfShape.insert(shape, {magnitude, row});
        else if (magnitude > it->first)
            *it = {magnitude, row};
    }
    qsizetype longest = 0;
    for (const auto &largest : std::as_const(largestOfShape)) {
        const QString text = model->index(largest.second, column).data(Qt::DisplayRole).toString();
        // Digits are as wide as each other and wider than the separators between them: a figure two
        // characters shorter than the longest figure cannot be the wider one ("￥999.999" may outdo
        // "￥1,000.00"). Among texts at large it does not hold ("螺纹钢" is wider than "PE-DN20").
        if (text.size() < longest - 1)
            continue;
        longest = qMax(longest, text.size());
        widest = qMax(widest, fm.horizontalAdvance(text));
    }
    return widest;
}

} // namespace ColumnFit
