#include "platform/report/ReportPainter.h"
#include "platform/report/MemoTextFit.h"
#include "platform/report/ReportBarcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <deque>
#include <tuple>

namespace {

constexpr double kTextInsetMm = MemoTextFit::kPainterInsetMm;

// The painter's fonts by report font and scale. Kept from page to page (a batch paints thousands of pages
// with the same few fonts), per thread since painting to images may run off the GUI thread.
class FontCache
{
public:
    FontCache(double scale) : m_scale(scale) {}
    const QFont &get(const ReportFont &f)
    {
        thread_local std::deque<Entry> fonts;
        for (const Entry &e : fonts)
            if (e.scale == m_scale && e.font == f)
                return e.q;
        if (fonts.size() >= 64) // a report with ever new fonts or scales (zooming the preview)
            fonts.pop_front();
        QFont q(f.family.isEmpty() ? kDefaultReportFont : f.family);
        q.setPointSizeF(qMax(0.5, (f.pointSize > 0 ? f.pointSize : 9) * m_scale));
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        q.setStrikeOut(f.strikeOut);
        q.setStyleStrategy(QFont::PreferAntialias);
        return fonts.emplace_back(Entry{m_scale, f, q}).q;
    }

private:
    struct Entry
    {
        double scale;
        ReportFont font;
        QFont q;
    };
    double m_scale;
};

// The painter's font and pen as this page last set them. Setting either costs the PDF and print engines
// a state change (and QPainter a copy of the font) even when nothing differs, and a band sets the same
// font and frame pen for every cell: only a real change reaches the painter.
class DrawState
{
public:
    DrawState(QPainter &p, FontCache &fonts) : m_p(p), m_fonts(fonts) {}
    void font(const ReportFont &f)
    {
        if (m_font && *m_font == f)
            return;
        m_p.setFont(m_fonts.get(f));
        m_font = &f;
    }
    // After a change made around this state (a turned text's save/restore, a bar code).
    void forget()
    {
        m_font = nullptr;
        m_penKnown = false;
    }
    // `join`: runs of frame lines meet mitred, so their corners come out as separate square-capped lines did.
    void pen(const QColor &c, double widthMm, Qt::PenStyle style, double s, Qt::PenJoinStyle join = Qt::BevelJoin);
    // Text is filled with the pen's colour alone (its width, caps and joins draw lines only), so a solid
    // frame pen of the same colour serves the cell's text as it is: a band of framed black cells then
    // sets its pen once, not twice per cell.
    void textPen(const QColor &c)
    {
        const QColor colour = c.isValid() ? c : QColor(Qt::black);
        if (m_penKnown && m_penColor == colour && (m_penIsText || m_penStyle == Qt::SolidLine))
            return;
        m_p.setPen(colour);
        m_penKnown = true;
        m_penIsText = true;
        m_penColor = colour;
    }

private:
    QPainter &m_p;
    FontCache &m_fonts;
    const ReportFont *m_font = nullptr;
    bool m_penKnown = false;
    bool m_penIsText = false;
    QColor m_penColor;
    double m_penWidth = 0;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    Qt::PenJoinStyle m_penJoin = Qt::BevelJoin;
};

QPen pen(const QColor &c, double widthMm, Qt::PenStyle style, double s)
{
    QPen p(c.isValid() ? c : QColor(Qt::black));
    p.setWidthF(qMax(1.0, widthMm * s));
    p.setStyle(style);
    p.setCapStyle(Qt::SquareCap);
    return p;
}

void DrawState::pen(const QColor &c, double widthMm, Qt::PenStyle style, double s, Qt::PenJoinStyle join)
{
    const QColor colour = c.isValid() ? c : QColor(Qt::black);
    if (m_penKnown && !m_penIsText && m_penColor == colour && m_penWidth == widthMm && m_penStyle == style
        && m_penJoin == join)
        return;
    QPen q = ::pen(c, widthMm, style, s);
    q.setJoinStyle(join);
    m_p.setPen(q);
    m_penJoin = join;
    m_penKnown = true;
    m_penIsText = false;
    m_penColor = q.color();
    m_penWidth = widthMm;
    m_penStyle = style;
}

// The rules of a page: the frame sides of its boxes and its lines, each stroked once and all of them at the
// end of the page. Neighbouring cells share their sides (a row's bottom is the next row's top): stroked
// twice, an anti-aliased rule comes out darker and wider than the others, and a cell's fill would cover half
// of a rule its neighbour stroked before. Stroked last, once, and as one path per pen, every rule of a grid
// prints alike and a page's rules cost one stroke.
class PageRules
{
public:
    void addLine(const QLineF &mm, const QColor &c, double width, Qt::PenStyle style)
    {
        groupFor(c, width, style).lines.push_back(mm);
    }
    void addSides(const QRectF &r, int sides, const QColor &c, double width, Qt::PenStyle style)
    {
        const int bits[4] = {ReportFrame::Left, ReportFrame::Top, ReportFrame::Right, ReportFrame::Bottom};
        const QLineF lines[4] = {QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topLeft(), r.topRight()),
                                 QLineF(r.topRight(), r.bottomRight()), QLineF(r.bottomLeft(), r.bottomRight())};
        for (int i = 0; i < 4; ++i)
            if (sides & bits[i])
                addLine(lines[i], c, width, style);
    }
    // Strokes every rule added, in millimetres scaled by `s`. Solid rules that continue one another (the
    // tops of a row's cells, the sides of a column's rows) are stroked as one line.
    void stroke(QPainter &p, DrawState &state, double s)
    {
        p.setBrush(Qt::NoBrush);
        for (Group &g : m_groups) {
            dropRepeats(g.lines);
            if (g.style == Qt::SolidLine)
                joinRuns(g.lines);
            QPainterPath path;
            path.reserve(int(g.lines.size()) * 2);
            for (const QLineF &l : g.lines) {
                path.moveTo(l.p1() * s);
                path.lineTo(l.p2() * s);
            }
            state.pen(g.color, g.width, g.style, s);
            p.drawPath(path);
        }
    }

private:
    struct Group
    {
        QColor color;
        double width;
        Qt::PenStyle style;
        std::vector<QLineF> lines;
    };
    Group &groupFor(const QColor &c, double width, Qt::PenStyle style)
    {
        for (Group &g : m_groups)
            if (g.color == c && g.width == width && g.style == style)
                return g;
        Group &g = m_groups.emplace_back(Group{c, width, style, {}});
        g.lines.reserve(256); // a page's grid
        return g;
    }
    // A rule added twice (the side two neighbouring cells share) is stroked once: lines that meet the same
    // points to a hundredth of a millimetre, either way round, are one. The first of them stays, the order
    // of the others kept. Found by a small open table of the lines' points rather than by sorting them: a
    // page's few hundred sides each cost one look-up.
    static void dropRepeats(std::vector<QLineF> &lines)
    {
        struct Key
        {
            qint64 x1, y1, x2, y2;
            bool operator==(const Key &) const = default;
        };
        auto at = [](double mm) { return qRound64(mm * 100); };
        size_t tableSize = 16;
        while (tableSize < lines.size() * 2)
            tableSize *= 2;
        thread_local std::vector<Key> table;
        thread_local std::vector<bool> used;
        table.resize(tableSize);
        used.assign(tableSize, false);
        size_t out = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QLineF l = lines[i];
            Key k{at(l.x1()), at(l.y1()), at(l.x2()), at(l.y2())};
            if (std::tie(k.x2, k.y2) < std::tie(k.x1, k.y1)) {
                std::swap(k.x1, k.x2);
                std::swap(k.y1, k.y2);
            }
            quint64 h = quint64(k.x1) * 0x9E3779B97F4A7C15ull;
            h = (h ^ quint64(k.y1)) * 0xC2B2AE3D27D4EB4Full;
            h = (h ^ quint64(k.x2)) * 0x165667B19E3779F9ull;
            h = (h ^ quint64(k.y2)) * 0x9E3779B97F4A7C15ull;
            size_t slot = size_t(h >> 32) & (tableSize - 1);
            while (used[slot] && !(table[slot] == k))
                slot = (slot + 1) & (tableSize - 1);
            if (used[slot])
                continue; // a repeat of a line kept before it
            used[slot] = true;
            table[slot] = k;
            lines[out++] = l;
        }
        lines.resize(out);
    }
    // Horizontal and vertical lines that touch end to end on one level become one; others stay as they are.
    static void joinRuns(std::vector<QLineF> &lines)
    {
        constexpr double kSame = 0.005; // mm
        std::vector<QLineF> across, down, other;
        across.reserve(lines.size());
        down.reserve(lines.size());
        for (const QLineF &l : lines) {
            if (qAbs(l.y1() - l.y2()) < kSame)
                across.emplace_back(QPointF(qMin(l.x1(), l.x2()), l.y1()), QPointF(qMax(l.x1(), l.x2()), l.y1()));
            else if (qAbs(l.x1() - l.x2()) < kSame)
                down.emplace_back(QPointF(l.x1(), qMin(l.y1(), l.y2())), QPointF(l.x1(), qMax(l.y1(), l.y2())));
            else
                other.push_back(l);
        }
        // `level` is the coordinate the lines share, `from`/`to` their extent along it.
        auto join = [](std::vector<QLineF> &v, auto level, auto from, auto to, auto make) {
            std::sort(v.begin(), v.end(), [&](const QLineF &a, const QLineF &b) {
                return qAbs(level(a) - level(b)) >= kSame ? level(a) < level(b) : from(a) < from(b);
            });
            std::vector<QLineF> out;
            out.reserve(v.size());
            for (const QLineF &l : v) {
                if (!out.empty() && qAbs(level(out.back()) - level(l)) < kSame && from(l) <= to(out.back()) + kSame)
                    out.back() = make(level(out.back()), from(out.back()), qMax(to(out.back()), to(l)));
                else
                    out.push_back(l);
            }
            v = std::move(out);
        };
        join(
            across, [](const QLineF &l) { return l.y1(); }, [](const QLineF &l) { return l.x1(); },
            [](const QLineF &l) { return l.x2(); }, [](double y, double a, double b) { return QLineF(a, y, b, y); });
        join(
            down, [](const QLineF &l) { return l.x1(); }, [](const QLineF &l) { return l.y1(); },
            [](const QLineF &l) { return l.y2(); }, [](double x, double a, double b) { return QLineF(x, a, x, b); });
        lines = std::move(across);
        lines.insert(lines.end(), down.begin(), down.end());
        lines.insert(lines.end(), other.begin(), other.end());
    }
    std::vector<Group> m_groups;
};

QRectF scaled(const QRectF &r, double s) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); }

Qt::Alignment align(ReportHAlign h, ReportVAlign v)
{
    Qt::Alignment a;
    switch (h) {
    case ReportHAlign::Left:
        a = Qt::AlignLeft;
        break;
    case ReportHAlign::Right:
        a = Qt::AlignRight;
        break;
    case ReportHAlign::Center:
        a = Qt::AlignHCenter;
        break;
    case ReportHAlign::Justify:
        a = Qt::AlignJustify;
        break;
    }
    switch (v) {
    case ReportVAlign::Top:
        a |= Qt::AlignTop;
        break;
    case ReportVAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case ReportVAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

void paintBarcode(QPainter &p, const PrimBarcode &b, double s, FontCache &fonts)
{
    const std::vector<int> widths = ReportBarcode::encode(b.symbology, b.data);
    const QRectF r = scaled(b.rect, s);
    if (widths.empty()) { // not encodable: say so instead of printing a wrong symbol
        p.setFont(fonts.get(b.font));
        p.setPen(Qt::red);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("条码无效：") + b.data);
        return;
    }
    int modules = 0;
    for (int w : widths)
        modules += w;
    double textH = 0;
    if (b.showText) {
        const QFont &f = fonts.get(b.font);
        textH = QFontMetricsF(f, p.device()).height();
        if (textH > r.height() / 2)
            textH = r.height() / 2;
    }
    const double unit = r.width() / modules;
    const double barH = r.height() - textH;
    // The bars filled together: one fill for the symbol instead of a state change and a fill per bar.
    std::vector<QRectF> bars;
    bars.reserve(widths.size() / 2 + 1);
    double x = r.left();
    bool bar = true;
    for (int w : widths) {
        if (bar)
            bars.emplace_back(x, r.top(), w * unit, barH);
        x += w * unit;
        bar = !bar;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRects(bars.data(), int(bars.size()));
    p.setBrush(Qt::NoBrush);
    if (b.showText) {
        p.setFont(fonts.get(b.font));
        p.setPen(b.font.color);
        p.drawText(QRectF(r.left(), r.top() + barH, r.width(), textH), Qt::AlignCenter,
                   ReportBarcode::humanText(b.symbology, b.data));
    }
}

// Justified text spreads the characters of every line over the whole width, a single line included: a
// title such as "送货单" set to justified fills its box from edge to edge. (Qt's own justification leaves
// the last line, and so any one-line text, left-aligned.) A line wider than the box prints as it is.
void drawDistributed(QPainter &p, const QRectF &r, const QString &text, ReportVAlign v, bool wrap)
{
    const QFontMetricsF fm(p.font(), p.device());
    std::vector<QString> lines;
    for (const QString &para : text.split(u'\n')) {
        QString line = para;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!wrap || line.isEmpty()) {
            lines.push_back(line);
            continue;
        }
        QTextLayout layout(line, p.font(), p.device());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
            tl.setLineWidth(r.width());
            lines.push_back(line.mid(tl.textStart(), tl.textLength()));
        }
        layout.endLayout();
    }
    const double lineH = fm.height();
    const double total = lineH * double(lines.size());
    double y = r.top();
    if (v == ReportVAlign::Center)
        y = r.top() + (r.height() - total) / 2;
    else if (v == ReportVAlign::Bottom)
        y = r.bottom() - total;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        QStringList clusters;
        QTextBoundaryFinder bf(QTextBoundaryFinder::Grapheme, line);
        for (qsizetype from = 0, to = bf.toNextBoundary(); to != -1; from = to, to = bf.toNextBoundary())
            clusters << line.mid(from, to - from);
        double used = 0;
        std::vector<double> widths;
        for (const QString &c : clusters)
            used += widths.emplace_back(fm.horizontalAdvance(c));
        const double gap = clusters.size() > 1 ? qMax(0.0, (r.width() - used) / double(clusters.size() - 1)) : 0;
        double x = r.left();
        for (qsizetype i = 0; i < clusters.size(); ++i) {
            p.drawText(QPointF(x, y + fm.ascent()), clusters[i]);
            x += widths[size_t(i)] + gap;
        }
        y += lineH;
    }
}

} // namespace

namespace ReportPainter {

void paintPage(QPainter &p, const PreparedPage &page, double s, int highlight, bool skipTexts)
{
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    FontCache fonts(s * 25.4 / dpi);
    DrawState state(p, fonts);
    PageRules rules;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setBrush(Qt::NoBrush); // frames are outlines; fills go through fillRect
    for (size_t i = 0; i < page.items.size(); ++i) {
        const ReportPrimitive &item = page.items[i];
        if (const auto *t = std::get_if<PrimText>(&item.data)) {
            if (skipTexts)
                continue;
            const bool turned = t->rotation != 0;
            if (turned) {
                // Lay the text out upright about the origin and let the painter turn it into place.
                p.save();
                const QPointF c = scaled(t->rect, s).center();
                p.translate(c);
                p.rotate(-t->rotation);
                p.translate(-c);
            }
            const QRectF r = scaled(t->rect.adjusted(kTextInsetMm, 0, -kTextInsetMm, 0), s);
            if (int(i) == highlight)
                p.fillRect(scaled(t->rect, s), QColor(255, 230, 0, 140));
            state.font(t->font);
            state.textPen(t->font.color);
            // A memo's lines were chosen when the page was laid out: drawn as they are, never broken again by
            // this device's own metrics.
            const bool laidOut = !t->lines.isEmpty();
            // One line (most cells) is drawn as it is kept, not copied by a join.
            const QString text = !laidOut ? t->text : t->lines.size() == 1 ? t->lines.front() : t->lines.join(u'\n');
            const bool wrap = t->wordWrap && !laidOut;
            if (t->hAlign == ReportHAlign::Justify) {
                drawDistributed(p, r, text, t->vAlign, wrap);
            } else {
                QTextOption opt(align(t->hAlign, t->vAlign));
                opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
                p.drawText(r, text, opt);
            }
            if (turned) {
                p.restore();
                state.forget();
            }
        } else if (const auto *l = std::get_if<PrimLine>(&item.data)) {
            rules.addLine(QLineF(l->from, l->to), l->color, l->width, l->style);
        } else if (const auto *rc = std::get_if<PrimRect>(&item.data)) {
            const QRectF r = scaled(rc->rect, s);
            if (rc->fill.isValid())
                p.fillRect(r, rc->fill);
            if (rc->sides)
                rules.addSides(rc->rect, rc->sides, rc->color, rc->width, rc->style);
        } else if (const auto *im = std::get_if<PrimImage>(&item.data)) {
            QRectF r = scaled(im->rect, s);
            if (im->keepAspect && !im->image.isNull()) {
                QSizeF sz = QSizeF(im->image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.left() + (r.width() - sz.width()) / 2, r.top() + (r.height() - sz.height()) / 2,
                           sz.width(), sz.height());
            }
            p.drawImage(r, im->image);
        } else if (const auto *b = std::get_if<PrimBarcode>(&item.data)) {
            paintBarcode(p, *b, s, fonts);
            state.forget();
        } else if (const auto *pg = std::get_if<PrimPolygon>(&item.data)) {
            QPolygonF poly;
            for (const QPointF &pt : pg->points)
                poly << pt * s;
            p.setBrush(pg->fill.isValid() ? QBrush(pg->fill) : QBrush(Qt::NoBrush));
            p.setPen(pg->color.isValid() ? pen(pg->color, pg->width, Qt::SolidLine, s) : QPen(Qt::NoPen));
            p.drawPolygon(poly);
            p.setBrush(Qt::NoBrush);
            state.forget();
        }
    }
    rules.stroke(p, state, s);
    p.restore();
}

QImage renderPage(const PreparedPage &page, double dpi, bool skipTexts)
{
    const double s = dpi / 25.4;
    QImage img(qMax(1, qRound(page.widthMm * s)), qMax(1, qRound(page.heightMm * s)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, s, -1, skipTexts);
    p.end();
    return img;
}

} // namespace ReportPainter
