/*
 * Joins the master-data windows to the main window. It installs the pickers and registers the list
 * data-set providers for customers, quotations and products. It then binds four action names to
 * factories that create the options, customer, category and product windows. Each window gets its
 * action's caption, and the customer and product windows open maximized.
 */
#include "masterdata/MasterDataWindows.h"

#include "masterdata/FrmClient.h"
#include "masterdata/FrmOptions.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/FrmProductType.h"
#include "masterdata/MasterDescription.h"
#include "masterdata/Pickers.h"
#include "shell/ListDataSets.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpener.h"

#include <QAction>

namespace MasterData {

namespace {
QString captionOf(TFMain *m, const char *name, const QString &fallback)
{
    // The plain form of the action's text is used; the fallback applies only when the main window
    // has no action of that name.
    QAction *action = m->action(QString::fromLatin1(name));
    return action ? WindowOpener::plainCaption(action->text()) : fallback;
}
} // namespace

void registerWindows(TFMain &main)
{
    TFMain *m = &main;
    Pickers::install();
    for (const ListDataSets::Entry *e :
         {&MasterDescription::customers().dataSet, &ListDataSets::kQuotation, &MasterDescription::products().dataSet})
        ListDataSets::registerProvider(*e);
    // "其他资料": the pick lists.
    main.registerWindow(QStringLiteral("Act_Options"), [m](QWidget *owner) -> QWidget * {
        return new TFrmOptions(owner, captionOf(m, "Act_Options", QStringLiteral("其他资料")));
    });
    main.registerWindow(QStringLiteral("Act_Client"), [m](QWidget *owner) -> QWidget * {
        auto *w = new TFrmClient(owner, captionOf(m, "Act_Client", QStringLiteral("客户资料")));
        w->setWindowState(Qt::WindowMaximized);
        return w;
    });
    main.registerWindow(QStringLiteral("Act_Class"), [m](QWidget *owner) -> QWidget * {
        return new TFrmProductType(owner, captionOf(m, "Act_Class", QStringLiteral("产品类别")));
    });
    main.registerWindow(QStringLiteral("Act_Product"), [m](QWidget *owner) -> QWidget * {
        auto *w = new TFrmProduct(owner, captionOf(m, "Act_Product", QStringLiteral("产品资料")));
        w->setWindowState(Qt::WindowMaximized);
        return w;
    });
}

} // namespace MasterData
