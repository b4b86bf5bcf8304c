#pragma once

class QComboBox;
class QWidget;

// A drop-down's list opens as wide as its longest entry, so that a long name is read whole instead of
// being cut in the middle; never narrower than its box, never wider than the screen, and moved left when
// it would run off the screen's right edge. Lists of several columns keep the widths their owner gave
// them (LookupBox).
//
// Every drop-down of every window has it: an application filter, made when the application object is,
// widens a box's list as it is shown.
namespace DropDownWidth {

// The width the list of `box` takes to show its longest entry whole (frame and scroll bar included); 0
// for a box whose list is not a plain list of one column.
int needed(const QComboBox *box);
// Widens `popup`, the shown list window of `box`, to needed(box) when that is more than its width.
void fit(QComboBox *box, QWidget *popup);

// Once per application (later calls do nothing); runs by itself when the application object is made.
void install();

} // namespace DropDownWidth
