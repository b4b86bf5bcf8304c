#pragma once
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

// The widest text `model` shows in `column` over rows first..last, in `fm` (0 without rows). Made for
// figures: of the numbers whose texts have the same sign, whole digits and decimals only the largest is
// formatted, and of the texts only the longest are measured (a figure two characters shorter is never wider).
int widestShown(const QAbstractItemModel *model, int column, int first, int last, const QFontMetrics &fm);

} // namespace ColumnFit
