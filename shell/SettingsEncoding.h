#pragma once
#include "platform/db/SqlConventions.h"

#include <QColor>
#include <QString>
#include <optional>

// How the values of the settings table are written as text. Readers never fail on a malformed value:
// they take a neutral value instead, so one bad row cannot stop a window from opening.
namespace SettingsEncoding {

// Flags: on exactly when the text is "Y" (upper case, nothing else); written "Y"/"N". The one rule is
// the data layer's, shared with every stored flag.
using Sql::flagText;
using Sql::isFlagOn;

// Booleans kept as "-1"/"0" (also any integer, "true"/"false"); `fallback` for anything else. Read by
// the data layer's one text-to-boolean rule.
bool textToBool(const QString &text, bool fallback = false);
using Sql::boolText;

// Integer text as the settings windows write it: decimal with an optional sign, or "$"/"0x" followed by
// hexadecimal digits (32 bits, "$FFFFFFFF" is -1). Leading blanks are allowed. nullopt when malformed.
std::optional<int> parseInt(const QString &text);
int toInt(const QString &text, int fallback);

// Key-field label style: three characters "1"/"0" for bold, italic, underline; missing ones are off.
struct LabelStyle
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
LabelStyle labelStyle(const QString &text);
QString labelStyleText(const LabelStyle &style);

// Colours are "$" and eight hexadecimal digits of 0x00BBGGRR. nullopt for malformed text and for the
// system and "default" colours, which the caller replaces by the ordinary text colour.
std::optional<QColor> colour(const QString &text);
QString colourText(const QColor &colour);
// A colour value as stored: "$" and eight upper-case hexadecimal digits of the 32-bit value (system
// colours included), e.g. "$000000FF" for pure red.
QString colourValueText(quint32 value);
// The 0x00BBGGRR value of an RGB colour.
quint32 colourValue(const QColor &colour);

} // namespace SettingsEncoding
