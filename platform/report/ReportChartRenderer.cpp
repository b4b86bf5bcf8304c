#include "platform/report/ReportChartRenderer.h"
#include "platform/report/MemoTextFit.h"
#include "platform/report/ReportFormatter.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace ReportUnits;
using ReportObjectRenderer::frameAndFill;
using ReportObjectRenderer::makeText;

namespace {

const QColor kPalette[] = {QColor(0x4f, 0x81, 0xbd), QColor(0xc0, 0x50, 0x4d), QColor(0x9b, 0xbb, 0x59),
                           QColor(0x80, 0x64, 0xa2), QColor(0x4b, 0xac, 0xc6), QColor(0xf7, 0x96, 0x46),
                           QColor(0x2c, 0x4d, 0x75), QColor(0x77, 0x2c, 0x2a)};

// The category labels under a bar or line chart's axis. Each label is centred under its slot when the
// labels fit; otherwise they are turned (45°, then 90°) into a band under the axis that may grow up to a
// share of the chart; when even turned labels crowd each other, only every n-th one is printed (always the
// first and the last). Widths are measured with the chart's font on the 96 dpi device memo heights use,
// so the same data gives the same primitives on every output.
struct AxisLabel
{
    int index = 0; // the category
    QString text;
    QRectF rect; // relative to the axis: y = 0 is the plot's bottom
    double rotation = 0;
};

struct AxisLabels
{
    double bandMm = 0; // height under the axis the labels take
    std::vector<AxisLabel> labels;
};

int cutCount(const AxisLabels &l, const QStringList &labels)
{
    return int(
        std::count_if(l.labels.begin(), l.labels.end(), [&](const AxisLabel &a) { return a.text != labels[a.index]; }));
}

constexpr double kLabelInsetMm = 0.4; // the painter insets texts by this on both sides
constexpr double kLabelSlackMm = 0.3; // screen and printer fonts come out a little wider than measured
constexpr double kLabelGapMm = 0.6;   // clear space between two labels

std::optional<AxisLabels> tryAxisLabels(const QStringList &labels, const std::vector<double> &widths,
                                        const QFontMetricsF &fm, double angle, int step, double minKeepMm,
                                        double plotLeft, double slot, double areaLeft, double areaRight, double lineH,
                                        double maxBandMm)
{
    const int n = int(labels.size());
    const double th = pxToMm(fm.height());
    const double pad = kLabelInsetMm * 2 + kLabelSlackMm; // box length beyond the text's own width
    std::vector<int> shown;
    for (int i = 0; i < n - 1; i += step)
        shown.push_back(i);
    shown.push_back(n - 1);
    AxisLabels out;
    auto elide = [&](int i, double availMm) -> std::optional<QString> {
        if (qMin(widths[size_t(i)], minKeepMm) > availMm)
            return std::nullopt; // it would lose more than a label may
        if (widths[size_t(i)] <= availMm)
            return labels[i];
        const QString e = fm.elidedText(labels[i], Qt::ElideRight, mmToPx(qMax(0.0, availMm)));
        if (e.isEmpty() || pxToMm(fm.horizontalAdvance(e)) > availMm) // not even the ellipsis fits
            return std::nullopt;
        return e;
    };
    auto widthOf = [&](const QString &t, int i) {
        return t == labels[i] ? widths[size_t(i)] : pxToMm(fm.horizontalAdvance(t));
    };
    if (angle == 0) {
        out.bandMm = lineH;
        if (step == 1) {
            // Every label in its own slot, as wide as the slot.
            for (int i = 0; i < n; ++i) {
                const auto t = elide(i, slot - pad);
                if (!t)
                    return std::nullopt;
                out.labels.push_back({i, *t, QRectF(plotLeft + slot * i, 0, slot, lineH), 0});
            }
            return out;
        }
        // Thinned: a label may spread over the empty slots beside it, kept inside the chart.
        double avail = qMin(step * slot - kLabelGapMm, areaRight - areaLeft) - pad;
        if (shown.size() == 2) // just the first and the last: they share the width
            avail = qMin(avail, (areaRight - areaLeft - kLabelGapMm) / 2 - pad);
        std::vector<AxisLabel> placed;
        for (int i : shown) {
            const auto t = elide(i, avail);
            if (!t)
                return std::nullopt;
            const double w = widthOf(*t, i) + pad;
            double left = plotLeft + slot * (i + 0.5) - w / 2;
            left = qBound(areaLeft, left, areaRight - w);
            placed.push_back({i, *t, QRectF(left, 0, w, lineH), 0});
        }
        // The last label is always printed: the one before it gives way when they meet.
        while (placed.size() > 2
               && placed[placed.size() - 2].rect.right() + kLabelGapMm > placed.back().rect.left() + 1e-9) {
            placed.erase(placed.end() - 2);
        }
        for (size_t k = 1; k < placed.size(); ++k)
            if (placed[k - 1].rect.right() + kLabelGapMm > placed[k].rect.left() + 1e-9)
                return std::nullopt;
        out.labels = std::move(placed);
        return out;
    }
    // Turned: each text reads upwards and ends under its slot's centre, just below the axis; parallel
    // neighbours must be a line height apart across the text direction.
    const double a = qDegreesToRadians(angle);
    const double sinA = std::sin(a), cosA = std::abs(std::cos(a)) < 1e-9 ? 0.0 : std::cos(a);
    if (step * slot * sinA < th + kLabelGapMm - 1e-9)
        return std::nullopt;
    const double top = 0.5; // clear of the axis line
    const double maxBox = (maxBandMm - top - th * cosA) / sinA;
    double band = lineH;
    for (int i : shown) {
        const double ax = plotLeft + slot * (i + 0.5);
        double box = maxBox;
        if (cosA > 0) // the text's lower end reaches left of its slot: keep it inside the chart
            box = qMin(box, (ax - areaLeft - th / 2 * sinA) / cosA);
        const auto t = elide(i, box - pad);
        if (!t)
            return std::nullopt;
        const double len = widthOf(*t, i) + pad;
        const QPointF anchor(ax, top + th / 2 * cosA); // the middle of the text box's right end
        const QPointF centre(anchor.x() - len / 2 * cosA, anchor.y() + len / 2 * sinA);
        out.labels.push_back({i, *t, QRectF(centre.x() - len / 2, centre.y() - th / 2, len, th), angle});
        band = qMax(band, top + len * sinA + th * cosA);
    }
    out.bandMm = band;
    return out;
}

AxisLabels layoutAxisLabels(const QStringList &labels, const ReportFont &font, double plotLeft, double slot,
                            double areaLeft, double areaRight, double lineH, double maxBandMm)
{
    const QFontMetricsF fm(MemoTextFit::layoutFont(font), MemoTextFit::layoutDevice());
    std::vector<double> widths;
    for (const QString &l : labels)
        widths.push_back(pxToMm(fm.horizontalAdvance(l)));
    const int n = int(labels.size());
    // A label is cut short (with an ellipsis) only past about six lines' height of text, so names stay
    // recognisable and dates are never cut, and a long name is cut rather than hiding the others. Of the
    // turns that fit, the one cutting the fewest labels wins (the least turned on a tie). A chart too small
    // for that keeps half as much of fewer labels, and only then is any cut better than overlap.
    const double th = pxToMm(fm.height());
    for (double minKeep : {6 * th, 3 * th, 0.0})
        for (int step = 1; step <= qMax(1, n - 1); ++step) {
            std::optional<AxisLabels> best;
            for (double angle : {0.0, 45.0, 90.0})
                if (auto l = tryAxisLabels(labels, widths, fm, angle, step, minKeep, plotLeft, slot, areaLeft,
                                           areaRight, lineH, maxBandMm))
                    if (!best || cutCount(*l, labels) < cutCount(*best, labels))
                        best = std::move(l);
            if (best)
                return *best;
        }
    return AxisLabels{lineH, {}};
}

// The values over the bars or points print in the money format of the summaries. A value sits upright
// over its bar when it fits the bar's slot, else it is turned to read upwards from the bar's top; the
// plot is lowered so that the tallest values keep room above them, but never to less than half the
// chart. The tallest bars are labelled first; a value that would run into another value, another bar or
// out of the chart is left out rather than printed over something or cut.
QString valueText(double v) { return ReportFormatter::formatNumber(v, QStringLiteral("#,##0.00")); }

struct ValueLabelPlan
{
    double plotHeight = 0;
    std::vector<QString> texts;
    std::vector<double> lengths; // of the text boxes, mm
    std::vector<bool> upright;
    double textHeight = 0;
    double lineHeight = 0;
};

constexpr double kValueGapMm = 0.5;  // between a bar's top and its value
constexpr double kMarkClearMm = 0.8; // between a line's point and its value, clear of the point's mark

ValueLabelPlan planValueLabels(const std::vector<double> &values, bool bars, double minV, double maxV,
                               const ReportFont &font, double slot, double availMm, double lineH)
{
    const QFontMetricsF fm(MemoTextFit::layoutFont(font), MemoTextFit::layoutDevice());
    const double pad = kLabelInsetMm * 2 + kLabelSlackMm;
    ValueLabelPlan plan;
    plan.textHeight = pxToMm(fm.height());
    plan.lineHeight = lineH;
    double height = availMm - lineH; // the room the labels of a short chart always had
    for (double v : values) {
        const QString t = valueText(v);
        const double len = pxToMm(fm.horizontalAdvance(t)) + pad;
        const bool upright = len + kLabelGapMm <= slot;
        plan.texts.push_back(t);
        plan.lengths.push_back(len);
        plan.upright.push_back(upright);
        const double above = (upright ? lineH : len + kValueGapMm) + (bars ? 0.0 : kMarkClearMm);
        const double share = ((bars ? qMax(v, 0.0) : v) - minV) / (maxV - minV);
        if (share > 1e-9)
            height = qMin(height, (availMm - above) / share);
    }
    plan.plotHeight = qMax(height, availMm / 2);
    return plan;
}

template <typename AnchorOf>
void placeValueLabels(const ChartObject &c, const ValueLabelPlan &plan, const std::vector<double> &values,
                      const std::vector<QRectF> &bars, const QRectF &room, AnchorOf anchorOf,
                      std::vector<ReportPrimitive> &out)
{
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] > values[b]; });
    std::vector<QRectF> taken; // outlines of the values placed, with the gap around them
    std::vector<PrimText> placed(values.size());
    std::vector<bool> shown(values.size(), false);
    const double th = plan.textHeight;
    for (size_t i : order) {
        const QPointF top = anchorOf(i);
        const double len = plan.lengths[i];
        QRectF box, outline;
        if (plan.upright[i]) {
            box = QRectF(top.x() - len / 2, top.y() - plan.lineHeight, len, plan.lineHeight);
            outline = box;
        } else {
            const QPointF centre(top.x(), top.y() - kValueGapMm - len / 2);
            box = QRectF(centre.x() - len / 2, centre.y() - th / 2, len, th);
            outline = QRectF(centre.x() - th / 2, centre.y() - len / 2, th, len);
        }
        if (!room.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(outline))
            continue;
        const QRectF spaced = outline.adjusted(-kLabelGapMm / 2, 0, kLabelGapMm / 2, 0);
        const auto hits = [&](const QRectF &r) { return spaced.intersects(r); };
        if (std::any_of(taken.begin(), taken.end(), hits))
            continue;
        bool onBar = false;
        for (size_t b = 0; b < bars.size() && !onBar; ++b)
            onBar = b != i && outline.intersects(bars[b]);
        if (onBar)
            continue;
        taken.push_back(spaced);
        PrimText t = makeText(box, plan.texts[i], c.font, plan.upright[i] ? ReportHAlign::Center : ReportHAlign::Left,
                              plan.upright[i] ? ReportVAlign::Bottom : ReportVAlign::Center, false);
        t.rotation = plan.upright[i] ? 0 : 90;
        placed[i] = t;
        shown[i] = true;
    }
    for (size_t i = 0; i < values.size(); ++i)
        if (shown[i])
            out.push_back({c.name, placed[i]});
}

// A pie's legend line: the name and its value; the name gives way (cut with an ellipsis) so that the
// value prints whole, and a value that does not fit at all is left out.
QString legendText(const QString &name, double value, const ReportFont &font, double widthMm)
{
    const QFontMetricsF fm(MemoTextFit::layoutFont(font), MemoTextFit::layoutDevice());
    const double avail = mmToPx(widthMm - kLabelInsetMm * 2 - kLabelSlackMm);
    const QString number = valueText(value);
    const QString whole = name + QStringLiteral(" ") + number;
    if (fm.horizontalAdvance(whole) <= avail)
        return whole;
    const double forName = avail - fm.horizontalAdvance(QStringLiteral(" ") + number);
    if (forName < 0)
        return QString();
    const QString cut = fm.elidedText(name, Qt::ElideRight, forName);
    return cut.isEmpty() ? number : cut + QStringLiteral(" ") + number;
}

} // namespace

namespace ReportChartRenderer {

void render(const ChartObject &c, const QRectF &r, ReportRenderContext &ctx, std::vector<ReportPrimitive> &out)
{
    frameAndFill(c, r, out);
    QStringList labels;
    std::vector<double> values;
    if (auto src = ctx.dataSource(c.dataSet)) {
        const int fc = src->fieldIndex(c.categoryField), fv = src->fieldIndex(c.valueField);
        for (int i = 0; i < src->rowCount() && i < 200; ++i) {
            labels << ReportExpression::toText(src->value(i, fc));
            values.push_back(ReportExpression::toNumber(src->value(i, fv)));
        }
    } else {
        ctx.warn(QStringLiteral("图表 %1 的数据集 %2 不存在").arg(c.name, c.dataSet));
    }
    QRectF area = r.adjusted(2, 2, -2, -2);
    ReportFont small = c.font;
    const double lineH = pxToMm(small.pointSize * 96 / 72 * 1.4);
    if (!c.title.isEmpty()) {
        ReportFont tf = c.font;
        tf.bold = true;
        out.push_back({c.name, makeText(QRectF(area.left(), area.top(), area.width(), lineH), c.title, tf,
                                        ReportHAlign::Center, ReportVAlign::Center, false)});
        area.setTop(area.top() + lineH);
    }
    if (values.empty())
        return;
    if (c.kind == ChartKind::Pie) {
        double total = 0;
        for (double v : values)
            total += qMax(0.0, v);
        if (total <= 0)
            return;
        const double legendW = area.width() * 0.35;
        const double d = qMin(area.width() - legendW, area.height());
        const QPointF centre(area.left() + d / 2, area.top() + area.height() / 2);
        double start = -90;
        for (size_t i = 0; i < values.size(); ++i) {
            const double sweep = 360.0 * qMax(0.0, values[i]) / total;
            PrimPolygon p;
            p.points << centre;
            const int steps = qMax(2, int(sweep / 3));
            for (int s = 0; s <= steps; ++s) {
                const double a = qDegreesToRadians(start + sweep * s / steps);
                p.points << QPointF(centre.x() + d / 2 * std::cos(a), centre.y() + d / 2 * std::sin(a));
            }
            p.fill = kPalette[i % 8];
            p.color = Qt::white;
            out.push_back({c.name, p});
            start += sweep;
            const QRectF legend(area.right() - legendW, area.top() + i * lineH, legendW, lineH);
            if (legend.bottom() <= area.bottom()) {
                PrimRect sw;
                sw.rect = QRectF(legend.left(), legend.top() + lineH * 0.2, lineH * 0.6, lineH * 0.6);
                sw.fill = kPalette[i % 8];
                out.push_back({c.name, sw});
                const QRectF box = legend.adjusted(lineH, 0, 0, 0);
                const QString text = legendText(labels[int(i)], values[i], small, box.width());
                if (!text.isEmpty())
                    out.push_back(
                        {c.name, makeText(box, text, small, ReportHAlign::Left, ReportVAlign::Center, false)});
            }
        }
        return;
    }
    // A line needs two points: a single day is drawn as a bar.
    const ChartKind kind = c.kind == ChartKind::Line && values.size() == 1 ? ChartKind::Bar : c.kind;
    double maxV = 0, minV = 0;
    for (double v : values) {
        maxV = qMax(maxV, v);
        minV = qMin(minV, v);
    }
    if (maxV == minV)
        maxV = minV + 1;
    const double plotLeft = area.left() + 2, plotWidth = area.width() - 4;
    const double slot = plotWidth / values.size();
    // The labels' band may take up to a third of the chart, never less than the one line it always had.
    const AxisLabels axis = layoutAxisLabels(labels, small, plotLeft, slot, area.left(), area.right(), lineH,
                                             qMax(lineH, area.height() / 3));
    const double plotBottom = area.bottom() - axis.bandMm;
    const ValueLabelPlan plan =
        planValueLabels(values, kind == ChartKind::Bar, minV, maxV, small, slot, plotBottom - area.top(), lineH);
    const QRectF plot(plotLeft, plotBottom - plan.plotHeight, plotWidth, plan.plotHeight);
    auto yOf = [&](double v) { return plot.bottom() - (v - minV) / (maxV - minV) * plot.height(); };
    out.push_back(
        {c.name, PrimLine{QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)), 0.2, Qt::black, Qt::SolidLine}});
    out.push_back({c.name, PrimLine{plot.topLeft(), plot.bottomLeft(), 0.2, Qt::black, Qt::SolidLine}});
    std::vector<QRectF> bars;
    QPointF prev;
    size_t nextLabel = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x = plot.left() + slot * i;
        const double y = yOf(values[i]);
        if (kind == ChartKind::Bar) {
            PrimRect b;
            b.rect = QRectF(QPointF(x + slot * 0.15, qMin(y, yOf(0))), QPointF(x + slot * 0.85, qMax(y, yOf(0))));
            b.fill = kPalette[i % 8];
            bars.push_back(b.rect);
            out.push_back({c.name, b});
        } else {
            const QPointF pt(x + slot / 2, y);
            if (i > 0)
                out.push_back({c.name, PrimLine{prev, pt, 0.4, kPalette[0], Qt::SolidLine}});
            prev = pt;
            // A mark on every point, so that a single day shows too.
            const double side = qMin(1.2, slot * 0.6);
            PrimRect mark;
            mark.rect = QRectF(pt.x() - side / 2, pt.y() - side / 2, side, side);
            mark.fill = kPalette[0];
            out.push_back({c.name, mark});
        }
        while (nextLabel < axis.labels.size() && axis.labels[nextLabel].index == int(i)) {
            const AxisLabel &l = axis.labels[nextLabel++];
            PrimText t = makeText(l.rect.translated(0, plot.bottom()), l.text, small,
                                  l.rotation == 0 ? ReportHAlign::Center : ReportHAlign::Right,
                                  l.rotation == 0 ? ReportVAlign::Top : ReportVAlign::Center, false);
            t.rotation = l.rotation;
            out.push_back({c.name, t});
        }
    }
    placeValueLabels(
        c, plan, values, bars, QRectF(area.topLeft(), QPointF(area.right(), plot.bottom())),
        [&](size_t i) {
            const double anchor = kind == ChartKind::Bar ? qMax(values[i], 0.0) : values[i];
            const double clear = kind == ChartKind::Bar ? 0.0 : kMarkClearMm;
            return QPointF(plot.left() + slot * (i + 0.5), yOf(qMax(anchor, minV)) - clear);
        },
        out);
}

} // namespace ReportChartRenderer
