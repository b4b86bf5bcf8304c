#include "delivery/NoteStateColours.h"

#include "shell/SettingsEncoding.h"

namespace NoteStateColours {

Colours forNote(bool printed, bool signedBack, bool paid, bool voided, const std::function<QString(int)> &setting)
{
    int fontRow = 0, backgroundRow = 0;
    if (voided)
        fontRow = 1100, backgroundRow = 1096;
    else if (paid)
        fontRow = 1099, backgroundRow = 1095;
    else if (signedBack)
        fontRow = 1098, backgroundRow = 1094;
    else if (printed)
        fontRow = 1097, backgroundRow = 1093;
    if (!fontRow)
        return {};
    return {SettingsEncoding::colour(setting(fontRow)), SettingsEncoding::colour(setting(backgroundRow))};
}

} // namespace NoteStateColours
