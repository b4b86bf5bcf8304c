/*
 * Turns a loaded layout into the one the program prints. overlayAlignment reads the settings text
 * as an alignment, and memo1Frame clamps the "Memo1" frame. apply runs the caller's own changes
 * first, then clears the price memos, aligns "Overlay" and rewrites "Memo1", all through the
 * engine's setters.
 */
#include "shell/PrintFixups.h"

#include "platform/report/ReportEngine.h"

namespace PrintFixups {

std::optional<ReportHAlign> overlayAlignment(const QString &row1026)
{
    bool ok = false;
    // The text is trimmed first, so " 1 " gives Justify; "2" parses but still gives nullopt.
    const int value = row1026.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (value == 0)
        return ReportHAlign::Center;
    if (value == 1)
        return ReportHAlign::Justify;
    return std::nullopt;
}

QRectF memo1Frame(const QRectF &designed, bool resetFarLeft)
{
    QRectF r = designed;
    if (r.top() < 0)
        r.moveTop(2);
    // Example with resetFarLeft: left 600, top -5, 100 by 10 becomes left 2, top 2, 150 by 24;
    // moving keeps the size and resizing keeps the top-left corner.
    if (r.left() < 0 || (resetFarLeft && r.left() > 500))
        r.moveLeft(2);
    if (r.width() < 150)
        r.setWidth(150);
    if (r.height() < 24)
        r.setHeight(24);
    return r;
}

void apply(ReportEngine &engine, const Options &options)
{
    static const QString memo1 = QStringLiteral("Memo1");
    static const QString overlay = QStringLiteral("Overlay");
    if (options.layoutChanges)
        options.layoutChanges(engine);
    if (options.hidePrices) {
        for (const QString &name : kPriceMemos)
            engine.clearMemo(name); // memos the layout lacks are passed over
    }
    if (options.alignOverlay && engine.findMemo(overlay)) {
        if (const auto align = overlayAlignment(options.row1026))
            engine.setAlignment(overlay, *align);
    }
    if (MemoObject *m = engine.findMemo(memo1)) {
        engine.setMemoText(memo1, options.companyName);
        engine.setGeometry(memo1, memo1Frame(m->geometry, options.resetFarLeft));
        if (m->font.pointSize < 9)
            engine.setFontSize(memo1, 9);
        engine.setFontColor(memo1, Qt::black);
        engine.setVisible(memo1, true);
    }
}

} // namespace PrintFixups
