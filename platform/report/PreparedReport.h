#pragma once
#include "platform/report/ReportModel.h"

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <variant>
#include <vector>

// A prepared report: pages of device-independent drawing primitives, all coordinates in millimetres from
// the paper's top-left corner. Painted the same way on screen, printer, PDF and images.
struct PrimText
{
    QRectF rect;
    QString text;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = true;
    // The lines of a wrapped memo as its layout broke them (MemoTextFit). Every device draws exactly these
    // lines, so the preview, the PDF and the paper break a text in the same places. Empty: the text is
    // drawn as it stands (broken by the device where `wordWrap` says so: chart labels, older files).
    QStringList lines;
    // Degrees counter-clockwise (as read on the page) the text is turned by, about the centre of `rect`;
    // `rect` is the box the text is laid out in before turning. Chart axes turn labels that are too wide.
    double rotation = 0;

    // Where the turned box lies on the page (the rectangle itself when not turned).
    QPolygonF outline() const
    {
        if (rotation == 0)
            return QPolygonF(rect);
        const QPointF c = rect.center();
        return QTransform().translate(c.x(), c.y()).rotate(-rotation).translate(-c.x(), -c.y()).map(QPolygonF(rect));
    }
};

struct PrimLine
{
    QPointF from, to;
    double width = 0.26; // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

// A rectangle with an optional fill and frame lines on some sides (ReportFrame::Side bits).
struct PrimRect
{
    QRectF rect;
    QColor fill; // invalid: none
    int sides = 0;
    double width = 0.26; // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

struct PrimImage
{
    QRectF rect;
    QImage image;
    bool keepAspect = true;
};

struct PrimBarcode
{
    QRectF rect;
    BarcodeType symbology = BarcodeType::Code128;
    QString data;
    bool showText = true;
    ReportFont font;
};

struct PrimPolygon
{
    QPolygonF points;
    QColor fill;
    QColor color = Qt::black;
    double width = 0.2;
};

struct ReportPrimitive
{
    QString objectName; // the layout object it came from (empty for page furniture)
    std::variant<PrimText, PrimLine, PrimRect, PrimImage, PrimBarcode, PrimPolygon> data;

    const PrimText *text() const { return std::get_if<PrimText>(&data); }
};

struct PreparedPage
{
    double widthMm = 210;
    double heightMm = 297;
    std::vector<ReportPrimitive> items;
    // From the layout page: the printer shifts the page by the offset; the background shows in the
    // preview only. Neither is painted by paintPage() nor kept in a saved prepared report.
    QPointF printOffsetMm;
    QImage background;

    // The texts of the page in drawing order (tests, find, exports).
    QStringList texts() const;
    const PrimText *findText(const QString &objectName) const;
};

class PreparedReport
{
public:
    QString name; // the job name the report was prepared under
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
    void clear() { pages.clear(); }

    // Our own file of a prepared report: a signature line and a compressed stream.
    QByteArray save() const;
    static bool load(const QByteArray &bytes, PreparedReport *out, QString *error);
    bool saveFile(const QString &path, QString *error) const;
    static bool loadFile(const QString &path, PreparedReport *out, QString *error);
};
