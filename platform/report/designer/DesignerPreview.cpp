#include "platform/report/designer/DesignerPreview.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/MessageService.h"

namespace DesignerPreview {

bool show(QWidget *owner, const ReportLayout &layout, const QString &title)
{
    // An engine of its own: the design being edited is not the one the program prints with.
    ReportEngine engine;
    engine.setLayout(layout);
    engine.setFileName(title);
    QString error;
    if (!engine.prepare(&error) || engine.prepared().isEmpty()) {
        MessageService::error(owner, error.isEmpty() ? QStringLiteral("没有可预览的页面！") : error,
                              QStringLiteral("提示"));
        return false;
    }
    return engine.showPreview(owner, true, &error);
}

} // namespace DesignerPreview
