/*
 * Converts one layout object, placed in layout pixels relative to its band, into drawing
 * primitives in millimetres and appends them to a caller's vector. render branches on the object's
 * type. Memos take their text from a bound field or an evaluated template and are fitted by
 * MemoTextFit. Check boxes, money boxes and bar codes get a value through the render context, and
 * charts go to ReportChartRenderer. Every primitive is built by frameAndFill, makeText or a direct
 * literal, and carries the object's name. textHeightPx and splitText let a caller measure and
 * break a memo's text first, then hand the piece to render through memoTextDone.
 */
#include "platform/report/ReportObjectRenderer.h"
#include "platform/report/MemoTextFit.h"
#include "platform/report/ReportChartRenderer.h"
#include "platform/report/ReportFormatter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace ReportUnits;
using ReportObjectRenderer::frameAndFill;
using ReportObjectRenderer::makeText;

namespace {

// Only the pixel rect is converted; originMm is already in millimetres and is added as it is,
// giving the rect's place on the page.
QRectF toMm(const QRectF &px, QPointF originMm)
{
    return QRectF(originMm.x() + pxToMm(px.x()), originMm.y() + pxToMm(px.y()), pxToMm(px.width()),
                  pxToMm(px.height()));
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

// A bound field wins over any expression and comes back as text. A template that is a single
// expression is evaluated directly, so its value is returned as evaluate gives it rather than as
// the template's text.
QVariant objectValue(const ReportObject &o, ReportRenderContext &ctx)
{
    if (!o.dataField.isEmpty())
        return fieldBinding(o, ctx, QString());
    const ReportTemplate &t = ctx.objectTemplate(o);
    if (const ReportExprNode *e = t.singleExpression())
        return ReportExpression::evaluate(*e, ctx);
    return t.evaluate(ctx, QString());
}

void renderCheckBox(const CheckBoxObject &c, const QRectF &r, ReportRenderContext &ctx,
                    std::vector<ReportPrimitive> &out)
{
    // The stored checked state counts only when there is neither a bound field nor a non-blank
    // expression.
    bool checked = c.checked;
    if (!c.dataField.isEmpty() || !c.expression.trimmed().isEmpty())
        checked = ReportExpression::toBool(objectValue(c, ctx));
    // The box is the largest square centred in r, so a wide or tall cell still gets a square box.
    const double side = qMin(r.width(), r.height());
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    frameAndFill(c, box, out);
    if (checked) {
        // The tick is two strokes, a tenth of the side wide and at least 0.2 mm. For side 5 it is
        // 0.5 wide and runs from (1, 2.5) to (2.1, 3.75) to (4.1, 1.25), relative to the box's
        // top-left.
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
    // The captions are read from the right: cell i gets kUnits[n-1-i], so the rightmost cell gets
    // the first unit, matching moneyCells' fen-last order. The 15 entries are why digits is
    // clamped to 15.
    static const QStringList kUnits = {"分", "角", "元", "拾", "佰", "仟", "万", "拾",
                                       "佰", "仟", "亿", "拾", "佰", "仟", "万"};
    // Clamped to 3..15, so the three smallest units always have a cell.
    const int n = qBound(3, m.digits, 15);
    const QVariant v = objectValue(m, ctx);
    // A missing or blank value prints empty cells, not zeros, while dividers and captions are
    // still drawn.
    const bool empty = !v.isValid() || ReportExpression::toText(v).trimmed().isEmpty();
    QStringList cells =
        empty ? QStringList() : ReportObjectRenderer::moneyCells(ReportExpression::toNumber(v), n, m.showCurrency);
    if (!empty && cells.isEmpty())
        cells = QStringList(n, QStringLiteral("#")); // does not fit: print visibly wrong, never a cut amount
    frameAndFill(m, r, out);
    const double cw = r.width() / n;
    // With captions, the top half holds the unit captions and the bottom half the digits; without
    // them, the digits take the full height.
    const double capH = m.showCaptions ? r.height() / 2 : 0;
    // The frame width in pixels, at least 0.5, converted to mm.
    const double lw = pxToMm(qMax(0.5, m.frame.width));
    // Draws n-1 dividers between the cells; the outer edges come only from frameAndFill's frame
    // sides.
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
    // Leading empty cells are skipped, so no blank text primitives are emitted.
    for (int i = 0; i < cells.size() && i < n; ++i) {
        if (cells[i].isEmpty())
            continue;
        const QRectF cell(r.left() + i * cw, r.top() + capH, cw, r.height() - capH);
        out.push_back({m.name, makeText(cell, cells[i], m.font, ReportHAlign::Center, ReportVAlign::Center, false)});
    }
}

} // namespace

namespace ReportObjectRenderer {

// Emits nothing when there are no frame sides and no valid fill. Otherwise one PrimRect carries
// both, with the frame width converted from pixels.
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

QStringList moneyCells(double amount, int digits, bool currency)
{
    const bool negative = amount < 0;
    // Rounds to whole fen, half up. The small epsilon lets a product that lands just below .5 in
    // floating point still round up.
    const double fen = std::floor(std::fabs(amount) * 100 + 0.5 + 1e-7);
    QString s = QString::number(fen, 'f', 0);
    // For example, 0.05 becomes 5 fen, then "005".
    while (s.size() < 3)
        s.prepend(u'0'); // at least 0.00 -> "0" "0" "0"
    QString sign = negative ? QStringLiteral("-") : QString();
    if (currency)
        sign += QStringLiteral("￥");
    // An amount with more digits than cells does not fit. A negative amount also fails when its
    // sign has no cell. A non-negative amount whose currency mark has no cell prints its digits
    // without the mark: 1234.56 in 6 cells with currency needs 7 cells and yields the six digits
    // only.
    const int needed = s.size() + (sign.isEmpty() ? 0 : 1);
    if (s.size() > digits || (negative && needed > digits))
        return {};
    QStringList cells(digits, QString());
    for (int i = 0; i < s.size(); ++i)
        cells[digits - s.size() + i] = s[i];
    // The sign goes in the cell just left of the first digit. Example: -12.5 in 6 cells gives "",
    // "-", "1", "2", "5", "0".
    if (!sign.isEmpty() && needed <= digits)
        cells[digits - s.size() - 1] = sign;
    return cells;
}

QString memoText(const MemoObject &memo, ReportRenderContext &ctx)
{
    // A bound field, formatted with displayFormat, replaces the memo's template entirely.
    if (!memo.dataField.isEmpty())
        return fieldBinding(memo, ctx, memo.displayFormat);
    return memo.compiled().evaluate(ctx, memo.displayFormat);
}

double textHeightPx(const MemoObject &memo, const QString &text)
{
    // Empty text needs no height. Otherwise the height comes from MemoTextFit::fit, given the
    // memo's designed height.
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
    // When splitAt gives no usable cut (0 or the full length), nothing is split: first keeps the
    // whole text and rest stays empty.
    const int cut = MemoTextFit::splitAt(memo, text, maxHeightPx);
    if (cut <= 0 || cut >= text.size())
        return false;
    *first = text.left(cut);
    *rest = text.mid(cut);
    if (first->endsWith(u'\n')) // the break between the pieces is the page's own
        first->chop(1);
    return true;
}

// Invisible objects produce nothing. Lines keep their stroke; every other type reduces to its
// frame and fill, so memos, pictures and the rest print their cell without content.
void renderBlank(const ReportObject &o, QPointF originMm, double heightPx, std::vector<ReportPrimitive> &out)
{
    if (!o.visible)
        return;
    // Only the height is replaced by the stretched height; position and width stay as designed.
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
    // memoTextDone carries text the caller already produced, such as this page's piece from
    // splitText, so the memo's binding or template is not evaluated again.
    if (!o.visible)
        return;
    QRectF px = o.geometry;
    px.setHeight(heightPx);
    const QRectF r = toMm(px, originMm);
    switch (o.type()) {
    case ReportObjectType::Memo: {
        // The static_cast relies on type() matching the object's concrete class.
        const auto &m = static_cast<const MemoObject &>(o);
        const QString text = memoTextDone ? *memoTextDone : memoText(m, ctx);
        // The frame and fill are drawn even when the text turns out empty.
        frameAndFill(o, r, out);
        if (!text.isEmpty()) {
            // Fitting may shrink the point size and break the text into lines. When it wraps, the
            // chosen lines are stored so the painter draws exactly these lines.
            const MemoTextFit::Fitted fitted = MemoTextFit::fit(m, text, heightPx);
            ReportFont font = m.font;
            font.pointSize = fitted.pointSize;
            PrimText t = makeText(MemoTextFit::textRect(m, r), fitted.text, font, m.hAlign, m.vAlign, fitted.wrap);
            if (fitted.wrap)
                t.lines = fitted.lines;
            out.push_back({o.name, std::move(t)});
        }
        break;
    }
    case ReportObjectType::Line: {
        PrimLine l;
        // A line runs from its rect's top-left to its bottom-right, so the geometry sets its
        // direction; a horizontal line has zero height.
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
            // With stretch, the image fills the object rect. Otherwise it sits at the top-left at
            // its pixel size converted to mm, whatever the rect's size.
            img.rect =
                p.stretch ? r : QRectF(r.topLeft(), QSizeF(pxToMm(p.image().width()), pxToMm(p.image().height())));
            out.push_back({o.name, img});
        }
        break;
    }
    case ReportObjectType::Barcode: {
        const auto &b = static_cast<const BarcodeObject &>(o);
        frameAndFill(o, r, out);
        // Data that is blank after trimming emits no bar code, only the frame and fill.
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
        ReportChartRenderer::render(static_cast<const ChartObject &>(o), r, ctx, out);
        break;
    }
}

} // namespace ReportObjectRenderer
