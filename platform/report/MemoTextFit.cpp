#include "platform/report/MemoTextFit.h"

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
    MeasuredFont &m = made.emplace_back(MeasuredFont{f, size, q, QFontMetricsF(q, layoutDevice()), {}});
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
    return metrics(m, size).height() * double(text.count(u'\n') + 1) + kHeightAllowancePx;
}

// The lines `text` wraps into at `size` and `width`, as [start, length] in `text`, with their heights.
struct Line
{
    int start = 0;
    int length = 0;
    double height = 0;
};

std::vector<Line> wrappedLines(const MemoObject &m, const QString &text, double size, double width)
{
    std::vector<Line> out;
    const MeasuredFont &mf = measured(m.font, size);
    const QFont &font = mf.qfont;
    const double leading = qMax(0.0, mf.metrics.leading());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int offset = 0;
    for (const QString &para : text.split(u'\n')) {
        QTextLayout layout(para, font, layoutDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width / kWidthSlack); // as wrapWidthPx()
            out.push_back({offset + line.textStart(), line.textLength(), line.height() + leading});
        }
        layout.endLayout();
        offset += int(para.size()) + 1;
    }
    return out;
}

double wrappedHeight(const MemoObject &m, const QString &text, double size, double width)
{
    double h = kHeightAllowancePx;
    for (const Line &l : wrappedLines(m, text, size, width))
        h += l.height;
    return h;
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
    const std::vector<Line> lines = wrappedLines(m, text, size, width);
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
    for (const Line &l : wrappedLines(m, text, baseSize(m), innerWidthPx(m))) {
        if (anyLine && y + l.height > maxHeightPx)
            return l.start;
        y += l.height;
        anyLine = true;
    }
    return -1;
}

Fitted fit(const MemoObject &m, const QString &text, double boxHeightPx)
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
        if (f.heightPx <= boxHeightPx + 0.5 || m.stretch)
            return f;
    }
    f.heightPx = wrappedHeight(m, text, f.pointSize, width);
    if (f.heightPx <= boxHeightPx + 0.5)
        return f;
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
    if (m.stretch)
        return f; // the row grows to the text
    for (double s = f.pointSize - kSizeStep; s >= smallestText(m) - 1e-9; s -= kSizeStep) {
        const double h = wrappedHeight(m, text, s, width);
        if (h <= boxHeightPx + 0.5) {
            f.pointSize = s;
            f.heightPx = h;
            return f;
        }
    }
    f.pointSize = smallestText(m);
    f.text = cutToHeight(m, text, f.pointSize, width, boxHeightPx);
    f.heightPx = wrappedHeight(m, f.text, f.pointSize, width);
    return f;
}

} // namespace MemoTextFit
