#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// Where a printed text may go on to a new line, the same for every memo of every layout:
// - between words and around Chinese characters, as the usual line breaking of the script allows;
// - after a separator that joins two parts of a size or a code (×, *, /, -, ~, _ and their full-width forms)
//   or the items of a list (",", ";"): "DN110×5.3×6000" may break as "DN110×5.3×" / "6000";
// - never inside a run of digits or a decimal ("6000", "5.3", "1,250.00"): a reader would see another
//   figure on each line.
// A text whose unbreakable piece is wider than its line does not break cleanly: its memo is made smaller
// first (MemoTextFit), and only a text too long even then is broken where it must, still outside a number
// where it can be.
namespace TextLineBreaks {

// Whether a line may start at `pos` (0 < pos < size) of `text`.
bool mayBreakBefore(QStringView text, qsizetype pos);
// Whether `pos` (0 < pos < size) lies inside a number: between two digits, or at a decimal point or a
// thousands comma that has digits on both sides.
bool insideNumber(QStringView text, qsizetype pos);
// Every position at which a line may start, ascending (0 and the end not included).
std::vector<qsizetype> breaks(QStringView text);

struct Line
{
    qsizetype start = 0;
    qsizetype length = 0; // trailing blanks included (they take no room at the line's end)
};

// `text` (one paragraph, no line feeds) broken into lines no wider than `width`. `advance(from, to)` is the
// width of text[from, to) as it prints. Each line takes as much as fits up to a break; where even the first
// piece of a line is too wide the line is broken inside it (outside a number where that fits) and `clean`
// is set to false. Never an empty line for a non-empty text.
std::vector<Line> wrap(QStringView text, double width, const std::function<double(qsizetype, qsizetype)> &advance,
                       bool *clean = nullptr);

} // namespace TextLineBreaks
