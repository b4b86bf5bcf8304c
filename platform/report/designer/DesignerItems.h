#pragma once
#include "platform/report/ReportModel.h"

#include <QGraphicsItem>
#include <QString>

class DesignerScene;

// Draws one layout object in `rect` through the print path (ReportDesignRender), with the canvas's own
// aids: a faint outline round unframed objects, hidden objects faded.
namespace DesignerPainter {
void paintObject(QPainter *painter, const ReportObject &object, const QRectF &rect);
} // namespace DesignerPainter

// The paper with its margins.
class PageItem : public QGraphicsItem
{
public:
    // `background`: the scanned pre-printed form, shown faintly under the layout (it never prints).
    PageItem(const QSizeF &paperPx, const QRectF &marginsPx, const QImage &background = QImage());
    QRectF boundingRect() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    QSizeF m_paper;
    QRectF m_content;
    QImage m_background;
};

// One band: its area on the paper, a caption left of the paper (click selects the band) and a bottom edge
// that can be dragged to change the band's height. The rest of the area lets clicks through.
class BandItem : public QGraphicsItem
{
public:
    static constexpr double kCaptionWidth = 120;
    BandItem(DesignerScene *scene, int bandIndex, const ReportBand &band, const QRectF &area);

    int bandIndex() const { return m_index; }
    QRectF area() const { return m_area; }
    void setCurrent(bool current);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;

private:
    QRectF captionRect() const;
    QRectF edgeRect() const;
    DesignerScene *m_scene;
    int m_index;
    QString m_caption;
    QRectF m_area;
    bool m_current = false;
    bool m_resizing = false;
    double m_dragHeight = 0;
};

// One object, positioned on the paper. Selected objects show eight handles to resize them.
class ObjectItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };
    ObjectItem(DesignerScene *scene, const ReportObject &object, const QPointF &bandOrigin);

    int type() const override { return Type; }
    QString name() const { return m_name; }
    // The object's rectangle on the paper as the item now shows it.
    QRectF paperRect() const { return m_rect.translated(pos()); }
    QRectF modelPaperRect() const { return m_modelRect; }
    QPointF bandOrigin() const { return m_bandOrigin; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;

private:
    int handleAt(const QPointF &local) const; // -1: none; 0..7 clockwise from the top-left corner
    QRectF handleRect(int i) const;

    DesignerScene *m_scene;
    std::unique_ptr<ReportObject> m_object; // a copy to draw from
    QString m_name;
    QRectF m_rect;      // local, origin at the object's top-left
    QRectF m_modelRect; // paper position when built
    QPointF m_bandOrigin;
    int m_handle = -1;
    bool m_extending = false; // a Shift+click in progress
    QPointF m_pressPaper;
    QRectF m_pressRect;
};
