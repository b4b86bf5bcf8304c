/*
 * Captures the text a report page paints by running ReportPainter over a paint device that draws
 * nothing. The device reports the page's size at the given dpi, and its engine records each text
 * item at its position mapped through the painter's current transform. Pixmaps, paths and polygons
 * are dropped, and the texts come back in drawing order.
 */
#include "tests/common/DrawnLines.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPainter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <climits>
#include <cmath>

namespace DrawnLines {

namespace {

struct Run
{
    double y;
    double x;
    QString text;
};

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating any of them, so text reaches
    // drawTextItem as text rather than as paths.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // Only the transform is tracked, since it is all drawTextItem needs to place a run in
        // device pixels.
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QPointF at = m_transform.map(p);
        runs.push_back({at.y(), at.x(), item.text()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Run> runs;

private:
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice
{
public:
    // The size rounds up to whole pixels: A4's 210 mm at 96 dpi is 793.7 pixels, so the width is
    // 794.
    RecordingDevice(const PreparedPage &page, double dpi)
        : m_dpi(dpi)
        , m_width(int(std::ceil(page.widthMm / 25.4 * dpi)))
        , m_height(int(std::ceil(page.heightMm / 25.4 * dpi)))
    {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<Run> &runs() { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            // Millimetres are truncated on the way back: 794 × 25.4 / 96 = 210.08, reported as
            // 210.
            return int(m_width * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_height * 25.4 / m_dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(m_dpi);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    double m_dpi;
    int m_width, m_height;
    // Mutable because paintEngine() is const yet must hand out the engine that records.
    mutable RecordingEngine m_engine;
};

} // namespace

QStringList of(const PreparedPage &page, double dpi)
{
    RecordingDevice device(page, dpi);
    {
        QPainter p(&device);
        // The scale is pixels per millimetre, 3.78 at 96 dpi. The painter's scope ends before the
        // runs are read, so painting has finished by then.
        ReportPainter::paintPage(p, page, dpi / 25.4);
    }
    // A line of mixed scripts is drawn as several runs: kept apart, so that two cells side by side on one
    // baseline never read as one line. The same lines give the same runs on every device.
    QStringList out;
    for (const Run &r : device.runs())
        out << r.text;
    return out;
}

} // namespace DrawnLines
