#pragma once
#include <QStringList>

class DBGrid;
class QWidget;

// Grid columns that show note numbers are wide enough for a whole number of the delivered numbering
// (prefix, day and sequence: "XSD-2026-12-14-001"), so that no row reads "XSD-2026-12-...".
namespace NoteNumberColumn {

// A number of the delivered numbering at its widest.
inline const QString kSample = QStringLiteral("XSD-2088-08-28-888");

// The width a column needs in `view`'s font for the sample, with the cell's margins.
int minimumWidth(const QWidget *view);

// Widens the columns of `grid` bound to `fields` that are narrower than that.
void widen(DBGrid *grid, const QStringList &fields);

} // namespace NoteNumberColumn
