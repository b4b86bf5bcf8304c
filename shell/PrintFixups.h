#pragma once
#include "platform/report/ReportModel.h"

#include <QString>
#include <functional>
#include <optional>

class ReportEngine;

// What the program does to a stored note or statement layout once it is loaded and before it is
// prepared: the company name into "Memo1" with its frame made readable, the alignment of "Overlay" from
// settings row 1026, and (on request) the price memos cleared. One implementation for every caller; the
// callers differ only in the flags they pass.
namespace PrintFixups {

// The memos that print prices and amounts; cleared when the user asks to print without prices.
inline const QStringList kPriceMemos{QStringLiteral("Price"),      QStringLiteral("Money"),
                                     QStringLiteral("SumMoneyN"),  QStringLiteral("SumMoneyC"),
                                     QStringLiteral("SumMoneyN1"), QStringLiteral("SumMoneyC1")};

struct Options
{
    QString companyName;
    QString row1026;           // the cached text of settings row 1026
    bool alignOverlay = true;  // the default printing aligns "Overlay" on note layouts only
    bool resetFarLeft = false; // the default printing also moves a "Memo1" left of 500 or more back to 2
    bool hidePrices = false;
    // The caller's own changes to the loaded layout, made before the common ones (blank forms empty the
    // figures this way).
    std::function<void(ReportEngine &)> layoutChanges;
};

// The alignment row 1026 asks for: "0" centred, "1" justified; any other whole number, an empty text or
// a text that is no number leaves the memo as designed (nullopt). Read this way everywhere.
std::optional<ReportHAlign> overlayAlignment(const QString &row1026);

// The frame "Memo1" gets: top and left below 0 become 2 (and left past 500 too when `resetFarLeft`),
// width at least 150, height at least 24.
QRectF memo1Frame(const QRectF &designed, bool resetFarLeft);

// Applies the fix-ups to the layout loaded in `engine`. A layout without "Memo1" or "Overlay" prints
// those parts as designed; memos it lacks are passed over.
void apply(ReportEngine &engine, const Options &options);

} // namespace PrintFixups
