#pragma once
#include "platform/report/ReportModel.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

// How a memo's text is fitted into its box, the same for every layout and every output:
// - a number (an amount, a quantity, a price, with or without separators, sign, currency or per cent) is
//   never wrapped or cut: it prints whole on one line, shrunk where its box is too narrow, and a box too
//   narrow even for the smallest size shows "#" marks instead of a wrong-looking number;
// - a text that does not fit its box first tries one line a little smaller; a stretching memo then grows
//   its row; any other text is shrunk until it fits and, at the smallest size, ends in "…" where it is cut;
// - a text breaks over lines only where TextLineBreaks allows (between words, after a separator such as
//   "×", never inside a figure); where a piece is wider than its line the text is made smaller first.
// The lines of a wrapping text are chosen here, once, with the layout device's metrics: the preview, the
// PDF export and the printer draw those lines (PrimText::lines) and never break a text again themselves.
// Nothing is laid out past the box, so no text crosses the rules around its cell. Sizes are measured on a
// 96 dpi device in layout pixels, as the band heights are.
namespace MemoTextFit {

struct Fitted
{
    QString text;         // what prints: the text, cut with "…", or the overflow mark
    double pointSize = 9; // the size it prints at
    bool wrap = false;    // laid out over several lines
    QStringList lines;    // when `wrap`: the lines as they print, chosen on the layout device
    double heightPx = 0;  // height the printed text takes (a stretching memo grows to it)
};

// A text that reads as one number: "12500", "-0.068", "11,000,312.50", "￥1,250.00", "95%".
bool isNumber(const QString &text);

// `text` fitted into `memo`'s width and `boxHeightPx` (the memo's height as it prints, after stretching).
// A stretching memo is given the height its wrapped text needs instead of being shrunk. A memo without a
// width prints its text as it stands.
Fitted fit(const MemoObject &memo, const QString &text, double boxHeightPx);

// The width text may take in `memo`: its box less the inner margins on both sides.
double innerWidthPx(const MemoObject &memo);
// The width a wrapping text's lines are laid out to (the inner width less the measuring slack).
double wrapWidthPx(const MemoObject &memo);
// Where `text`, wrapped as `memo` prints it, passes `maxHeightPx`: the offset in `text` of the first line
// that does not fit (never the first line), or -1 when it all fits.
int splitAt(const MemoObject &memo, const QString &text, double maxHeightPx);
// Where the text of `memo` is laid out within its box `boxMm`: a side that carries a rule keeps a margin
// inside it, so a cell's text never touches its rules (the painter insets every text a little more).
QRectF textRect(const MemoObject &memo, const QRectF &boxMm);
// The painter's inset of every text on both sides (mm).
constexpr double kPainterInsetMm = 0.4;

// The font of a report object on the layout device, and that device.
QFont layoutFont(const ReportFont &font, double pointSize = 0);
QPaintDevice *layoutDevice();

} // namespace MemoTextFit
