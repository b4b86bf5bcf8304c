#pragma once

class QLineEdit;

// Limits what can be typed or pasted into `edit` to `width` UTF-16 units (a column's width), cut by
// whole characters. QLineEdit's own maximum length cuts in the middle of a character outside the Basic
// Multilingual Plane (an emoji at the limit leaves half of it, which is no valid text); here that half
// goes too. The cut itself is Sql::truncateToWidth's. Replaces a validator `edit` may have had.
void limitTextWidth(QLineEdit *edit, int width);
