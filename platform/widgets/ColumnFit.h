#pragma once
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

class DBGrid;
class QAbstractItemModel;
class QFontMetrics;
class QWidget;

// Grid columns wide enough for their values at their widest: a column whose values have a known widest
// form (a note number, a sum of money, a bar code) is measured on a sample of that form, so that no row
// is elided ("￥268.…", "XSD-2026-12-...") in a column that a fixed width made too narrow.
namespace ColumnFit {

// The width a column of `view` needs to show `sample` whole in the view's font, with the cell's margins.
int widthFor(const QWidget *view, const QString &sample);
// The same for a text `advance` pixels wide.
int cellWidth(const QWidget *view, int advance);

// Widens the columns of `grid` bound to `fields` that are narrower than `sample` needs.
void widen(DBGrid *grid, const QStringList &fields, const QString &sample);

// The widths of texts laid out in one font, kept: laying a text out costs far more than looking it up, and
// a grid refilled with the rows it showed before (a tab chosen again, the period changed) lays out only the
// texts it has not shown yet. Kept for one font at a time and forgotten past a few tens of thousands.
class TextWidths
{
public:
    // The widths to come are of texts in `font` (the font of `fm`): those of another font are forgotten.
    void use(const QFont &font, const QFontMetrics &fm);
    // fm.horizontalAdvance(text), `fm` being the metrics given to use().
    int width(const QString &text, const QFontMetrics &fm);
    int size() const { return int(m_widths.size()); }

private:
    static constexpr int kMost = 50000;
    QFont m_font;
    qreal m_dpi = 0;
    QHash<QString, int> m_widths;
};

// The widest text `model` shows in `column` over rows first..last, in `font` (whose metrics are `fm`; 0
// without rows). Of the numbers whose texts have the same sign, whole digits and decimals only the largest is
// formatted, and of those figures only the longest are measured (a figure two characters shorter is never
// wider; a text of wide characters may well be wider than a longer one of narrow characters, so every other
// text is measured, through `widths` when given).
int widestShown(const QAbstractItemModel *model, int column, int first, int last, const QFont &font,
                const QFontMetrics &fm, TextWidths *widths);

} // namespace ColumnFit
