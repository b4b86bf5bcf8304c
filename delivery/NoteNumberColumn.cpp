/*
 * Sizes grid columns that show note numbers by kSample's width, measured through ColumnFit.
 */
#include "delivery/NoteNumberColumn.h"

#include "platform/widgets/ColumnFit.h"

namespace NoteNumberColumn {

int minimumWidth(const QWidget *view) { return ColumnFit::widthFor(view, kSample); }

void widen(DBGrid *grid, const QStringList &fields) { ColumnFit::widen(grid, fields, kSample); }

} // namespace NoteNumberColumn
