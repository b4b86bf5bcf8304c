#pragma once
#include "platform/report/ReportModel.h"

class QWidget;

// Prepares a layout with the registered data sets and variables and shows the pages.
namespace DesignerPreview {
void show(QWidget *owner, const ReportLayout &layout, const QString &title);
}
