#pragma once

class QPainter;
class QStyleOptionViewItem;

// Draws a grid cell that shows one line of plain text as the widget's style draws it (background,
// selection and the text, cut short with "…" where it does not fit), with the text laid out once and
// kept: grids repaint the same texts over and over (a scroll, a mode change, the focus moving), and
// laying each one out again costs more than drawing it. Cells with anything else (a check box, an icon,
// wrapped lines, the focus frame) are left to the style. The texts laid out are kept for every grid of the
// program together, the most recently drawn few thousand, so their memory stays bounded however many
// grids there are.
namespace TextCellPainter {
// False when the cell is not one it draws; then nothing has been drawn.
bool paint(QPainter *painter, const QStyleOptionViewItem &option);
} // namespace TextCellPainter
