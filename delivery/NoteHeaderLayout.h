#pragma once
#include "delivery/NoteDescription.h"

#include <QList>

// Where the note window's header boxes stand, worked out from the boxes alone (the description's
// entered header columns, in their order), so the window and its tests place them by one rule.
//
// The header is a grid of three label-and-box pairs a row: a box at place p of its row stands in grid
// column p * 2 + 1, its label just left of it. A wide box (the remark) takes the rest of its row, a row of
// its own when only the row's last place is left for it; the last box takes the rest of its row too. The
// money in words follows on the row after the boxes.
namespace NoteHeaderLayout {

inline constexpr int kPerRow = 3;
inline constexpr int kGridColumns = kPerRow * 2;

// A box's cell: its row, its grid column and how many grid columns it spans.
struct Place
{
    int row = 0;
    int column = 1;
    int columns = 1;
    int labelColumn() const { return column - 1; }
    bool operator==(const Place &) const = default;
};

struct Layout
{
    QList<Place> boxes; // one per box, in the boxes' order
    int wordsRow = 0;   // the row of "金额大写："
};

Layout places(const QList<const NoteDescription::Column *> &boxes);
// The delivered (or test-set) description's header boxes: NoteDescription::entered(Table::Header).
Layout noteWindowPlaces();

} // namespace NoteHeaderLayout
