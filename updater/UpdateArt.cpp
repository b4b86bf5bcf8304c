/*
 * Draws the update window's pictures in code with QPainter: three step badges, a banner and two
 * button glyphs. Each small icon starts from a transparent 16x16 pixmap from canvas and is painted
 * antialiased through prepare. badge paints a coloured disc with a darker rim, then hands a white,
 * 2-pixel, round-capped pen to its mark callback. The banner fills a vertical teal gradient, then
 * places an arrow, a tray and a caption at fixed offsets below a line at 18% of its height.
 */
#include "updater/UpdateArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
const QColor kTeal(0, 128, 128);

QPixmap canvas(int side)
{
    QPixmap pm(side, side);
    // A new QPixmap's contents are undefined; filling it transparent lets the background show
    // outside the drawn shape.
    pm.fill(Qt::transparent);
    return pm;
}

QPainter &prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    return p;
}

// A round badge with a white mark drawn by `mark` on it.
QIcon badge(const QColor &colour, const std::function<void(QPainter &)> &mark)
{
    QPixmap pm = canvas(16);
    QPainter p(&pm);
    prepare(p);
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    // The half-pixel offset puts the 1-pixel rim on pixel centres, so the circle spans 0.5 to 15.5
    // and stays inside the 16 pixels.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    mark(p);
    return QIcon(pm);
}
} // namespace

namespace UpdateArt {

QList<QIcon> stepIcons()
{
    const QIcon done = badge(QColor(46, 160, 67), [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
    });
    const QIcon busy = badge(QColor(33, 118, 210), [](QPainter &p) {
        // Clock hands: a step that is still going on.
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 10));
    });
    const QIcon failed = badge(QColor(208, 52, 44), [](QPainter &p) {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
    // This order is the image-list order the header names: done, in progress, failed.
    return {done, busy, failed};
}

QPixmap banner(const QSize &size)
{
    // Not cleared first: the gradient below covers every pixel.
    QPixmap pm(size);
    QPainter p(&pm);
    prepare(p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kTeal.lighter(150));
    g.setColorAt(1, kTeal.darker(140));
    p.fillRect(pm.rect(), g);

    // A downward arrow into a tray: fetching a new program.
    const qreal cx = size.width() / 2.0;
    // For a height of 300: top is 54, the arrow tip is at 102, the tray's bottom at 114 and the
    // caption starts at 130.
    const qreal top = size.height() * 0.18;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath arrow;
    arrow.moveTo(cx - 9, top);
    arrow.lineTo(cx + 9, top);
    // The shaft is 18 wide and 26 tall; the head is 40 wide and ends 48 below `top`.
    arrow.lineTo(cx + 9, top + 26);
    arrow.lineTo(cx + 20, top + 26);
    arrow.lineTo(cx, top + 48);
    arrow.lineTo(cx - 20, top + 26);
    arrow.lineTo(cx - 9, top + 26);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(QPen(QColor(255, 255, 255, 230), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(cx - 28, top + 44), QPointF(cx - 28, top + 60), QPointF(cx + 28, top + 60),
                              QPointF(cx + 28, top + 44)}));

    QFont f(QStringLiteral("宋体"));
    // The caption's pixel size is fixed and does not follow the banner's size.
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The caption starts 16 pixels below the tray's bottom edge (top + 60).
    const QRectF textRect(0, top + 76, size.width(), size.height() - top - 76);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("在线升级"));
    return pm;
}

QIcon startGlyph()
{
    QPixmap pm = canvas(16);
    QPainter p(&pm);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
    return QIcon(pm);
}

QIcon exitGlyph()
{
    QPixmap pm = canvas(16);
    QPainter p(&pm);
    prepare(p);
    p.setPen(QPen(QColor(208, 52, 44), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pm);
}

} // namespace UpdateArt
