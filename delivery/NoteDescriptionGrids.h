#pragma once
#include "delivery/NoteDescription.h"

// The grids whose columns the windows show in an order of their own, as designed: which note columns
// they show, under which titles and widths. NoteDescription adds to them the columns the design does not
// name.
namespace NoteDescription::Designed {

QList<GridColumn> reportNoteList();
QList<GridColumn> reportDetails();
QList<GridColumn> noteWindowList();
QList<GridColumn> findList();

// A column of a grid that sizes its columns in characters.
GridColumn inChars(const QString &name, const QString &title, int chars, bool visible, bool termed,
                   Footer footer = Footer::None);

} // namespace NoteDescription::Designed
