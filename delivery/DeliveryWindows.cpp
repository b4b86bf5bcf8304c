/*
 * Registers the delivery windows with the main window, each as a factory keyed by its action name
 * that builds the window for a given owner. Captions come from the action's text when the main
 * window has that action, and otherwise from a fixed text. Registration also sets the report data
 * and asks the shell to open the note window once after login.
 */
#include "delivery/DeliveryWindows.h"

#include "delivery/FrmBatchBack.h"
#include "delivery/FrmGoodsOrderInfo.h"
#include "delivery/FrmReport.h"
#include "delivery/SaleReport.h"
#include "delivery/SaleXSD.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/WindowOpener.h"

#include <QAction>

namespace Delivery {

void registerWindows(TFMain &main)
{
    // The factories capture this pointer, so they rely on `main` outliving them.
    TFMain *m = &main;
    main.registerWindow(QStringLiteral("Act_Sales"), [m](QWidget *owner) -> QWidget * {
        QAction *action = m->action(QStringLiteral("Act_Sales"));
        // If the main window has no Act_Sales action, the fixed caption 送货开单 is used instead.
        const QString caption = action ? WindowOpener::plainCaption(action->text()) : QStringLiteral("送货开单");
        auto *w = new TFSaleXSD(owner, caption);
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        return w;
    });

    main.registerWindow(TFSaleXSD_Report::kAction, [m](QWidget *owner) -> QWidget * {
        auto *w = new TFSaleXSD_Report(owner);
        if (QAction *action = m->action(TFSaleXSD_Report::kAction))
            w->setWindowTitle(WindowOpener::plainCaption(action->text()));
        return w;
    });
    // The reports window's data sets are registered here, alongside its factory.
    TFSaleXSD_Report::registerReportData();

    main.registerWindow(QStringLiteral("Act_PrintStyle"),
                        [](QWidget *owner) -> QWidget * { return new TFrmReport(owner); });
    main.registerWindow(QStringLiteral("Act_BatchBack"),
                        [](QWidget *owner) -> QWidget * { return new TFrmBatchBack(owner); });
    main.registerWindow(QStringLiteral("Act_SalesParam"), [m](QWidget *owner) -> QWidget * {
        QAction *a = m->action(QStringLiteral("Act_SalesParam"));
        return new TFrmGoodsOrderInfo(owner, a ? WindowOpener::plainCaption(a->text()) : TFrmGoodsOrderInfo::kCaption);
    });

    // Settings row 1071: the note window at the first activation after the login, with a new note started
    // once it is up (queued, so the note starts inside the window's own event loop).
    main.shell()->openAtFirstActivation(QStringLiteral("Act_Sales"), [](QWidget *noteWindow) {
        // If the opened widget is not a TFSaleXSD, qobject_cast gives null and no note is started.
        if (auto *w = qobject_cast<TFSaleXSD *>(noteWindow))
            QMetaObject::invokeMethod(
                w, [w] { w->act_xzExecute(); }, Qt::QueuedConnection);
    });
}

} // namespace Delivery
