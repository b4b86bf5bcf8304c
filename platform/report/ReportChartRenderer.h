#pragma once
#include "platform/report/ReportObjectRenderer.h"

// Bar, line and pie charts as primitives in millimetres.
namespace ReportChartRenderer {
// `r`: the chart's box on the page in millimetres.
void render(const ChartObject &chart, const QRectF &r, ReportRenderContext &ctx, std::vector<ReportPrimitive> &out);
} // namespace ReportChartRenderer
