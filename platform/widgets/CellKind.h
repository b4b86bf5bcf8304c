#pragma once
#include <QRegularExpression>
#include <QString>
#include <QVariant>

// What a grid column holds, and so which editor its cells get: the column decides, never the value that
// happens to be in a cell (a new row's price of 0 is a whole number, yet the clerk types 30.5 into it).
// Auto: the column's declared type (a numeric column edits as Number, any other as Text).
enum class CellKind { Auto, Text, Number, Money, Quantity, Discount, Date };

// The rules of the cell editors, without widgets: the text an editor starts with, what may be typed, and
// the value a finished text stands for.
namespace CellKinds {

// Decimals a typed number keeps, as the note's sums keep them.
inline constexpr int kDecimals = 4;

bool isNumber(CellKind kind);

// The text an editor of this kind shows for the stored value: numbers plainly (no currency sign, no
// separators, every decimal the value has), dates as yyyy-MM-dd.
QString editText(CellKind kind, const QVariant &stored);

// The texts that may stand in the editor while typing (empty accepts anything): numbers of up to
// kDecimals decimals, a sign where the kind may be negative; dates of digits and separators.
QRegularExpression typingPattern(CellKind kind);

// The value to store for a finished text. Empty text clears the cell (null). A number is a double; a date
// is the day (QDate). False when the text is not a value of the kind.
bool parse(CellKind kind, const QString &text, QVariant *value);

// The message that refuses a text parse() did not take.
QString refusal(CellKind kind, const QString &text);

} // namespace CellKinds
