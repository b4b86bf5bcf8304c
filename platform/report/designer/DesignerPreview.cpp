#include "platform/report/designer/DesignerPreview.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreparer.h"
#include "platform/widgets/MessageService.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesignerPreview {

void show(QWidget *owner, const ReportLayout &layout, const QString &title)
{
    PreparedReport prepared;
    QString error;
    ReportPreparer preparer(layout, ReportDataRegistry::global(), ReportVariables::global(),
                            ReportFunctions::global());
    preparer.setName(title);
    if (!preparer.prepare(&prepared, &error) || prepared.isEmpty()) {
        MessageService::error(owner, error.isEmpty() ? QStringLiteral("没有可预览的页面！") : error,
                              QStringLiteral("提示"));
        return;
    }
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("DesignerPreview"));
    dlg.setWindowTitle(QStringLiteral("预览 - %1（共 %2 页）").arg(title).arg(prepared.pageCount()));
    auto *v = new QVBoxLayout(&dlg);
    auto *scroll = new QScrollArea(&dlg);
    auto *pages = new QWidget(scroll);
    auto *pv = new QVBoxLayout(pages);
    for (const PreparedPage &page : prepared.pages) {
        auto *label = new QLabel(pages);
        label->setObjectName(QStringLiteral("PreviewPage"));
        label->setPixmap(QPixmap::fromImage(ReportPainter::renderPage(page, 96)));
        pv->addWidget(label, 0, Qt::AlignHCenter);
    }
    scroll->setWidget(pages);
    scroll->setAlignment(Qt::AlignHCenter);
    v->addWidget(scroll);
    dlg.resize(900, 700);
    MessageService::modal(&dlg);
}

} // namespace DesignerPreview
