/*
 * Draws report pages straight into a QPdfWriter. The constructor sets 300 dpi, the page's paper
 * size and zero writer margins, turns the layout margins into layout pixels and begins the
 * painter. Every position goes through device(), which adds those margins and scales by kPx. Fonts
 * are built once per report font and point size, and their advances are cached for fits(). setFont
 * touches the painter only when a different cached Font is asked for. finish() must be called for
 * a complete PDF; the destructor only ends a painter still active.
 */
#include "benchmarks/PainterPages.h"
#include "platform/report/ReportBarcode.h"

#include <QFontMetricsF>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kDeviceDpi = 300;
// 300 / 96 = 3.125 device units per layout pixel, so the 2-pixel inset becomes 6.25 device units.
constexpr double kPx = kDeviceDpi / 96; // device units per layout pixel
constexpr double kInsetPx = 2;          // text keeps off the rules around its cell
// Shrinking stops at this size whether or not the text fits.
constexpr double kSmallestPoints = 5;
} // namespace

PainterPages::PainterPages(const QString &path, const ReportPage &page) : m_pdf(path)
{
    m_pdf.setResolution(int(kDeviceDpi));
    m_pdf.setPageSize(QPageSize(QSizeF(page.pageWidthMm(), page.pageHeightMm()), QPageSize::Millimeter));
    m_pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Millimetres to 96-dpi layout pixels: a 10 mm margin becomes 10 * 96 / 25.4, about 37.8
    // pixels.
    m_left = page.marginLeft * 96 / 25.4;
    m_top = page.marginTop * 96 / 25.4;
    m_p.begin(&m_pdf);
    m_p.setPen(QPen(Qt::black, kPx));
}

PainterPages::~PainterPages()
{
    if (m_p.isActive())
        m_p.end();
}

void PainterPages::newPage() { m_pdf.newPage(); }

void PainterPages::finish() { m_p.end(); }

namespace {
// Exits the whole process with status 1 when the layout has no object of that name and kind.
template <class T> const T &found(const ReportLayout &layout, const QString &name)
{
    const auto *o = layout.find<T>(name);
    if (!o) {
        std::fprintf(stderr, "the layout has no object %s of the kind needed\n", qPrintable(name));
        std::exit(1);
    }
    return *o;
}
} // namespace

const MemoObject &PainterPages::memo(const ReportLayout &layout, const QString &name)
{
    return found<MemoObject>(layout, name);
}

const BarcodeObject &PainterPages::barcode(const ReportLayout &layout, const QString &name)
{
    return found<BarcodeObject>(layout, name);
}

// A cached entry matches on the report font and the exact point size; a miss builds a new entry at
// the end of the deque.
PainterPages::Font &PainterPages::font(const ReportFont &f, double pointSize)
{
    for (Font &k : m_fonts)
        if (k.pointSize == pointSize && k.font == f)
            return k;
    QFont q(f.family);
    q.setPointSizeF(pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    // The metrics are made for the PDF device, so advances come in device units, the same units as
    // the boxes from device().
    const QFontMetricsF metrics(q, &m_pdf);
    Font &made = m_fonts.emplace_back(Font{f, pointSize, q, metrics, metrics.ascent(), metrics.height()});
    // All 128 ASCII advances are filled once here, so fits() needs no lookup for them.
    for (char16_t c = 0; c < 128; ++c)
        made.ascii[c] = metrics.horizontalAdvance(QChar(c));
    return made;
}

// Adds advances character by character. If the running sum never passes the width, it answers true
// without shaping the text at all.
bool PainterPages::fits(Font &f, const QString &text, double width)
{
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            sum += f.ascii[c.unicode()];
        } else if (c.isSurrogate() || c.isMark()) {
            return f.metrics.horizontalAdvance(text) <= width;
        } else {
            auto known = f.others.constFind(c.unicode());
            if (known == f.others.constEnd())
                known = f.others.insert(c.unicode(), f.metrics.horizontalAdvance(c));
            sum += *known;
        }
        // Once the sum passes the width, the per-character estimate can no longer prove a fit, and
        // the shaped measure decides.
        if (sum > width)
            return f.metrics.horizontalAdvance(text) <= width;
    }
    return true;
}

void PainterPages::setFont(const Font &f)
{
    // Comparing pointers works because the deque never moves its elements when one is added at the
    // end.
    if (&f != m_current) {
        m_p.setFont(f.q);
        m_current = &f;
    }
}

QPointF PainterPages::device(double x, double y) const { return QPointF((m_left + x) * kPx, (m_top + y) * kPx); }

QRectF PainterPages::device(const QRectF &px, double top) const
{
    return QRectF((m_left + px.x()) * kPx, (m_top + top + px.y()) * kPx, px.width() * kPx, px.height() * kPx);
}

void PainterPages::text(const MemoObject &memo, double top, const QString &text)
{
    if (text.isEmpty())
        return;
    const QRectF box = device(memo.geometry.adjusted(kInsetPx, 0, -kInsetPx, 0), top);
    // Smaller until it fits: what the page shows of a text too wide for its cell.
    double size = memo.font.pointSize;
    Font *f = &font(memo.font, size);
    // For a 10-point memo whose text is too wide, this tries 9.5, then 9, and so on. It stops at
    // the first fitting size, or at 5 points at the latest.
    while (size > kSmallestPoints && !fits(*f, text, box.width())) {
        size -= 0.5;
        f = &font(memo.font, size);
    }
    setFont(*f);
    // Top, centre or bottom placement uses the font's full height, not the height of the
    // particular text.
    double y = box.top();
    if (memo.vAlign == ReportVAlign::Center)
        y = box.top() + (box.height() - f->height) / 2;
    else if (memo.vAlign == ReportVAlign::Bottom)
        y = box.bottom() - f->height;
    // Left-aligned text is drawn at its baseline, with no layout box to compute.
    if (memo.hAlign == ReportHAlign::Left) {
        m_p.drawText(QPointF(box.left(), y + f->ascent), text);
        return;
    }
    // Where the text starts depends on its width: the painter places it as it lays it out.
    const int h = memo.hAlign == ReportHAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
    // TextDontClip lets text that is still too wide at 5 points run past its box rather than being
    // cut.
    m_p.drawText(QRectF(box.left(), y, box.width(), f->height),
                 h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void PainterPages::grid(const std::vector<double> &xs, const std::vector<double> &ys, double widthPx)
{
    // With no edges on one axis there is nothing to draw, and front() or back() would have no
    // element.
    if (xs.empty() || ys.empty())
        return;
    std::vector<QLineF> lines;
    lines.reserve(xs.size() + ys.size());
    for (double y : ys)
        lines.emplace_back(device(xs.front(), y), device(xs.back(), y));
    for (double x : xs)
        lines.emplace_back(device(x, ys.front()), device(x, ys.back()));
    // The pen is replaced only when the rule width changes, so consecutive tables of the same
    // width keep the painter's state.
    if (m_p.pen().widthF() != widthPx * kPx)
        m_p.setPen(QPen(Qt::black, widthPx * kPx));
    m_p.drawLines(lines.data(), int(lines.size()));
}

void PainterPages::barcode(const BarcodeObject &barcode, double top, const QString &data)
{
    // The widths alternate bar, space, bar, and so on, starting with a bar, in modules.
    const std::vector<int> widths = ReportBarcode::encode(barcode.symbology, data);
    int modules = 0;
    for (int w : widths)
        modules += w;
    // An empty encoding draws nothing, which also keeps the division below from dividing by zero.
    if (modules == 0)
        return;
    const QRectF r = device(barcode.geometry, top);
    double textHeight = 0;
    const Font *f = nullptr;
    if (barcode.showText) {
        f = &font(barcode.font, barcode.font.pointSize);
        // The human-readable text takes at most half the box height, and the bars keep the rest.
        textHeight = qMin(f->height, r.height() / 2);
    }
    // For example, 95 modules across 380 device units make each module 4 units wide.
    const double unit = r.width() / modules;
    // The bars in one fill: a fill a bar would cost each a state change of its own.
    std::vector<QRectF> bars;
    bars.reserve(widths.size() / 2 + 1);
    double x = r.left();
    bool bar = true;
    for (int w : widths) {
        if (bar)
            bars.emplace_back(x, r.top(), w * unit, r.height() - textHeight);
        x += w * unit;
        bar = !bar;
    }
    // The pen is saved and cleared so the filled bars get no outline widening them, then restored
    // for the rules drawn later.
    const QPen pen = m_p.pen();
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Qt::black);
    m_p.drawRects(bars.data(), int(bars.size()));
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(pen);
    if (f) {
        setFont(*f);
        m_p.drawText(QRectF(r.left(), r.bottom() - textHeight, r.width(), textHeight), Qt::AlignCenter,
                     ReportBarcode::humanText(barcode.symbology, data));
    }
}
