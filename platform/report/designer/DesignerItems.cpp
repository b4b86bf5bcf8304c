/*
 * Draws and edits report pages in the designer's graphics scene. PageItem draws the paper;
 * BandItem draws a band's caption, grid and bottom edge and lets that edge be dragged; ObjectItem
 * shows a clone of one report object that can be selected, moved and resized by eight handles.
 * Items keep a band index or an object name rather than model pointers. A finished drag calls a
 * DesignerScene commit method that rebuilds the scene and deletes the item, so the release
 * handlers touch nothing after that call. Positions snap through the scene's snapValue, relative
 * to the top-left corner of the band.
 */
#include "platform/report/designer/DesignerItems.h"
#include "platform/report/ReportDesignRender.h"
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/designer/DesignerScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace {
// Side of a selection handle square, in scene units. ObjectItem::boundingRect grows by this amount
// so handles that stick out past the object are repainted.
constexpr double kHandle = 6;
constexpr double kPick = 3; // extra reach around thin objects (lines)
} // namespace

// ---- painting -------------------------------------------------------------------------------------

namespace DesignerPainter {

void paintObject(QPainter *p, const ReportObject &o, const QRectF &r)
{
    p->save();
    if (!o.visible)
        p->setOpacity(0.4);
    // A Line never gets the dotted outline; other objects get it only when they have no frame
    // sides.
    if (o.frame.sides == 0 && o.type() != ReportObjectType::Line) {
        // Unframed objects get a faint outline on the canvas only, so that they can be found.
        p->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.normalized());
    }
    // The object is painted with the origin at its rectangle's top-left, so the rectangle's
    // position only matters here.
    p->translate(r.topLeft());
    // With equal sizes the stored object is drawn as it is. Otherwise a clone takes the dragged
    // size, so the preview follows the mouse and the stored object stays unchanged.
    if (r.size() == o.geometry.size()) {
        ReportDesignRender::paint(*p, o);
    } else { // being resized: drawn at the size the mouse gives it
        std::unique_ptr<ReportObject> sized = o.clone();
        sized->geometry.setSize(r.size());
        ReportDesignRender::paint(*p, *sized);
    }
    p->restore();
}

} // namespace DesignerPainter

// ---- page -----------------------------------------------------------------------------------------

PageItem::PageItem(const QSizeF &paperPx, const QRectF &marginsPx, const QImage &background)
    : m_paper(paperPx)
    , m_content(marginsPx)
    , m_background(background)
{
    // Below the bands (-5) and the objects (default 0), so the paper is always drawn behind them.
    setZValue(-10);
}

// Extended by 4 to cover the shadow painted at an offset of (4,4).
QRectF PageItem::boundingRect() const { return QRectF(QPointF(0, 0), m_paper).adjusted(0, 0, 4, 4); }

void PageItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF paper(QPointF(0, 0), m_paper);
    p->fillRect(paper.translated(4, 4), QColor(120, 120, 120));
    p->fillRect(paper, Qt::white);
    if (!m_background.isNull()) {
        p->save();
        p->setOpacity(0.45);
        p->drawImage(paper, m_background);
        p->restore();
    }
    p->setPen(QPen(QColor(Qt::black), 0));
    p->drawRect(paper);
    p->setPen(QPen(QColor(190, 190, 220), 0, Qt::DashLine));
    p->drawRect(m_content);
}

// ---- band -----------------------------------------------------------------------------------------

BandItem::BandItem(DesignerScene *scene, int bandIndex, const ReportBand &band, const QRectF &area)
    : m_scene(scene)
    , m_index(bandIndex)
    , m_area(area)
{
    // The caption is the band type's caption and the band name, then a second line with the data
    // set if there is one, and a hidden marker if the band is invisible.
    m_caption = DesignerOps::bandCaption(band.type) + QLatin1Char(' ') + band.name;
    if (!band.dataSet.isEmpty())
        m_caption += QLatin1Char('\n') + band.dataSet;
    if (!band.visible)
        m_caption += QStringLiteral("\n(隐藏)");
    setZValue(-5);
    setAcceptHoverEvents(true);
    setToolTip(m_caption);
}

QRectF BandItem::captionRect() const
{
    // Lies left of the paper, kCaptionWidth wide with an 8-unit gap. It is at least 14 tall so
    // that a zero-height band still has a caption to click.
    return QRectF(-kCaptionWidth - 8, m_area.top(), kCaptionWidth, std::max(14.0, m_area.height()));
}

QRectF BandItem::edgeRect() const { return QRectF(m_area.left(), m_area.bottom() - 3, m_area.width(), 6); }

void BandItem::setCurrent(bool current)
{
    m_current = current;
    update();
}

QRectF BandItem::boundingRect() const
{
    // During a height drag the red line can go below the band; the bound grows by the excess so
    // that the line is repainted.
    return m_area.united(captionRect())
        .united(edgeRect())
        .adjusted(-1, -1, 1, 1 + std::max(0.0, m_dragHeight - m_area.height()));
}

QPainterPath BandItem::shape() const
{
    // Only the caption and the bottom edge strip take mouse events. Presses elsewhere in the band
    // fall through to objects and the scene.
    QPainterPath path;
    path.addRect(captionRect());
    path.addRect(edgeRect());
    return path;
}

void BandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF cap = captionRect();
    const double grid = m_scene->gridSize();
    // Grid dots are drawn only for a grid of at least 2 units; they start at the band's corner and
    // step by the grid size.
    if (m_scene->showGrid() && grid >= 2) {
        // Grid points from the band's own top-left corner, the origin objects snap against.
        p->setPen(QPen(QColor(200, 200, 200), 0));
        QVector<QPointF> points;
        for (double y = m_area.top(); y <= m_area.bottom(); y += grid)
            for (double x = m_area.left(); x <= m_area.right(); x += grid)
                points << QPointF(x, y);
        p->drawPoints(points.constData(), int(points.size()));
    }
    p->fillRect(cap, m_current ? QColor(255, 226, 160) : QColor(225, 232, 245));
    p->setPen(QPen(m_current ? QColor(200, 120, 0) : QColor(140, 150, 180), 0));
    p->drawRect(cap);
    QFont f = p->font();
    f.setPixelSize(11);
    p->setFont(f);
    p->setPen(Qt::black);
    p->drawText(cap.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
    // The band's extent on the paper: its bottom edge.
    p->setPen(QPen(m_current ? QColor(200, 120, 0) : QColor(150, 170, 210), 0, Qt::DashLine));
    p->drawLine(QPointF(cap.right(), m_area.bottom()), m_area.bottomRight());
    if (m_resizing) {
        p->setPen(QPen(QColor(200, 0, 0), 0, Qt::DashLine));
        const double y = m_area.top() + m_dragHeight;
        p->drawLine(QPointF(m_area.left(), y), QPointF(m_area.right(), y));
    }
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // A press on the 6-unit strip around the bottom edge starts a height drag from the current
    // height. A left press anywhere else on the shape selects the band.
    if (edgeRect().contains(e->pos())) {
        m_resizing = true;
        m_dragHeight = m_area.height();
        e->accept();
        return;
    }
    m_scene->selectBand(m_index);
    e->accept();
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    if (!m_resizing)
        return;
    // Comes before m_dragHeight changes, because boundingRect depends on it.
    prepareGeometryChange();
    // Height is measured from the band's top, snapped, and never negative: dragging above the top
    // gives 0.
    m_dragHeight = std::max(0.0, m_scene->snapValue(e->pos().y() - m_area.top()));
    update();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    if (!m_resizing)
        return;
    m_resizing = false;
    const double h = std::max(0.0, m_scene->snapValue(e->pos().y() - m_area.top()));
    const int index = m_index;
    DesignerScene *scene = m_scene;
    // The commit rebuilds the scene and deletes this item: touch nothing afterwards.
    scene->commitBandHeight(index, h);
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    setCursor(edgeRect().contains(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

// ---- object ---------------------------------------------------------------------------------------

ObjectItem::ObjectItem(DesignerScene *scene, const ReportObject &object, const QPointF &bandOrigin)
    : m_scene(scene)
    , m_object(object.clone())
    , m_name(object.name)
    , m_bandOrigin(bandOrigin)
{
    // m_modelRect is the geometry in scene terms, band-relative plus the band's origin. The item's
    // position is that rectangle's top-left, and m_rect is local, starting at (0,0).
    m_modelRect = object.geometry.translated(bandOrigin);
    m_rect = QRectF(QPointF(0, 0), object.geometry.size());
    setPos(m_modelRect.topLeft());
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setToolTip(object.name);
}

QRectF ObjectItem::boundingRect() const { return m_rect.normalized().adjusted(-kHandle, -kHandle, kHandle, kHandle); }

QPainterPath ObjectItem::shape() const
{
    QPainterPath path;
    // The hit area is the rectangle grown by kPick on every side, so a line with zero height can
    // still be clicked.
    path.addRect(m_rect.normalized().adjusted(-kPick, -kPick, kPick, kPick));
    return path;
}

QRectF ObjectItem::handleRect(int i) const
{
    const QRectF r = m_rect;
    // Handles are numbered clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3
    // right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. mouseMoveEvent
    // and the cursor table follow this order.
    const QPointF pts[8] = {
        r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),   QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    return QRectF(pts[i] - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle));
}

int ObjectItem::handleAt(const QPointF &local) const
{
    // Only a selected object has handles, and each handle's hit box is one unit larger than the
    // drawn square.
    if (!isSelected())
        return -1;
    for (int i = 0; i < 8; ++i)
        if (handleRect(i).adjusted(-1, -1, 1, 1).contains(local))
            return i;
    return -1;
}

void ObjectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    DesignerPainter::paintObject(p, *m_object, m_rect);
    if (isSelected()) {
        p->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(m_rect);
        p->setPen(QPen(QColor(0, 90, 200), 0));
        p->setBrush(QColor(0, 90, 200));
        for (int i = 0; i < 8; ++i)
            p->drawRect(handleRect(i));
    }
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Only position changes are snapped, and only while snapping is on. The proposed position is
    // made band-relative, snapped on each axis, then shifted back to scene terms.
    if (change == ItemPositionChange && m_scene && m_scene->snapToGrid()) {
        // Snap against the grid of the band the object was built in.
        QPointF p = value.toPointF() - m_bandOrigin;
        p = QPointF(m_scene->snapValue(p.x()), m_scene->snapValue(p.y()));
        return p + m_bandOrigin;
    }
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    // A handle press needs the left button on a selected object. The press point in scene
    // coordinates and the starting rectangle are stored so that each move is measured from the
    // start, not from the previous move.
    m_handle = e->button() == Qt::LeftButton ? handleAt(e->pos()) : -1;
    if (m_handle >= 0) {
        m_pressPaper = e->scenePos();
        m_pressRect = m_rect;
        e->accept();
        return;
    }
    // Shift+click adds the object to the selection (Ctrl+click toggles it); a drag then moves them all.
    m_extending = e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier);
    if (m_extending) {
        setSelected(true);
        e->setModifiers(e->modifiers() | Qt::ControlModifier); // keeps the others selected
    }
    QGraphicsItem::mousePressEvent(e);
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseMoveEvent(e);
        return;
    }
    const QPointF d = e->scenePos() - m_pressPaper;
    QRectF r = m_pressRect;
    // sx and sy turn a local edge into band-relative coordinates, snap it and turn it back.
    // Resized edges therefore land on the same grid as moved objects.
    auto sx = [&](double x) {
        return m_scene->snapValue(x + pos().x() - m_bandOrigin.x()) - pos().x() + m_bandOrigin.x();
    };
    auto sy = [&](double y) {
        return m_scene->snapValue(y + pos().y() - m_bandOrigin.y()) - pos().y() + m_bandOrigin.y();
    };
    // Example: dragging handle 4 by (7,3) moves the right edge by 7 and the bottom edge by 3
    // before snapping, while handle 1 moves only the top edge.
    switch (m_handle) {
    case 0:
        r.setTopLeft({sx(r.left() + d.x()), sy(r.top() + d.y())});
        break;
    case 1:
        r.setTop(sy(r.top() + d.y()));
        break;
    case 2:
        r.setTopRight({sx(r.right() + d.x()), sy(r.top() + d.y())});
        break;
    case 3:
        r.setRight(sx(r.right() + d.x()));
        break;
    case 4:
        r.setBottomRight({sx(r.right() + d.x()), sy(r.bottom() + d.y())});
        break;
    case 5:
        r.setBottom(sy(r.bottom() + d.y()));
        break;
    case 6:
        r.setBottomLeft({sx(r.left() + d.x()), sy(r.bottom() + d.y())});
        break;
    case 7:
        r.setLeft(sx(r.left() + d.x()));
        break;
    }
    // A line may run either way; everything else keeps a positive size.
    if (m_object->type() != ReportObjectType::Line)
        r = r.normalized();
    // Comes before m_rect changes, because boundingRect and shape are both derived from it.
    prepareGeometryChange();
    m_rect = r;
    update();
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_handle < 0) {
        if (m_extending) { // selected on the press; a click must not toggle it off again
            m_extending = false;
            e->accept();
            return;
        }
        QGraphicsItem::mouseReleaseEvent(e);
        return;
    }
    m_handle = -1;
    // Adding the item's position turns the local rectangle into scene terms. The commit always
    // gets a non-negative size, even for a line dragged backwards past its start.
    QRectF r = m_rect.translated(pos());
    if (r.width() < 0 || r.height() < 0)
        r = r.normalized();
    // Rebuilds the scene: this item is gone afterwards.
    m_scene->commitResize(m_name, r);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    // Indexed by handle number: diagonal cursors at the corners, vertical at the top and bottom
    // middles, horizontal at the side middles.
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int h = handleAt(e->pos());
    // Away from the handles, the move cursor shows, since dragging the body moves the object.
    setCursor(h >= 0 ? shapes[h] : Qt::SizeAllCursor);
}
