#pragma once
#include "platform/report/ReportModel.h"

#include <QString>
#include <QStringList>

// Checks a layout's expressions before anything prints: the designer lists what it finds, the engine keeps
// it from loading on for the preview's warning list. A broken expression prints nothing.
namespace ReportLayoutCheck {
// The bracketed text an object's value comes from: a bar code's text as it stands, a check box's or money
// box's bare expression put in brackets; empty for objects without one.
QString objectExpressionText(const ReportObject &object);
// A group header's condition as a bracketed text (a bare condition is put in brackets).
QString groupConditionText(const ReportBand &band);
// Every expression that does not parse, one line per fault: "Memo1：[SUM(]: 表达式不完整".
QStringList expressionErrors(const ReportLayout &layout);
} // namespace ReportLayoutCheck
