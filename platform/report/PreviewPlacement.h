#pragma once
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

// How big the print preview opens and at which zoom. What the user last chose (the window's size after
// resizing it, a zoom picked in the box) is kept per workstation in Config.ini, section "ReportPreview";
// without a choice the window opens wide enough for the whole page width at 100 %, or at the page-width
// zoom when the screen is too narrow for that.
namespace PreviewPlacement {

// A zoom as the box offers it: a fixed factor, the page's width, or the whole page.
struct Zoom
{
    enum class Mode { Factor, PageWidth, WholePage };
    Mode mode = Mode::Factor;
    double factor = 1.0;
    bool operator==(const Zoom &) const = default;
};

struct Remembered
{
    std::optional<QSize> size;
    bool maximized = false;
    std::optional<Zoom> zoom;
};

inline const QString kSection = QStringLiteral("ReportPreview");

// A window's size (its normal size when maximised) and whether it was maximised, kept in a section of
// Config.ini: the preview's and the layout designer's.
struct WindowPlace
{
    std::optional<QSize> size;
    bool maximized = false;
};
WindowPlace readWindow(const QString &section);
void writeWindow(const QString &section, const WindowPlace &place); // nothing written without a size

Remembered read();
// Writes what was chosen; a part left empty keeps what the file holds.
void write(const Remembered &chosen);

// The zoom written as text ("100", "PageWidth", "WholePage") and read back; nullopt for anything else.
QString zoomText(const Zoom &zoom);
std::optional<Zoom> zoomFromText(const QString &text);

// The window size that shows a page of `pageMm` whole in width at `pxPerMm` (100 %), given the room the
// window needs around the page (`chrome`: tool bar, borders, scroll bar), at least `minimum`, at most
// `available` (the screen's free area).
QSize fittingSize(const QSizeF &pageMm, double pxPerMm, const QSize &chrome, const QSize &minimum,
                  const QSize &available);

} // namespace PreviewPlacement
