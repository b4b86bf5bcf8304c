#pragma once
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportModel.h"

#include <vector>

class QPainter;

// One layout object drawn for the designer through the very code that prints it: the object renderer
// makes its primitives and the page painter draws them, so the canvas cannot show anything the paper
// would not. What only the printing run knows is shown as the layout holds it: a memo's text with its
// bracketed expressions as written (a bound field as "[field]"); a money box, bar code or check box from
// its expression when that needs no data (a bar code that needs data shows sample bars); a chart from
// a few sample values. Hidden objects are drawn too (the designer shows them faintly).
namespace ReportDesignRender {

// The object's primitives in millimetres, its band's top-left corner at `bandOriginMm`.
std::vector<ReportPrimitive> primitives(const ReportObject &object, QPointF bandOriginMm);

// Paints the object with its top-left corner at the painter's origin, in layout pixels (1/96 inch).
void paint(QPainter &painter, const ReportObject &object);

} // namespace ReportDesignRender
