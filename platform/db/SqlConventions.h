#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// How values are kept in the databases, in one place:
//  - date-times are text "yyyy-MM-dd HH:mm:ss" in local time; a date alone is that day at midnight;
//    "now" and "today" come from the program's clock, never from SQLite (whose 'now' is UTC);
//  - yes/no columns hold -1 (yes) and 0 (no) as integers; any non-zero value reads as yes;
//  - settings flags are the texts "Y"/"N" (on exactly for "Y"); a few settings hold a boolean as the
//    text -1/0;
//  - where a width counts bytes, text is measured in GBK (a Chinese character takes two bytes).
namespace Sql {

inline constexpr int kYes = -1;
inline constexpr int kNo = 0;
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// --- date-times -------------------------------------------------------------------------------
QString dateTimeText(const QDateTime &t); // empty for an invalid value
QString dateText(const QDate &d);         // "yyyy-MM-dd 00:00:00"; empty for an invalid date
QString nowText();                        // Clock::instance().now()
QString todayText();                      // Clock::instance().today() at midnight
// Reads a stored date-time: "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd" (midnight), also
// with a "T" between date and time, with milliseconds, or ISO 8601 with a zone. Invalid QDateTime for
// anything else, the empty text included.
QDateTime parseDateTime(const QString &text);
QDateTime parseDateTime(const QVariant &value);
QDate parseDate(const QVariant &value);
// Binds a date-time for a column: the text, or a null value for an invalid date-time.
QVariant dateTimeValue(const QDateTime &t);
QVariant dateValue(const QDate &d);

// --- yes/no columns ---------------------------------------------------------------------------
// Always an int: a C++ bool would be stored as 1.
inline int yesNo(bool b) { return b ? kYes : kNo; }
// Any non-zero number (also written as text) is yes; null, empty and 0 are no; the texts
// "true"/"false" (any case) and "Y"/"N" are understood too. Every reader of a yes/no value (data set
// fields, check boxes, grid check columns) goes through this one.
bool isYes(const QVariant &value);

// --- settings texts ---------------------------------------------------------------------------
inline QString flagText(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
inline bool isFlagOn(const QString &text) { return text == QLatin1String("Y"); }
inline QString boolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
// A boolean setting written as text: an integer (non-zero = true) or "true"/"false" in any case,
// surrounding blanks ignored; nothing for any other text, the empty text included.
std::optional<bool> parseBoolText(const QString &text);

// --- Width-limited text ----------------------------------------------------------------------
// Every text cut to a column's or an editor's width goes through these, so a cut never leaves half a
// character behind: not half of a surrogate pair (invalid UTF-8 once stored), nor a base letter without
// its accents, nor part of an emoji sequence. Widths count UTF-16 units, as QString::size() and
// QLineEdit::maxLength do.
// The longest prefix of `text` of at most `width` units that ends between two whole characters (half of
// a character that something else cut off at the end goes too).
QString truncateToWidth(const QString &text, qsizetype width);

// --- texts from outside ------------------------------------------------------------------------
// A text handed in from a file (a workbook's cell) as a field of one line keeps it: control characters
// (tabs and line breaks among them), line and paragraph separators and the bidirectional controls that
// would turn the text around on screen and paper are taken out. Everything else stays as it is.
QString oneLineText(const QString &text);
// The same for a field of several lines (a memo): line breaks stay, as "\n" ("\r\n" and a lone "\r"
// become one), and so do tabs.
QString memoText(const QString &text);

// --- searches ---------------------------------------------------------------------------------
// A typed search text stands for itself: "%" and "_" in it are no wildcards. Every search that looks for
// a text anywhere in a column writes likeContains(column) into its statement and binds
// containsPattern(text) to it.
inline constexpr QChar kLikeEscape = u'\\';
// "<column> like ? escape '\'".
QString likeContains(const QString &column);
// "%" + the text with the escape character, "%" and "_" escaped + "%".
QString containsPattern(const QString &text);

// --- GBK text ---------------------------------------------------------------------------------
// True when the GBK codec is available (it is with ICU); without it, byte counts are estimated as
// one byte per ASCII character and two per other character.
bool gbkAvailable();
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
// Bytes of `text` in GBK; a character outside the BMP (which GBK lacks) counts the four bytes it takes in
// GB18030, the code page's extension.
qsizetype gbkByteLength(const QString &text);
// The longest prefix of `text` that fits into `maxBytes` GBK bytes without splitting a character (a
// surrogate pair, an emoji sequence or a letter with its accents stays whole or goes whole).
QString truncateToGbkBytes(const QString &text, qsizetype maxBytes);

} // namespace Sql
