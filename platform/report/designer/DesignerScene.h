#pragma once
#include "platform/report/ReportModel.h"

#include <QGraphicsScene>
#include <QStringList>
#include <optional>

class DesignerDocument;
class ObjectItem;
class BandItem;

// MIME type of a field or variable dragged from the field list: the bracketed expression as UTF-8.
inline constexpr char kExpressionMime[] = "application/x-sale-report-expression";

// The current page of the layout as graphics items: paper, bands stacked from the top margin, objects.
// Rebuilt from the document after every change; selection is kept by object name.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DesignerScene(DesignerDocument *doc, QObject *parent = nullptr);
    ~DesignerScene() override;

    DesignerDocument *document() const { return m_doc; }
    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    const ReportPage *page() const;

    QStringList selectedNames() const;
    void selectObjects(const QStringList &names);
    // The band that takes new and pasted objects (-1: none); selectBand() also makes it the panel's target.
    int currentBand() const { return m_band; }
    bool isBandSelected() const { return m_bandSelected; }
    void selectBand(int index);
    void setCurrentBand(int index);

    double gridSize() const { return m_grid; }
    void setGridSize(double px);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    void setShowGrid(bool on);
    bool showGrid() const { return m_showGrid; }
    double snapValue(double v) const;
    // Millimetre rulers along the top and left edges of the view.
    void setShowRulers(bool on);
    bool showRulers() const { return m_showRulers; }
    static constexpr double kRulerWidth = 18; // screen pixels
    // The paper of the current page in scene coordinates (layout pixels, its top-left corner at 0, 0).
    QRectF paperRect() const { return m_paper; }

    // The next click on a band places an object of this kind there.
    void setInsertKind(std::optional<ReportObjectType> kind) { m_insertKind = kind; }
    std::optional<ReportObjectType> insertKind() const { return m_insertKind; }

    // Edits started from the canvas.
    QString addObjectAt(ReportObjectType kind, QPointF paperPos, const QString &memoText = QString());
    bool moveSelection(double dx, double dy); // arrow keys: merged into one step while repeated
    bool resizeSelection(double dw, double dh);
    void commitMoves(); // after a mouse drag of the selection
    void commitResize(const QString &name, const QRectF &paperRect);
    void commitBandHeight(int bandIndex, double height);
    // Puts an expression into the memo at `paperPos`, or a new memo there when none.
    void dropExpression(const QString &expression, QPointF paperPos);

    void rebuild();

signals:
    void selectionNamesChanged();
    void insertFinished();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void drawBackground(QPainter *p, const QRectF &rect) override;
    void drawForeground(QPainter *p, const QRectF &rect) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *e) override;
    void dropEvent(QGraphicsSceneDragDropEvent *e) override;

private:
    QList<ObjectItem *> objectItems() const;
    void onSelectionChanged();
    void onLayoutChanged();

    DesignerDocument *m_doc;
    int m_page = 0;
    int m_band = -1;
    bool m_bandSelected = false;
    double m_grid = 8;
    bool m_snap = true;
    bool m_showGrid = true;
    bool m_rebuilding = false;
    // Items must not be deleted while they handle a mouse event: a change made then rebuilds afterwards.
    int m_mouseDepth = 0;
    bool m_rebuildPending = false;
    std::optional<ReportObjectType> m_insertKind;
    QStringList m_selection;
    QRectF m_content; // the page's printable area
    QRectF m_paper;
    bool m_showRulers = true;
};
