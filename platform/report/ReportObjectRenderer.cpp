#include "platform/report/ReportObjectRenderer.h"
#include "platform/report/MemoTextFit.h"
#include "platform/report/ReportFormatter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace ReportUnits;

namespace {

QRectF toMm(const QRectF &px, QPointF originMm)
{
    return QRectF(originMm.x() + pxToMm(px.x()), originMm.y() + pxToMm(px.y()), pxToMm(px.width()),
                  pxToMm(px.height()));
}

void frameAndFill(const ReportObject &o, const QRectF &r, std::vector<ReportPrimitive> &out)
{
    if (o.frame.sides == 0 && !o.fillColor.isValid())
        return;
    PrimRect p;
    p.rect = r;
    p.fill = o.fillColor;
    p.sides = o.frame.sides;
    p.width = pxToMm(o.frame.width);
    p.color = o.frame.color;
    p.style = o.frame.style;
    out.push_back({o.name, p});
}

QString fieldBinding(const ReportObject &o, ReportRenderContext &ctx, const QString &format)
{
    // "Form.DataSet.Field" or with the field in double quotes
    QString f = o.dataField.trimmed();
    QString dataSet, field;
    if (f.endsWith(u'"')) {
        const int q = f.lastIndexOf(u'"', f.size() - 2);
        field = f.mid(q + 1, f.size() - q - 2);
        dataSet = f.left(q);
        if (dataSet.endsWith(u'.'))
            dataSet.chop(1);
    } else {
        const int dot = f.lastIndexOf(u'.');
        field = f.mid(dot + 1);
        dataSet = dot > 0 ? f.left(dot) : QString();
    }
    bool ok = false;
    const QVariant v = ctx.field(dataSet, field, &ok);
    if (!ok)
        ctx.warn(QStringLiteral("对象 %1 绑定的字段 %2 不存在").arg(o.name, o.dataField));
    return format.isEmpty() ? ReportExpression::toText(v) : ReportFormatter::format(v, format);
}

QVariant objectValue(const ReportObject &o, ReportRenderContext &ctx)
{
    if (!o.dataField.isEmpty())
        return fieldBinding(o, ctx, QString());
    const ReportTemplate &t = ctx.objectTemplate(o);
    if (const ReportExprNode *e = t.singleExpression())
        return ReportExpression::evaluate(*e, ctx);
    return t.evaluate(ctx, QString());
}

QFont qfont(const ReportFont &f) { return MemoTextFit::layoutFont(f); }

const QImage &layoutDevice() { return *static_cast<QImage *>(MemoTextFit::layoutDevice()); }

PrimText makeText(const QRectF &r, const QString &text, const ReportFont &font, ReportHAlign h, ReportVAlign v,
                  bool wrap)
{
    PrimText t;
    t.rect = r;
    t.text = text;
    t.font = font;
    t.hAlign = h;
    t.vAlign = v;
    t.wordWrap = wrap;
    return t;
}

void renderCheckBox(const CheckBoxObject &c, const QRectF &r, ReportRenderContext &ctx,
                    std::vector<ReportPrimitive> &out)
{
    bool checked = c.checked;
    if (!c.dataField.isEmpty() || !c.expression.trimmed().isEmpty())
        checked = ReportExpression::toBool(objectValue(c, ctx));
    const double side = qMin(r.width(), r.height());
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    frameAndFill(c, box, out);
    if (checked) {
        const double w = qMax(0.2, side / 10);
        PrimLine a{QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
                   QPointF(box.left() + side * 0.42, box.top() + side * 0.75), w, c.frame.color, Qt::SolidLine};
        PrimLine b{a.to, QPointF(box.left() + side * 0.82, box.top() + side * 0.25), w, c.frame.color, Qt::SolidLine};
        out.push_back({c.name, a});
        out.push_back({c.name, b});
    }
}

void renderMoneyBox(const MoneyBoxObject &m, const QRectF &r, ReportRenderContext &ctx,
                    std::vector<ReportPrimitive> &out)
{
    static const QStringList kUnits = {"分", "角", "元", "拾", "佰", "仟", "万", "拾",
                                       "佰", "仟", "亿", "拾", "佰", "仟", "万"};
    const int n = qBound(3, m.digits, 15);
    const QVariant v = objectValue(m, ctx);
    const bool empty = !v.isValid() || ReportExpression::toText(v).trimmed().isEmpty();
    QStringList cells =
        empty ? QStringList() : ReportObjectRenderer::moneyCells(ReportExpression::toNumber(v), n, m.showCurrency);
    if (!empty && cells.isEmpty())
        cells = QStringList(n, QStringLiteral("#")); // does not fit: print visibly wrong, never a cut amount
    frameAndFill(m, r, out);
    const double cw = r.width() / n;
    const double capH = m.showCaptions ? r.height() / 2 : 0;
    const double lw = pxToMm(qMax(0.5, m.frame.width));
    for (int i = 1; i < n; ++i) {
        const double x = r.left() + i * cw;
        out.push_back(
            {m.name, PrimLine{QPointF(x, r.top()), QPointF(x, r.bottom()), lw, m.frame.color, Qt::SolidLine}});
    }
    if (m.showCaptions) {
        out.push_back({m.name, PrimLine{QPointF(r.left(), r.top() + capH), QPointF(r.right(), r.top() + capH), lw,
                                        m.frame.color, Qt::SolidLine}});
        for (int i = 0; i < n; ++i) {
            const QRectF cell(r.left() + i * cw, r.top(), cw, capH);
            out.push_back(
                {m.name, makeText(cell, kUnits[n - 1 - i], m.font, ReportHAlign::Center, ReportVAlign::Center, false)});
        }
    }
    for (int i = 0; i < cells.size() && i < n; ++i) {
        if (cells[i].isEmpty())
            continue;
        const QRectF cell(r.left() + i * cw, r.top() + capH, cw, r.height() - capH);
        out.push_back({m.name, makeText(cell, cells[i], m.font, ReportHAlign::Center, ReportVAlign::Center, false)});
    }
}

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
    const QFontMetricsF fm(qfont(font), const_cast<QImage *>(&layoutDevice()));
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

void renderChart(const ChartObject &c, const QRectF &r, ReportRenderContext &ctx, std::vector<ReportPrimitive> &out)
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
                out.push_back(
                    {c.name, makeText(legend.adjusted(lineH, 0, 0, 0),
                                      labels[int(i)] + QStringLiteral(" ") + ReportFormatter::plainNumber(values[i]),
                                      small, ReportHAlign::Left, ReportVAlign::Center, false)});
            }
        }
        return;
    }
    double maxV = 0, minV = 0;
    for (double v : values) {
        maxV = qMax(maxV, v);
        minV = qMin(minV, v);
    }
    if (maxV == minV)
        maxV = minV + 1;
    const double plotLeft = area.left() + 2, plotWidth = area.width() - 4;
    // The labels' band may take up to a third of the chart, never less than the one line it always had.
    const AxisLabels axis = layoutAxisLabels(labels, small, plotLeft, plotWidth / values.size(), area.left(),
                                             area.right(), lineH, qMax(lineH, area.height() / 3));
    const QRectF plot(plotLeft, area.top() + lineH, plotWidth, area.height() - lineH - axis.bandMm);
    auto yOf = [&](double v) { return plot.bottom() - (v - minV) / (maxV - minV) * plot.height(); };
    out.push_back(
        {c.name, PrimLine{QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)), 0.2, Qt::black, Qt::SolidLine}});
    out.push_back({c.name, PrimLine{plot.topLeft(), plot.bottomLeft(), 0.2, Qt::black, Qt::SolidLine}});
    const double slot = plot.width() / values.size();
    QPointF prev;
    size_t nextLabel = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x = plot.left() + slot * i;
        const double y = yOf(values[i]);
        if (c.kind == ChartKind::Bar) {
            PrimRect b;
            b.rect = QRectF(QPointF(x + slot * 0.15, qMin(y, yOf(0))), QPointF(x + slot * 0.85, qMax(y, yOf(0))));
            b.fill = kPalette[i % 8];
            out.push_back({c.name, b});
        } else {
            const QPointF pt(x + slot / 2, y);
            if (i > 0)
                out.push_back({c.name, PrimLine{prev, pt, 0.4, kPalette[0], Qt::SolidLine}});
            prev = pt;
        }
        out.push_back({c.name, makeText(QRectF(x, y - lineH, slot, lineH), ReportFormatter::plainNumber(values[i]),
                                        small, ReportHAlign::Center, ReportVAlign::Bottom, false)});
        while (nextLabel < axis.labels.size() && axis.labels[nextLabel].index == int(i)) {
            const AxisLabel &l = axis.labels[nextLabel++];
            PrimText t = makeText(l.rect.translated(0, plot.bottom()), l.text, small,
                                  l.rotation == 0 ? ReportHAlign::Center : ReportHAlign::Right,
                                  l.rotation == 0 ? ReportVAlign::Top : ReportVAlign::Center, false);
            t.rotation = l.rotation;
            out.push_back({c.name, t});
        }
    }
}

} // namespace

namespace ReportObjectRenderer {

QStringList moneyCells(double amount, int digits, bool currency)
{
    const bool negative = amount < 0;
    const double fen = std::floor(std::fabs(amount) * 100 + 0.5 + 1e-7);
    QString s = QString::number(fen, 'f', 0);
    while (s.size() < 3)
        s.prepend(u'0'); // at least 0.00 -> "0" "0" "0"
    QString sign = negative ? QStringLiteral("-") : QString();
    if (currency)
        sign += QStringLiteral("￥");
    const int needed = s.size() + (sign.isEmpty() ? 0 : 1);
    if (s.size() > digits || (negative && needed > digits))
        return {};
    QStringList cells(digits, QString());
    for (int i = 0; i < s.size(); ++i)
        cells[digits - s.size() + i] = s[i];
    if (!sign.isEmpty() && needed <= digits)
        cells[digits - s.size() - 1] = sign;
    return cells;
}

QString memoText(const MemoObject &memo, ReportRenderContext &ctx)
{
    if (!memo.dataField.isEmpty())
        return fieldBinding(memo, ctx, memo.displayFormat);
    return memo.compiled().evaluate(ctx, memo.displayFormat);
}

double textHeightPx(const MemoObject &memo, const QString &text)
{
    if (text.isEmpty())
        return 0;
    return MemoTextFit::fit(memo, text, memo.geometry.height()).heightPx;
}

bool splitText(const MemoObject &memo, const QString &text, double maxHeightPx, QString *first, QString *rest)
{
    *first = text;
    rest->clear();
    if (textHeightPx(memo, text) <= maxHeightPx)
        return false;
    // Lay the paragraphs out line by line as the height measure does, and cut before the first line whose
    // bottom passes the room left (never before the first line).
    const QFont font = qfont(memo.font);
    const double width = MemoTextFit::wrapWidthPx(memo);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const double leading = qMax(0.0, QFontMetricsF(font, const_cast<QImage *>(&layoutDevice())).leading());
    double y = 2; // the same allowance textHeightPx adds
    int cut = -1;
    int offset = 0; // where the paragraph starts in `text`
    bool anyLine = false;
    for (const QString &para : text.split(u'\n')) {
        QTextLayout layout(para, font, const_cast<QImage *>(&layoutDevice()));
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (anyLine && y + line.height() + leading > maxHeightPx) {
                cut = offset + line.textStart();
                break;
            }
            y += line.height() + leading;
            anyLine = true;
        }
        layout.endLayout();
        if (cut >= 0)
            break;
        offset += int(para.size()) + 1;
    }
    if (cut <= 0 || cut >= text.size())
        return false;
    *first = text.left(cut);
    *rest = text.mid(cut);
    if (first->endsWith(u'\n')) // the break between the pieces is the page's own
        first->chop(1);
    return true;
}

void renderBlank(const ReportObject &o, QPointF originMm, double heightPx, std::vector<ReportPrimitive> &out)
{
    if (!o.visible)
        return;
    QRectF px = o.geometry;
    px.setHeight(heightPx);
    const QRectF r = toMm(px, originMm);
    if (o.type() == ReportObjectType::Line) {
        out.push_back(
            {o.name, PrimLine{r.topLeft(), r.bottomRight(), pxToMm(o.frame.width), o.frame.color, o.frame.style}});
        return;
    }
    frameAndFill(o, r, out);
}

void render(const ReportObject &o, QPointF originMm, double heightPx, ReportRenderContext &ctx,
            std::vector<ReportPrimitive> &out, const QString *memoTextDone)
{
    if (!o.visible)
        return;
    QRectF px = o.geometry;
    px.setHeight(heightPx);
    const QRectF r = toMm(px, originMm);
    switch (o.type()) {
    case ReportObjectType::Memo: {
        const auto &m = static_cast<const MemoObject &>(o);
        const QString text = memoTextDone ? *memoTextDone : memoText(m, ctx);
        frameAndFill(o, r, out);
        if (!text.isEmpty()) {
            const MemoTextFit::Fitted fitted = MemoTextFit::fit(m, text, heightPx);
            ReportFont font = m.font;
            font.pointSize = fitted.pointSize;
            out.push_back(
                {o.name, makeText(MemoTextFit::textRect(m, r), fitted.text, font, m.hAlign, m.vAlign, fitted.wrap)});
        }
        break;
    }
    case ReportObjectType::Line: {
        PrimLine l;
        l.from = r.topLeft();
        l.to = r.bottomRight();
        l.width = pxToMm(o.frame.width);
        l.color = o.frame.color;
        l.style = o.frame.style;
        out.push_back({o.name, l});
        break;
    }
    case ReportObjectType::Rectangle:
        frameAndFill(o, r, out);
        break;
    case ReportObjectType::Picture: {
        const auto &p = static_cast<const PictureObject &>(o);
        frameAndFill(o, r, out);
        if (!p.image().isNull()) {
            PrimImage img;
            img.image = p.image();
            img.keepAspect = p.keepAspect;
            img.rect =
                p.stretch ? r : QRectF(r.topLeft(), QSizeF(pxToMm(p.image().width()), pxToMm(p.image().height())));
            out.push_back({o.name, img});
        }
        break;
    }
    case ReportObjectType::Barcode: {
        const auto &b = static_cast<const BarcodeObject &>(o);
        frameAndFill(o, r, out);
        const QString data = ReportExpression::toText(objectValue(b, ctx)).trimmed();
        if (!data.isEmpty()) {
            PrimBarcode pb;
            pb.rect = r;
            pb.symbology = b.symbology;
            pb.data = data;
            pb.showText = b.showText;
            pb.font = b.font;
            out.push_back({o.name, pb});
        }
        break;
    }
    case ReportObjectType::CheckBox:
        renderCheckBox(static_cast<const CheckBoxObject &>(o), r, ctx, out);
        break;
    case ReportObjectType::MoneyBox:
        renderMoneyBox(static_cast<const MoneyBoxObject &>(o), r, ctx, out);
        break;
    case ReportObjectType::Chart:
        renderChart(static_cast<const ChartObject &>(o), r, ctx, out);
        break;
    }
}

} // namespace ReportObjectRenderer
