#pragma once
#include "platform/report/ReportModel.h"

class QWidget;

// Prepares a layout with the registered data sets and variables and shows it in the report preview.
namespace DesignerPreview {
// False after telling the user when nothing could be prepared.
bool show(QWidget *owner, const ReportLayout &layout, const QString &title);
} // namespace DesignerPreview
