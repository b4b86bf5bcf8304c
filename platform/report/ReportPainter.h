#pragma once
#include "platform/report/PreparedReport.h"

#include <QImage>

class QPainter;

// Paints prepared pages on any paint device: preview widget, printer, PDF writer, image.
namespace ReportPainter {
// Paints `page` with its top-left corner at the painter's origin, `pxPerMm` device units per millimetre.
// Font sizes follow the same scale, so a page painted at the device's own resolution prints true to size.
// `highlight`: index of an item to mark (the preview's find), -1 for none.
// `skipTexts`: leave texts out (the HTML export lays them over a picture of the rest).
void paintPage(QPainter &painter, const PreparedPage &page, double pxPerMm, int highlight = -1, bool skipTexts = false);
// The page as a picture at `dpi` on white.
QImage renderPage(const PreparedPage &page, double dpi, bool skipTexts = false);
} // namespace ReportPainter
