#include "platform/report/MemoTextFit.h"
#include "platform/report/TextLineBreaks.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <array>
#include <cmath>
#include <deque>

using namespace ReportUnits;

namespace MemoTextFit {

namespace {

constexpr double kCellPaddingMm = 0.6; // between a rule and the text beside it
// Printer and PDF glyphs come out a little wider than measured on the 96 dpi device: a text counts as
// fitting only with this much to spare.
constexpr double kWidthSlack = 1.03;
constexpr double kHeightAllowancePx = 2; // above and below the lines
constexpr double kSizeStep = 0.25;       // points

double baseSize(const MemoObject &m) { return m.font.pointSize > 0 ? m.font.pointSize : 9; }
// Texts stay readable: at most shrunk to 60 % (never below 5 pt); numbers to 55 % (never below 4.5 pt).
double smallestText(const MemoObject &m) { return qMax(5.0, baseSize(m) * 0.6); }
double smallestNumber(const MemoObject &m) { return qMax(4.5, baseSize(m) * 0.55); }

// A font on the layout device with its metrics, made once per thread: every memo of every page is fitted,
// and making a font and its metrics costs more than measuring the text.
struct MeasuredFont
{
    ReportFont font;
    double size;
    QFont qfont;
    QFontMetricsF metrics;
    double height = 0;               // of a line
    std::array<double, 128> ascii{}; // advances of the ASCII characters (digits, separators, codes)
    QHash<char16_t, double> others;  // of the other characters met so far (names, 规格)
};

MeasuredFont &measured(const ReportFont &f, double size)
{
    thread_local std::deque<MeasuredFont> made;
    for (MeasuredFont &m : made)
        if (m.size == size && m.font.bold == f.bold && m.font.italic == f.italic && m.font.underline == f.underline
            && m.font.strikeOut == f.strikeOut && m.font.family == f.family)
            return m;
    const QFont q = layoutFont(f, size);
    MeasuredFont &m = made.emplace_back(MeasuredFont{f, size, q, QFontMetricsF(q, layoutDevice()), 0, {}, {}});
    m.height = m.metrics.height();
    for (char16_t c = 0; c < 128; ++c)
        m.ascii[c] = m.metrics.horizontalAdvance(QChar(c));
    return m;
}

const QFontMetricsF &metrics(const MemoObject &m, double size) { return measured(m.font, size).metrics; }

// Whether `text` surely fits one line of `width` at `size`, judged from the advances of its characters one
// by one (cached by the font, no shaping): shaping only joins or kerns them closer. Most cells hold a short
// value in a box made for it, and are settled here without laying the text out.
bool surelyFits(const MemoObject &m, const QString &text, double size, double width)
{
    MeasuredFont &mf = measured(m.font, size);
    double line = 0;
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            line = c == u'\n' ? 0 : line + mf.ascii[c.unicode()];
        } else {
            if (c.isSurrogate() || c.isMark())
                return false; // measured whole
            auto known = mf.others.constFind(c.unicode());
            if (known == mf.others.constEnd())
                known = mf.others.insert(c.unicode(), mf.metrics.horizontalAdvance(c));
            line += *known;
        }
        if (line * kWidthSlack > width)
            return false;
    }
    return true;
}

double lineWidth(const MemoObject &m, const QString &text, double size)
{
    const QFontMetricsF &fm = metrics(m, size);
    if (!text.contains(u'\n'))
        return fm.horizontalAdvance(text) * kWidthSlack;
    double w = 0;
    for (const QString &line : text.split(u'\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w * kWidthSlack;
}

double oneLineHeight(const MemoObject &m, const QString &text, double size)
{
    return measured(m.font, size).height * double(text.count(u'\n') + 1) + kHeightAllowancePx;
}

// The lines `text` wraps into at `size` and `width`, as [start, length] in `text`, with their heights.
struct Line
{
    int start = 0;
    int length = 0;
    double height = 0;
};

struct Wrapped
{
    std::vector<Line> lines;
    double height = kHeightAllowancePx; // of all lines, with the allowance above and below
    bool clean = true;                  // every line broken where TextLineBreaks allows
};

// Each paragraph is laid out once on the layout device as one line; the breaks are then chosen from the
// advances of that line, so where a text breaks depends on the layout device alone, never on the printer.
Wrapped wrapped(const MemoObject &m, const QString &text, double size, double width)
{
    Wrapped out;
    const MeasuredFont &mf = measured(m.font, size);
    const double leading = qMax(0.0, mf.metrics.leading());
    const double lineWidth = width / kWidthSlack; // as wrapWidthPx()
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    int offset = 0;
    for (const QString &para : text.split(u'\n')) {
        QTextLayout layout(para, mf.qfont, layoutDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine whole = layout.createLine();
        layout.endLayout();
        const double height = whole.height() + leading;
        std::vector<double> x(size_t(para.size()) + 1, 0.0);
        for (qsizetype i = 1; i <= para.size(); ++i)
            x[size_t(i)] = whole.cursorToX(int(i));
        bool clean = true;
        const auto lines = TextLineBreaks::wrap(
            para, lineWidth, [&](qsizetype from, qsizetype to) { return x[size_t(to)] - x[size_t(from)]; }, &clean);
        out.clean = out.clean && clean;
        if (lines.empty())
            out.lines.push_back({offset, 0, height});
        for (const TextLineBreaks::Line &l : lines)
            out.lines.push_back({offset + int(l.start), int(l.length), height});
        offset += int(para.size()) + 1;
    }
    for (const Line &l : out.lines)
        out.height += l.height;
    return out;
}

// The lines as they print: each without the blanks it ends in.
QStringList linesOf(const QString &text, const Wrapped &w)
{
    QStringList out;
    out.reserve(qsizetype(w.lines.size()));
    for (const Line &l : w.lines) {
        int length = l.length;
        while (length > 0 && text[l.start + length - 1].isSpace())
            --length;
        out << text.mid(l.start, length);
    }
    return out;
}

// The largest size from `from` down to `smallest` at which `text` fits one line of `width`; 0 when none.
double sizeForOneLine(const MemoObject &m, const QString &text, double from, double smallest, double width)
{
    if (surelyFits(m, text, from, width))
        return from;
    const double full = lineWidth(m, text, from);
    if (full <= width)
        return from;
    // widths grow about in proportion to the size: start near the answer, then step down
    double s = qMin(from - kSizeStep, std::floor(from * width / full / kSizeStep) * kSizeStep);
    for (; s >= smallest - 1e-9; s -= kSizeStep)
        if (lineWidth(m, text, s) <= width)
            return s;
    return 0;
}

// `text` cut to the lines that fit `heightPx` at `size`, the last one ending in "…".
QString cutToHeight(const MemoObject &m, const QString &text, double size, double width, double heightPx)
{
    const QFontMetricsF &fm = metrics(m, size);
    const std::vector<Line> lines = wrapped(m, text, size, width).lines;
    QStringList kept;
    double y = kHeightAllowancePx;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool lastRoom = i + 1 == lines.size() || y + lines[i].height + lines[i + 1].height > heightPx;
        if (lastRoom || kept.isEmpty() && y + lines[i].height > heightPx) {
            QString rest = text.mid(lines[i].start);
            rest.replace(u'\n', u' ');
            kept << fm.elidedText(rest, Qt::ElideRight, width / kWidthSlack);
            break;
        }
        kept << text.mid(lines[i].start, lines[i].length).trimmed();
        y += lines[i].height;
    }
    return kept.join(u'\n');
}

} // namespace

QFont layoutFont(const ReportFont &f, double pointSize)
{
    QFont q(f.family.isEmpty() ? kDefaultReportFont : f.family);
    q.setPointSizeF(pointSize > 0 ? pointSize : (f.pointSize > 0 ? f.pointSize : 9));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

QPaintDevice *layoutDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    return &img;
}

// Read by hand rather than by a pattern: every memo of every page asks. The text, blanks around it aside, is
//   [sign] [currency] [sign] digits-or-groups [.digits] [%]   or   [sign] [currency] [sign] .digits [%]
// where groups are one to three digits followed by one or more ",ddd", and digits are ASCII ones.
bool isNumber(const QString &raw)
{
    const QStringView t = QStringView(raw).trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto sign = [&] {
        if (i < n && (t[i] == u'-' || t[i] == u'+'))
            ++i;
    };
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    sign();
    if (i < n && (t[i] == u'￥' || t[i] == u'¥' || t[i] == u'$'))
        ++i;
    sign();
    const qsizetype whole = digits();
    if (whole > 0 && i < n && t[i] == u',') {
        if (whole > 3)
            return false;
        while (i < n && t[i] == u',') {
            ++i;
            if (digits() != 3)
                return false;
        }
    }
    if (i < n && t[i] == u'.') {
        ++i;
        if (digits() == 0)
            return false;
    } else if (whole == 0) {
        return false;
    }
    if (i < n && t[i] == u'%')
        ++i;
    return i == n;
}

QRectF textRect(const MemoObject &m, const QRectF &boxMm)
{
    const double left = (m.frame.sides & ReportFrame::Left) ? kCellPaddingMm : 0;
    const double right = (m.frame.sides & ReportFrame::Right) ? kCellPaddingMm : 0;
    if (left + right >= boxMm.width() / 2) // a box too small for margins keeps its width
        return boxMm;
    return boxMm.adjusted(left, 0, -right, 0);
}

double innerWidthPx(const MemoObject &m)
{
    const QRectF box = textRect(m, QRectF(0, 0, pxToMm(m.geometry.width()), 1));
    return qMax(1.0, mmToPx(box.width() - 2 * kPainterInsetMm));
}

double wrapWidthPx(const MemoObject &m) { return innerWidthPx(m) / kWidthSlack; }

int splitAt(const MemoObject &m, const QString &text, double maxHeightPx)
{
    double y = kHeightAllowancePx;
    bool anyLine = false;
    for (const Line &l : wrapped(m, text, baseSize(m), innerWidthPx(m)).lines) {
        if (anyLine && y + l.height > maxHeightPx)
            return l.start;
        y += l.height;
        anyLine = true;
    }
    return -1;
}

namespace {

// fit() for a text that could not be settled from its characters' advances alone: laid out, perhaps at
// several sizes.
Fitted laidOutFit(const MemoObject &m, const QString &text, double boxHeightPx)
{
    Fitted f;
    f.text = text;
    f.pointSize = baseSize(m);
    if (text.isEmpty())
        return f;
    if (m.geometry.width() <= 0) { // a memo never given a size: nothing to fit into
        f.wrap = m.wordWrap;
        f.heightPx = oneLineHeight(m, text, f.pointSize);
        return f;
    }
    const double width = innerWidthPx(m);
    if (isNumber(text)) {
        const double s = sizeForOneLine(m, text, f.pointSize, smallestNumber(m), width);
        if (s > 0) {
            f.pointSize = s;
        } else { // no size shows it whole: say so rather than print a different-looking number
            const double mark = metrics(m, f.pointSize).horizontalAdvance(u'#') * kWidthSlack;
            f.text = QString(qMax(1, int(width / mark)), u'#');
        }
        f.heightPx = oneLineHeight(m, f.text, f.pointSize);
        return f;
    }
    if (!m.wordWrap) {
        const double s = sizeForOneLine(m, text, f.pointSize, smallestText(m), width);
        if (s > 0) {
            f.pointSize = s;
        } else {
            f.pointSize = smallestText(m);
            QStringList lines = text.split(u'\n');
            const QFontMetricsF &fm = metrics(m, f.pointSize);
            for (QString &l : lines)
                l = fm.elidedText(l, Qt::ElideRight, width / kWidthSlack);
            f.text = lines.join(u'\n');
        }
        f.heightPx = oneLineHeight(m, f.text, f.pointSize);
        return f;
    }
    f.wrap = true;
    // most cells hold one short line: measured once, without laying the text out
    if (!text.contains(u'\n')
        && (surelyFits(m, text, f.pointSize, width) || lineWidth(m, text, f.pointSize) <= width)) {
        f.heightPx = oneLineHeight(m, text, f.pointSize);
        if (f.heightPx <= boxHeightPx + 0.5 || m.stretch) {
            f.lines = QStringList{text};
            return f;
        }
    }
    auto take = [&](double size, const QString &laid, const Wrapped &w) {
        f.pointSize = size;
        f.text = laid;
        f.heightPx = w.height;
        f.lines = linesOf(laid, w);
        return f;
    };
    const Wrapped atBase = wrapped(m, text, f.pointSize, width);
    if (atBase.clean && atBase.height <= boxHeightPx + 0.5)
        return take(f.pointSize, text, atBase);
    // one line a little smaller reads better than a word broken over two
    if (!text.contains(u'\n')) {
        const double s = sizeForOneLine(m, text, f.pointSize, qMax(smallestText(m), f.pointSize * 0.8), width);
        if (s > 0 && oneLineHeight(m, text, s) <= qMax(boxHeightPx, m.geometry.height()) + 0.5) {
            f.pointSize = s;
            f.wrap = false;
            f.heightPx = oneLineHeight(m, text, s);
            return f;
        }
    }
    if (m.stretch) { // the row grows to the text, made smaller only until no figure or word has to break
        if (atBase.clean)
            return take(f.pointSize, text, atBase);
        for (double s = f.pointSize - kSizeStep; s >= smallestText(m) - 1e-9; s -= kSizeStep)
            if (const Wrapped w = wrapped(m, text, s, width); w.clean)
                return take(s, text, w);
        return take(smallestText(m), text, wrapped(m, text, smallestText(m), width));
    }
    // smaller until it fits the box, broken only where it may; else the largest size it fits at all
    double fallback = 0;
    for (double s = f.pointSize - kSizeStep; s >= smallestText(m) - 1e-9; s -= kSizeStep) {
        const Wrapped w = wrapped(m, text, s, width);
        if (w.height > boxHeightPx + 0.5)
            continue;
        if (w.clean)
            return take(s, text, w);
        if (fallback == 0)
            fallback = s;
    }
    if (fallback > 0)
        return take(fallback, text, wrapped(m, text, fallback, width));
    const double smallest = smallestText(m);
    const QString cut = cutToHeight(m, text, smallest, width, boxHeightPx);
    return take(smallest, cut, wrapped(m, cut, smallest, width));
}

// What a fit depends on besides the layout device: the text, the memo's font (its colour aside), its box
// and how it wraps or stretches.
struct FitKey
{
    QString text;
    QString family;
    double pointSize, innerWidth, memoHeight, boxHeight;
    int flags;
    bool operator==(const FitKey &) const = default;
};

size_t qHash(const FitKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.family, k.pointSize, k.innerWidth, k.memoHeight, k.boxHeight, k.flags);
}

} // namespace

Fitted fit(const MemoObject &m, const QString &text, double boxHeightPx)
{
    // Most cells hold one short line that surely fits at the memo's own size: settled from the advances
    // alone, as laidOutFit() would settle it.
    if (!text.isEmpty() && m.geometry.width() > 0 && !text.contains(u'\n')
        && surelyFits(m, text, baseSize(m), innerWidthPx(m))) {
        Fitted f;
        f.text = text;
        f.pointSize = baseSize(m);
        f.heightPx = oneLineHeight(m, text, f.pointSize);
        if (isNumber(text) || !m.wordWrap)
            return f;
        f.wrap = true;
        if (f.heightPx <= boxHeightPx + 0.5 || m.stretch) {
            f.lines = QStringList{text};
            return f;
        }
    }
    // A text that has to be laid out is mostly one printed on every page (a column's heading too wide for
    // its narrow column, a firm's name): laid out once and its fit kept, per thread.
    thread_local QHash<FitKey, Fitted> fitted;
    const ReportFont &font = m.font;
    const FitKey key{text,
                     font.family,
                     font.pointSize,
                     m.geometry.width() > 0 ? innerWidthPx(m) : 0,
                     m.geometry.height(),
                     boxHeightPx,
                     int(font.bold) | int(font.italic) << 1 | int(font.underline) << 2 | int(font.strikeOut) << 3
                         | int(m.wordWrap) << 4 | int(m.stretch) << 5};
    if (const auto known = fitted.constFind(key); known != fitted.constEnd())
        return *known;
    if (fitted.size() >= 512) // a report of ever new long texts
        fitted.clear();
    return *fitted.insert(key, laidOutFit(m, text, boxHeightPx));
}

} // namespace MemoTextFit
