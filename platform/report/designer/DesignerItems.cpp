#include "platform/report/designer/DesignerItems.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/designer/DesignerScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextOption>
#include <cmath>

namespace {
constexpr double kHandle = 6;
constexpr double kPick = 3; // extra reach around thin objects (lines)
} // namespace

// ---- painting -------------------------------------------------------------------------------------

namespace DesignerPainter {

QFont qtFont(const ReportFont &f)
{
    QFont font(f.family);
    // Layout units are 1/96 inch: a point is 96/72 of them.
    font.setPixelSize(std::max(1, int(std::lround(f.pointSize * 96.0 / 72.0))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

static QPen framePen(const ReportFrame &f)
{
    QPen pen(f.color.isValid() ? f.color : QColor(Qt::black), std::max(0.5, f.width), f.style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

static void paintFrame(QPainter *p, const ReportObject &o, const QRectF &r)
{
    if (o.fillColor.isValid() && o.fillColor.alpha() > 0)
        p->fillRect(r, o.fillColor);
    const int s = o.frame.sides;
    if (s) {
        p->setPen(framePen(o.frame));
        if (s & ReportFrame::Left)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (s & ReportFrame::Top)
            p->drawLine(r.topLeft(), r.topRight());
        if (s & ReportFrame::Right)
            p->drawLine(r.topRight(), r.bottomRight());
        if (s & ReportFrame::Bottom)
            p->drawLine(r.bottomLeft(), r.bottomRight());
    } else if (o.type() != ReportObjectType::Line) {
        // Unframed objects get a faint outline on the canvas only, so that they can be found.
        p->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
        p->drawRect(r);
    }
}

static Qt::Alignment alignment(const MemoObject &m)
{
    Qt::Alignment a;
    switch (m.hAlign) {
    case ReportHAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case ReportHAlign::Right:
        a |= Qt::AlignRight;
        break;
    case ReportHAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    case ReportHAlign::Justify:
        a |= Qt::AlignJustify;
        break;
    }
    switch (m.vAlign) {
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

static void paintText(QPainter *p, const QRectF &r, const QString &text, const ReportFont &f, Qt::Alignment a,
                      bool wrap)
{
    p->setFont(qtFont(f));
    p->setPen(f.color.isValid() ? f.color : QColor(Qt::black));
    QTextOption opt(a);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    p->save();
    p->setClipRect(r);
    p->drawText(r.adjusted(1.5, 0, -1.5, 0), text, opt);
    p->restore();
}

static void paintBarcode(QPainter *p, const BarcodeObject &b, const QRectF &r)
{
    QString data = b.expression.trimmed();
    if (data.isEmpty() || data.contains(QLatin1Char('[')))
        data = QStringLiteral("1234567890");
    std::vector<int> widths = ReportBarcode::encode(b.symbology, data);
    const double textH = b.showText ? std::min(r.height() / 3, b.font.pointSize * 96 / 72 + 2) : 0;
    const QRectF bars(r.left(), r.top(), r.width(), r.height() - textH);
    int modules = 0;
    for (int w : widths)
        modules += w;
    if (modules > 0) {
        const double unit = bars.width() / modules;
        double x = bars.left();
        for (size_t i = 0; i < widths.size(); ++i) {
            if (i % 2 == 0)
                p->fillRect(QRectF(x, bars.top(), widths[i] * unit, bars.height()), Qt::black);
            x += widths[i] * unit;
        }
    }
    if (b.showText)
        paintText(p, QRectF(r.left(), bars.bottom(), r.width(), textH),
                  b.expression.isEmpty() ? ReportBarcode::humanText(b.symbology, data) : b.expression, b.font,
                  Qt::AlignHCenter | Qt::AlignTop, false);
}

static void paintMoneyBox(QPainter *p, const MoneyBoxObject &m, const QRectF &r)
{
    static const QStringList units = {
        QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("亿"), QStringLiteral("仟"),
        QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"), QStringLiteral("仟"), QStringLiteral("佰"),
        QStringLiteral("拾"), QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
    const int digits = std::clamp(m.digits, 1, int(units.size()));
    const double cellW = r.width() / digits;
    const double capH = m.showCaptions ? r.height() / 2 : 0;
    p->setPen(QPen(QColor(Qt::black), 0));
    for (int i = 0; i < digits; ++i) {
        const QRectF cell(r.left() + i * cellW, r.top(), cellW, r.height());
        if (i > 0)
            p->drawLine(cell.topLeft(), cell.bottomLeft());
        if (m.showCaptions)
            paintText(p, QRectF(cell.left(), cell.top(), cellW, capH), units[units.size() - digits + i], m.font,
                      Qt::AlignCenter, false);
    }
    if (m.showCaptions)
        p->drawLine(QPointF(r.left(), r.top() + capH), QPointF(r.right(), r.top() + capH));
    if (m.showCurrency)
        paintText(p, QRectF(r.left(), r.top() + capH, cellW, r.height() - capH), QStringLiteral("￥"), m.font,
                  Qt::AlignCenter, false);
}

static void paintChart(QPainter *p, const ChartObject &c, const QRectF &r)
{
    const double titleH = c.title.isEmpty() ? 0 : c.font.pointSize * 96 / 72 + 6;
    if (titleH > 0)
        paintText(p, QRectF(r.left(), r.top(), r.width(), titleH), c.title, c.font, Qt::AlignCenter, false);
    const QRectF area = r.adjusted(8, titleH + 4, -8, -8);
    const double sample[] = {0.5, 0.8, 0.35, 0.65};
    const QColor colours[] = {QColor(70, 130, 180), QColor(220, 120, 60), QColor(90, 170, 90), QColor(200, 180, 60)};
    p->setPen(QPen(QColor(Qt::black), 0));
    switch (c.kind) {
    case ChartKind::Bar: {
        const double w = area.width() / 9;
        for (int i = 0; i < 4; ++i)
            p->fillRect(QRectF(area.left() + w * (1 + 2 * i), area.bottom() - area.height() * sample[i], w,
                               area.height() * sample[i]),
                        colours[0]);
        break;
    }
    case ChartKind::Line: {
        QPolygonF poly;
        for (int i = 0; i < 4; ++i)
            poly << QPointF(area.left() + area.width() * i / 3, area.bottom() - area.height() * sample[i]);
        p->setPen(QPen(colours[0], 2));
        p->drawPolyline(poly);
        break;
    }
    case ChartKind::Pie: {
        const double d = std::min(area.width(), area.height());
        const QRectF pie(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
        int start = 0;
        const int spans[] = {120, 90, 80, 70};
        for (int i = 0; i < 4; ++i) {
            p->setBrush(colours[i]);
            p->drawPie(pie, start * 16, spans[i] * 16);
            start += spans[i];
        }
        p->setBrush(Qt::NoBrush);
        break;
    }
    }
}

void paintObject(QPainter *p, const ReportObject &o, const QRectF &r)
{
    p->save();
    if (!o.visible)
        p->setOpacity(0.4);
    switch (o.type()) {
    case ReportObjectType::Line:
        p->setPen(framePen(o.frame));
        p->drawLine(r.topLeft(), r.bottomRight());
        break;
    case ReportObjectType::Memo: {
        const auto &m = static_cast<const MemoObject &>(o);
        paintFrame(p, o, r);
        QString text = m.text();
        if (text.isEmpty() && !o.dataField.isEmpty())
            text = QLatin1Char('[') + o.dataField + QLatin1Char(']');
        paintText(p, r, text, m.font, alignment(m), m.wordWrap);
        break;
    }
    case ReportObjectType::Rectangle:
        paintFrame(p, o, r);
        break;
    case ReportObjectType::Picture: {
        const auto &pic = static_cast<const PictureObject &>(o);
        paintFrame(p, o, r);
        if (!pic.image().isNull()) {
            QRectF target = r;
            if (!pic.stretch)
                target = QRectF(r.topLeft(), QSizeF(pic.image().size()));
            else if (pic.keepAspect) {
                QSizeF s = QSizeF(pic.image().size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            p->setClipRect(r);
            p->drawImage(target, pic.image());
        } else {
            paintText(p, r, QStringLiteral("图片"), ReportFont(), Qt::AlignCenter, false);
        }
        break;
    }
    case ReportObjectType::Barcode:
        paintFrame(p, o, r);
        paintBarcode(p, static_cast<const BarcodeObject &>(o), r);
        break;
    case ReportObjectType::CheckBox: {
        const auto &c = static_cast<const CheckBoxObject &>(o);
        paintFrame(p, o, r);
        if (c.checked || !c.expression.isEmpty() || !o.dataField.isEmpty()) {
            p->setPen(QPen(c.checked ? QColor(Qt::black) : QColor(150, 150, 150), std::max(1.0, r.width() / 10)));
            p->drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.5),
                                       QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75),
                                       QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.25)}));
        }
        break;
    }
    case ReportObjectType::MoneyBox:
        paintFrame(p, o, r);
        paintMoneyBox(p, static_cast<const MoneyBoxObject &>(o), r);
        break;
    case ReportObjectType::Chart:
        paintFrame(p, o, r);
        paintChart(p, static_cast<const ChartObject &>(o), r);
        break;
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
    setZValue(-10);
}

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
    return m_area.united(captionRect())
        .united(edgeRect())
        .adjusted(-1, -1, 1, 1 + std::max(0.0, m_dragHeight - m_area.height()));
}

QPainterPath BandItem::shape() const
{
    QPainterPath path;
    path.addRect(captionRect());
    path.addRect(edgeRect());
    return path;
}

void BandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF cap = captionRect();
    const double grid = m_scene->gridSize();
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
    prepareGeometryChange();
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
    path.addRect(m_rect.normalized().adjusted(-kPick, -kPick, kPick, kPick));
    return path;
}

QRectF ObjectItem::handleRect(int i) const
{
    const QRectF r = m_rect;
    const QPointF pts[8] = {
        r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),   QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    return QRectF(pts[i] - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle));
}

int ObjectItem::handleAt(const QPointF &local) const
{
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
    m_handle = e->button() == Qt::LeftButton ? handleAt(e->pos()) : -1;
    if (m_handle >= 0) {
        m_pressPaper = e->scenePos();
        m_pressRect = m_rect;
        e->accept();
        return;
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
    auto sx = [&](double x) {
        return m_scene->snapValue(x + pos().x() - m_bandOrigin.x()) - pos().x() + m_bandOrigin.x();
    };
    auto sy = [&](double y) {
        return m_scene->snapValue(y + pos().y() - m_bandOrigin.y()) - pos().y() + m_bandOrigin.y();
    };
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
    prepareGeometryChange();
    m_rect = r;
    update();
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseReleaseEvent(e);
        return;
    }
    m_handle = -1;
    QRectF r = m_rect.translated(pos());
    if (r.width() < 0 || r.height() < 0)
        r = r.normalized();
    // Rebuilds the scene: this item is gone afterwards.
    m_scene->commitResize(m_name, r);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int h = handleAt(e->pos());
    setCursor(h >= 0 ? shapes[h] : Qt::SizeAllCursor);
}
