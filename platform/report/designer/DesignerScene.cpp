/*
 * Shows one page of the document's layout as a graphics scene and turns mouse, keyboard and
 * drag-and-drop actions into document edits. Every layoutChanged from the document throws all
 * items away and rebuilds the paper, bands and objects from the layout, carrying the selection
 * over by object name. m_rebuilding mutes selection handling while items are added, removed or
 * reselected in bulk. m_mouseDepth postpones rebuilds asked for during a mouse handler until the
 * outermost handler returns, so items are not deleted while Qt is still delivering the mouse
 * event. m_selection keeps names in the order they were picked, for commands that follow the first
 * choice.
 */
#include "platform/report/designer/DesignerScene.h"
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/designer/DesignerItems.h"
#include "platform/report/designer/DesignerOps.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <cmath>

DesignerScene::DesignerScene(DesignerDocument *doc, QObject *parent) : QGraphicsScene(parent), m_doc(doc)
{
    connect(doc, &DesignerDocument::layoutChanged, this, &DesignerScene::onLayoutChanged);
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignerScene::onSelectionChanged);
    rebuild();
}

DesignerScene::~DesignerScene()
{
    // Removing the items would report selection changes to a half-destroyed scene.
    m_rebuilding = true;
    disconnect(this, nullptr, this, nullptr);
    clear();
}

const ReportPage *DesignerScene::page() const
{
    const auto &pages = m_doc->layout().pages();
    if (m_page < 0 || m_page >= int(pages.size()))
        return nullptr;
    return pages[size_t(m_page)].get();
}

void DesignerScene::setPageIndex(int index)
{
    if (index == m_page)
        return;
    // The selection and the current band belong to the old page, so they are dropped before the
    // rebuild.
    m_page = index;
    m_selection.clear();
    m_band = -1;
    m_bandSelected = false;
    rebuild();
}

void DesignerScene::setGridSize(double px)
{
    // Sizes below one pixel, zero and negative ones included, become 1.
    m_grid = std::max(1.0, px);
    update();
}

void DesignerScene::setShowGrid(bool on)
{
    m_showGrid = on;
    update();
}

double DesignerScene::snapValue(double v) const { return m_snap ? DesignerOps::snap(v, m_grid) : v; }

QList<ObjectItem *> DesignerScene::objectItems() const
{
    QList<ObjectItem *> out;
    // Lists items in ascending stacking order. Because rebuild gives objects rising z values band
    // by band, this is layout order, which onSelectionChanged uses for newly picked names.
    for (QGraphicsItem *i : items(Qt::AscendingOrder))
        if (i->type() == ObjectItem::Type)
            out << static_cast<ObjectItem *>(i);
    return out;
}

QStringList DesignerScene::selectedNames() const { return m_selection; }

void DesignerScene::selectObjects(const QStringList &names)
{
    m_selection = names; // the order given counts (align and same size follow the first)
    m_rebuilding = true;
    // Names match case-insensitively. m_rebuilding keeps each setSelected from running
    // onSelectionChanged, which then runs once with m_selection already holding the given order.
    for (ObjectItem *i : objectItems())
        i->setSelected(names.contains(i->name(), Qt::CaseInsensitive));
    m_rebuilding = false;
    onSelectionChanged();
}

void DesignerScene::selectBand(int index)
{
    m_rebuilding = true;
    // Object selection is cleared with the guard up, so onSelectionChanged does not run. The band
    // becomes current, and counts as selected only for a non-negative index.
    clearSelection();
    m_rebuilding = false;
    m_selection.clear();
    setCurrentBand(index);
    m_bandSelected = index >= 0;
    emit selectionNamesChanged();
}

void DesignerScene::setCurrentBand(int index)
{
    m_band = index;
    // Marks the band item whose index matches as current; an index of -1 leaves no band current.
    for (QGraphicsItem *i : items())
        if (auto *b = dynamic_cast<BandItem *>(i))
            b->setCurrent(b->bandIndex() == index);
}

void DesignerScene::onSelectionChanged()
{
    if (m_rebuilding)
        return;
    // Keep the order of selection for align and same-size: earlier picks first, new ones after.
    QStringList now;
    for (ObjectItem *i : objectItems())
        if (i->isSelected())
            now << i->name();
    // With m_selection [B, A] and items A, B, C selected in stacking order, ordered becomes [B, A,
    // C]: earlier picks keep their old order and new ones are appended.
    QStringList ordered;
    for (const QString &n : m_selection)
        if (now.contains(n))
            ordered << n;
    for (const QString &n : now)
        if (!ordered.contains(n))
            ordered << n;
    m_selection = ordered;
    if (!m_selection.isEmpty()) {
        m_bandSelected = false;
        int pageIndex = -1, bandIndex = -1;
        // The current band follows the band of the first picked object.
        if (DesignerOps::locate(m_doc->layout(), m_selection.front(), &pageIndex, &bandIndex))
            setCurrentBand(bandIndex);
    }
    emit selectionNamesChanged();
}

void DesignerScene::onLayoutChanged()
{
    // Inside a mouse handler the rebuild only waits; the handler runs it once the outermost call
    // returns.
    if (m_mouseDepth > 0) {
        m_rebuildPending = true;
        return;
    }
    rebuild();
}

void DesignerScene::rebuild()
{
    m_rebuildPending = false;
    m_rebuilding = true;
    clear();
    const auto &pages = m_doc->layout().pages();
    // Clamps the page index to the last page, then to 0, so an empty layout leaves m_page at 0 and
    // page() returning nullptr.
    if (m_page >= int(pages.size()))
        m_page = int(pages.size()) - 1;
    if (m_page < 0)
        m_page = 0;
    const ReportPage *p = page();
    if (!p) {
        m_rebuilding = false;
        emit selectionNamesChanged();
        return;
    }
    using ReportUnits::mmToPx;
    const QSizeF paper(mmToPx(p->pageWidthMm()), mmToPx(p->pageHeightMm()));
    // The content area is the paper less its four margins. For example, 210 mm paper with 10 mm
    // left and right margins gives a width of mmToPx(210) - 2 × mmToPx(10).
    m_content = QRectF(mmToPx(p->marginLeft), mmToPx(p->marginTop),
                       paper.width() - mmToPx(p->marginLeft) - mmToPx(p->marginRight),
                       paper.height() - mmToPx(p->marginTop) - mmToPx(p->marginBottom));
    addItem(new PageItem(paper, m_content, p->background()));
    m_paper = QRectF(QPointF(0, 0), paper);

    const auto &bands = p->bands();
    if (m_band >= int(bands.size()))
        m_band = int(bands.size()) - 1;
    double z = 0;
    QStringList present;
    for (size_t i = 0; i < bands.size(); ++i) {
        const QPointF origin = DesignerOps::bandOrigin(*p, int(i));
        auto *bandItem =
            new BandItem(this, int(i), *bands[i], QRectF(origin, QSizeF(m_content.width(), bands[i]->height)));
        bandItem->setCurrent(int(i) == m_band);
        addItem(bandItem);
        for (const auto &o : bands[i]->objects()) {
            auto *item = new ObjectItem(this, *o, origin);
            // z rises across all bands, so objects later in the layout draw above earlier ones.
            item->setZValue(++z);
            addItem(item);
            if (m_selection.contains(o->name, Qt::CaseInsensitive)) {
                item->setSelected(true);
                present << o->name;
            }
        }
    }
    // Names that changed case or vanished drop out of the selection.
    QStringList kept;
    // Keeps the model's spelling of each matched name, once each, in the old selection order.
    for (const QString &n : m_selection)
        for (const QString &q : present)
            if (q.compare(n, Qt::CaseInsensitive) == 0 && !kept.contains(q))
                kept << q;
    m_selection = kept;
    // room for the band captions left of the paper and for the rulers
    const double left = BandItem::kCaptionWidth + 24 + kRulerWidth, top = 16 + kRulerWidth;
    setSceneRect(QRectF(-left, -top, paper.width() + left + 24, paper.height() + top + 24));
    m_rebuilding = false;
    emit selectionNamesChanged();
}

QString DesignerScene::addObjectAt(ReportObjectType kind, QPointF paperPos, const QString &memoText)
{
    const ReportPage *p = page();
    if (!p)
        return {};
    // Only a point over a band takes an object; a negative band index means none, and nothing is
    // inserted.
    const int bandIndex = DesignerOps::bandAt(*p, paperPos.y());
    if (bandIndex < 0)
        return {};
    const QPointF origin = DesignerOps::bandOrigin(*p, bandIndex);
    QPointF local = paperPos - origin;
    // Converted to band-local coordinates, clamped at the band's top-left corner, and snapped when
    // snapping is on.
    local = QPointF(snapValue(std::max(0.0, local.x())), snapValue(std::max(0.0, local.y())));
    QString name;
    const int pageIndex = m_page;
    m_doc->edit(QStringLiteral("插入") + DesignerOps::objectCaption(kind), [&](ReportLayout &l) {
        name = DesignerOps::addObject(l, pageIndex, bandIndex, kind, local, memoText);
        return !name.isEmpty();
    });
    if (!name.isEmpty()) {
        m_selection = {name};
        // During a mouse handler a rebuild is pending, so setting m_selection alone lets that
        // rebuild select the new object. Outside a handler, selectObjects applies the selection at
        // once.
        if (m_mouseDepth == 0)
            selectObjects({name});
        setCurrentBand(bandIndex);
    }
    return name;
}

bool DesignerScene::moveSelection(double dx, double dy)
{
    // Copied so the edit works on the names as they were when the command started.
    const QStringList names = m_selection;
    if (names.isEmpty())
        return false;
    return m_doc->edit(
        QStringLiteral("移动"), [&](ReportLayout &l) { return DesignerOps::moveObjects(l, names, dx, dy); },
        QStringLiteral("move:") + names.join(QLatin1Char('|')));
}

bool DesignerScene::resizeSelection(double dw, double dh)
{
    const QStringList names = m_selection;
    if (names.isEmpty())
        return false;
    return m_doc->edit(
        QStringLiteral("调整大小"), [&](ReportLayout &l) { return DesignerOps::resizeObjects(l, names, dw, dh); },
        QStringLiteral("size:") + names.join(QLatin1Char('|')));
}

void DesignerScene::commitMoves()
{
    struct Move
    {
        QString name;
        QPointF paperTopLeft;
    };
    QList<Move> moves;
    // An item whose position differs from its model paper rectangle was dragged. The new positions
    // are recorded as plain data, so the edit does not depend on the items.
    for (ObjectItem *i : objectItems())
        if (i->pos() != i->modelPaperRect().topLeft())
            moves.append({i->name(), i->pos()});
    if (moves.isEmpty())
        return;
    const int pageIndex = m_page;
    m_doc->edit(QStringLiteral("移动"), [&](ReportLayout &l) {
        ReportPage *p = l.pages()[size_t(pageIndex)].get();
        for (const Move &m : moves) {
            ReportObject *o = l.findObject(m.name);
            if (!o || !o->band())
                continue;
            // Converts the dropped paper position into coordinates relative to the object's
            // current band. moveToBand then reassigns the object by the band under its new top
            // edge.
            const QPointF origin = DesignerOps::bandOrigin(*p, DesignerOps::bandIndexOf(*p, o->band()));
            o->geometry.moveTopLeft(m.paperTopLeft - origin);
            // Dropped over another band: it belongs there now, at the same place on the paper.
            DesignerOps::moveToBand(l, m.name, DesignerOps::bandAt(*p, m.paperTopLeft.y()));
        }
        return true;
    });
}

void DesignerScene::commitResize(const QString &name, const QRectF &paperRect)
{
    const int pageIndex = m_page;
    m_doc->edit(QStringLiteral("调整大小"), [&](ReportLayout &l) {
        ReportObject *o = l.findObject(name);
        if (!o || !o->band())
            return false;
        ReportPage *p = l.pages()[size_t(pageIndex)].get();
        const QPointF origin = DesignerOps::bandOrigin(*p, DesignerOps::bandIndexOf(*p, o->band()));
        return DesignerOps::setGeometry(l, name, paperRect.translated(-origin));
    });
    if (m_mouseDepth == 0)
        rebuild(); // a refused change still has to put the item back
    else
        m_rebuildPending = true;
}

void DesignerScene::commitBandHeight(int bandIndex, double height)
{
    const int pageIndex = m_page;
    // An unchanged height makes the edit return false; the band item is then put back to the
    // model's height by a rebuild, now or after the mouse handler.
    const bool changed = m_doc->edit(QStringLiteral("调整带区高度"), [&](ReportLayout &l) {
        ReportBand *b = l.pages()[size_t(pageIndex)]->bands()[size_t(bandIndex)].get();
        if (b->height == height)
            return false;
        b->height = height;
        return true;
    });
    if (!changed) {
        if (m_mouseDepth == 0)
            rebuild();
        else
            m_rebuildPending = true;
    }
}

void DesignerScene::dropExpression(const QString &expression, QPointF paperPos)
{
    // Items under the point come topmost first, and only the first object item counts. A memo gets
    // the expression appended to its text as non-literal; any other object stops the search, and a
    // new memo is made instead.
    for (QGraphicsItem *i : items(paperPos)) {
        if (i->type() != ObjectItem::Type)
            continue;
        const QString name = static_cast<ObjectItem *>(i)->name();
        const auto *memo = dynamic_cast<const MemoObject *>(m_doc->layout().findObject(name));
        if (!memo)
            break;
        m_doc->edit(QStringLiteral("插入字段"), [&](ReportLayout &l) {
            auto *m = static_cast<MemoObject *>(l.findObject(name));
            m->setText(m->text() + expression, false);
            return true;
        });
        selectObjects({name});
        return;
    }
    addObjectAt(ReportObjectType::Memo, paperPos, expression);
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    ++m_mouseDepth;
    const ReportPage *p = page();
    if (p && e->button() == Qt::LeftButton) {
        const QPointF pos = e->scenePos();
        // x at or right of 0 means on the paper, not in the caption strip to its left. The insert
        // mode is used up by one click.
        if (m_insertKind && pos.x() >= 0) {
            const ReportObjectType kind = *m_insertKind;
            m_insertKind.reset();
            addObjectAt(kind, pos);
            e->accept(); // the view must not start a rubber band that clears the new selection
            emit insertFinished();
            // The base handler is skipped on this path, so the depth is restored here by hand
            // before the direct rebuild.
            --m_mouseDepth;
            rebuild();
            return;
        }
        // A click on the paper makes the band under it current, or none when no band is there.
        if (pos.x() >= 0 && !p->bands().empty())
            setCurrentBand(DesignerOps::bandAt(*p, pos.y()));
    }
    QGraphicsScene::mousePressEvent(e);
    --m_mouseDepth;
    if (m_rebuildPending && m_mouseDepth == 0)
        rebuild();
}

void DesignerScene::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    ++m_mouseDepth;
    QGraphicsScene::mouseMoveEvent(e);
    --m_mouseDepth;
    if (m_rebuildPending && m_mouseDepth == 0)
        rebuild();
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    ++m_mouseDepth;
    QGraphicsScene::mouseReleaseEvent(e);
    // Commits after the base handler has finished moving the dragged items, so their final
    // positions are read.
    if (e->button() == Qt::LeftButton)
        commitMoves();
    --m_mouseDepth;
    if (m_rebuildPending && m_mouseDepth == 0)
        rebuild();
}

void DesignerScene::keyPressEvent(QKeyEvent *e)
{
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QGraphicsScene::keyPressEvent(e);
        return;
    }
    // With nothing selected, the arrow key is ignored and passes on to other handlers.
    if (m_selection.isEmpty()) {
        e->ignore();
        return;
    }
    // Ctrl steps a whole grid cell; Shift changes the size instead of the position.
    const double step = (e->modifiers() & Qt::ControlModifier) ? m_grid : 1;
    if (e->modifiers() & Qt::ShiftModifier)
        resizeSelection(dx * step, dy * step);
    else
        moveSelection(dx * step, dy * step);
    e->accept();
}

void DesignerScene::drawBackground(QPainter *p, const QRectF &rect) { p->fillRect(rect, QColor(150, 150, 150)); }

void DesignerScene::drawForeground(QPainter *p, const QRectF &rect)
{
    if (!m_showRulers || m_paper.isEmpty())
        return;
    // Rulers in millimetres from the paper's top-left corner, kept at the top and left edges of what the
    // view shows, drawn in screen pixels so they read the same at every zoom.
    const QTransform toDevice = p->worldTransform();
    const QRectF shown = toDevice.mapRect(rect);
    // Screen pixels per millimetre at the current zoom, taken from the horizontal scale. A zero or
    // negative scale draws no rulers.
    const double perMm = toDevice.m11() * ReportUnits::kPxPerMm;
    if (perMm <= 0)
        return;
    const QPointF origin = toDevice.map(QPointF(0, 0));
    p->save();
    // With the transform reset, everything below is placed in device pixels inside the shown area.
    p->resetTransform();
    QFont f = p->font();
    f.setPixelSize(9);
    p->setFont(f);
    const double band = kRulerWidth;
    const QRectF top(shown.left(), shown.top(), shown.width(), band);
    const QRectF left(shown.left(), shown.top(), band, shown.height());
    p->fillRect(top, QColor(245, 245, 235));
    p->fillRect(left, QColor(245, 245, 235));
    p->setPen(QPen(QColor(90, 90, 90), 0));
    // label every 10 mm, or every 50 mm when zoomed far out
    const int labelEvery = perMm * 10 < 24 ? 50 : 10;
    auto ticks = [&](bool horizontal) {
        const double from = horizontal ? shown.left() : shown.top();
        const double to = horizontal ? shown.right() : shown.bottom();
        const double zero = horizontal ? origin.x() : origin.y();
        // Walks whole millimetres from just before the visible start to just past its end, counted
        // from the paper's corner. Negative numbers therefore mark the area left of or above the
        // paper.
        for (int mm = int(std::floor((from - zero) / perMm)); mm <= int(std::ceil((to - zero) / perMm)); ++mm) {
            const double at = zero + mm * perMm;
            // Ticks that would fall under the other ruler's strip and the corner are skipped.
            if (at < from + band)
                continue;
            // Tick lengths come in three tiers: longest every 10 mm, middle every 5 mm, shortest
            // for the other millimetres.
            const double len = mm % 10 == 0 ? band * 0.7 : (mm % 5 == 0 ? band * 0.45 : band * 0.25);
            if (perMm < 2 && mm % 5 != 0)
                continue; // too dense to read
            if (horizontal)
                p->drawLine(QPointF(at, top.bottom()), QPointF(at, top.bottom() - len));
            else
                p->drawLine(QPointF(left.right(), at), QPointF(left.right() - len, at));
            if (mm % labelEvery == 0) {
                const QString text = QString::number(mm);
                if (horizontal)
                    p->drawText(QPointF(at + 2, top.top() + 9), text);
                else
                    p->drawText(QRectF(left.left(), at + 1, band, 10), Qt::AlignLeft | Qt::AlignTop, text);
            }
        }
    };
    ticks(true);
    ticks(false);
    // The corner square is painted last, covering where the two rulers meet.
    p->fillRect(QRectF(shown.topLeft(), QSizeF(band, band)), QColor(225, 225, 215));
    p->drawText(QRectF(shown.topLeft(), QSizeF(band, band)), Qt::AlignCenter, QStringLiteral("mm"));
    p->restore();
}

void DesignerScene::setShowRulers(bool on)
{
    m_showRulers = on;
    update();
}

void DesignerScene::dragEnterEvent(QGraphicsSceneDragDropEvent *e)
{
    // Only drags that carry an expression are accepted, anywhere in the scene.
    if (e->mimeData()->hasFormat(QLatin1String(kExpressionMime)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignerScene::dragMoveEvent(QGraphicsSceneDragDropEvent *e) { dragEnterEvent(e); }

void DesignerScene::dropEvent(QGraphicsSceneDragDropEvent *e)
{
    if (!e->mimeData()->hasFormat(QLatin1String(kExpressionMime))) {
        e->ignore();
        return;
    }
    // The dropped expression is decoded as UTF-8 and handed to dropExpression at the drop point.
    const QString expr = QString::fromUtf8(e->mimeData()->data(QLatin1String(kExpressionMime)));
    e->acceptProposedAction();
    dropExpression(expr, e->scenePos());
}
