#pragma once
#include <QColor>
#include <functional>
#include <optional>

// The colours of a note in the list by its state (when colour highlighting, row 1101, is on): the
// first state that holds of void, paid, signed back, printed gives the font and background colours of
// its settings rows; a note in none of them keeps the list's colours.
namespace NoteStateColours {

struct Colours
{
    std::optional<QColor> font;
    std::optional<QColor> background;
};

// `setting`: the text of a settings row (1093 to 1100).
Colours forNote(bool printed, bool signedBack, bool paid, bool voided, const std::function<QString(int)> &setting);

} // namespace NoteStateColours
