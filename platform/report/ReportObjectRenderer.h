#pragma once
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <memory>

// What object rendering needs from the running preparation.
class ReportRenderContext : public ReportEvalContext
{
public:
    virtual std::shared_ptr<ReportRowSource> dataSource(const QString &name) = 0;
    // The parsed expression of a bar code, check box or money box.
    virtual const ReportTemplate &objectTemplate(const ReportObject &object) = 0;
};

// Turns one layout object into primitives in millimetres.
namespace ReportObjectRenderer {
// The text a memo prints (its bound field, else its text with expressions evaluated).
QString memoText(const MemoObject &memo, ReportRenderContext &ctx);
// Height in layout pixels that `text` needs in `memo` when wrapped to its width.
double textHeightPx(const MemoObject &memo, const QString &text);
// Splits `text` as `memo` wraps it: `first` is what fits in `maxHeightPx` (at least one line, so a text
// always moves on), `rest` the remainder; first + rest is the text (the line break at the cut joins
// neither). False when it all fits (`first` is then the whole text).
bool splitText(const MemoObject &memo, const QString &text, double maxHeightPx, QString *first, QString *rest);
// An empty row of a pre-printed grid: frames, fills, lines and rectangles of the object, no content.
void renderBlank(const ReportObject &object, QPointF originMm, double heightPx, std::vector<ReportPrimitive> &out);
// `originMm`: the band's top-left corner on the page; `heightPx`: the object's height after stretching.
void render(const ReportObject &object, QPointF originMm, double heightPx, ReportRenderContext &ctx,
            std::vector<ReportPrimitive> &out, const QString *memoTextDone = nullptr);
// Pieces the object and chart renderers share.
void frameAndFill(const ReportObject &o, const QRectF &r, std::vector<ReportPrimitive> &out);
PrimText makeText(const QRectF &r, const QString &text, const ReportFont &font, ReportHAlign h, ReportVAlign v,
                  bool wrap);
// A money amount as the digit cells print it (right-aligned, fen last); empty when it does not fit.
QStringList moneyCells(double amount, int digits, bool currency);
} // namespace ReportObjectRenderer
