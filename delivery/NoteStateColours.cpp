/*
 * Picks a note's font and background colours from two settings rows chosen by its highest state,
 * void first, and decodes those row texts only when some state holds.
 */
#include "delivery/NoteStateColours.h"

#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"

namespace NoteStateColours {

Colours forNote(bool printed, bool signedBack, bool paid, bool voided, const std::function<QString(int)> &setting)
{
    using namespace SettingsRow;
    int fontRow = 0, backgroundRow = 0;
    if (voided)
        fontRow = kTextVoid, backgroundRow = kBackgroundVoid;
    else if (paid)
        fontRow = kTextPaid, backgroundRow = kBackgroundPaid;
    else if (signedBack)
        fontRow = kTextSignedBack, backgroundRow = kBackgroundSignedBack;
    else if (printed)
        fontRow = kTextPrinted, backgroundRow = kBackgroundPrinted;
    // No state holds, so both colours stay empty and the list keeps its own.
    if (!fontRow)
        return {};
    return {SettingsEncoding::colour(setting(fontRow)), SettingsEncoding::colour(setting(backgroundRow))};
}

} // namespace NoteStateColours
