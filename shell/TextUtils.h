#pragma once
#include <QString>

namespace TextUtils {

// Every occurrence of `before` replaced by `after`, case-sensitive, left to right; the replacement is
// not scanned again. An empty `before` leaves the text as it is.
QString replaceAll(const QString &text, const QString &before, const QString &after);

// The characters of the text in reverse order (a character outside the Basic Multilingual Plane stays
// one character). Used for the remembered password, which holds hexadecimal digits.
QString reverseString(const QString &text);

} // namespace TextUtils
