#pragma once
#include <QString>
#include <QStringList>

class DBGrid;
class QWidget;

// Grid columns wide enough for their values at their widest: a column whose values have a known widest
// form (a note number, a sum of money, a bar code) is measured on a sample of that form, so that no row
// is elided ("￥268.…", "XSD-2026-12-...") in a column that a fixed width made too narrow.
namespace ColumnFit {

// The width a column of `view` needs to show `sample` whole in the view's font, with the cell's margins.
int widthFor(const QWidget *view, const QString &sample);

// Widens the columns of `grid` bound to `fields` that are narrower than `sample` needs.
void widen(DBGrid *grid, const QStringList &fields, const QString &sample);

} // namespace ColumnFit
