/*
 * Works out each header box's row, grid column and span, three boxes a row, and the row for the
 * money in words after them.
 */
#include "delivery/NoteHeaderLayout.h"

namespace NoteHeaderLayout {

Layout places(const QList<const NoteDescription::Column *> &boxes)
{
    Layout out;
    int place = 0; // counted over the rows, kPerRow a row
    for (const NoteDescription::Column *f : boxes) {
        const bool wide = f->wide || f == boxes.back();
        // A wide box at a row's last place moves to the next row, e.g. place 2 becomes 3.
        if (f->wide && place % kPerRow == kPerRow - 1)
            ++place;
        const int row = place / kPerRow, column = (place % kPerRow) * 2 + 1;
        if (wide) {
            out.boxes << Place{row, column, kGridColumns - column};
            place = (row + 1) * kPerRow;
        } else {
            out.boxes << Place{row, column, 1};
            ++place;
        }
    }
    out.wordsRow = (place + kPerRow - 1) / kPerRow;
    return out;
}

Layout noteWindowPlaces() { return places(NoteDescription::entered(NoteDescription::Table::Header)); }

} // namespace NoteHeaderLayout
