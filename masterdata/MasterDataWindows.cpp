#include "masterdata/MasterDataWindows.h"

#include "masterdata/FrmOptions.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpener.h"

#include <QAction>

namespace MasterData {

void registerWindows(TFMain &main)
{
    TFMain *m = &main;
    // "其他资料": the pick lists.
    main.registerWindow(QStringLiteral("Act_Options"), [m](QWidget *owner) -> QWidget * {
        QAction *action = m->action(QStringLiteral("Act_Options"));
        return new TFrmOptions(owner, action ? WindowOpener::plainCaption(action->text()) : QStringLiteral("其他资料"));
    });
}

} // namespace MasterData
