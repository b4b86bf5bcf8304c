#include "delivery/DeliveryWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/CellEditorKeys.h"
#include "platform/widgets/DropDownWidth.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PopupEscape.h"
#include "shell/AppTitle.h"
#include "shell/GuardedApplication.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslation.h"
#include "shell/ShellWindows.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"
#include "sms/SmsWindows.h"
#include "system/SystemWindows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The update program tries a downloaded build this way before it installs it: answered before any
    // window, database or library set-up, so it needs nothing but the program file itself.
    if (UpdateCheck::answerVersionArgument(argc, argv))
        return 0;
    // An error thrown inside an event handler is shown and the program goes on.
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(kAppTitle);
    QtTranslation::install(app);
    // Errors met by grids and editors inside the event loop are shown like every other error.
    DataSet::setErrorReporter([](const QString &message) { MessageService::error(nullptr, message); });
    // Esc in an open list closes the list only, in every window.
    PopupEscape::install();
    // A grid cell being edited keeps the keys that edit its text, in every grid.
    CellEditorKeys::install();
    // Drop-down lists as wide as their longest entry.
    DropDownWidth::install();

    TcpReachabilityProbe probe;
    NetworkHttpFetcher http;
    StartupSequence startup(probe, http);
    if (startup.run() != StartupSequence::Outcome::MainWindowReady)
        return 0;

    std::unique_ptr<TFMain> main = startup.takeMainWindow();
    // Each part of the program joins its windows to the main window's actions.
    Shell::registerWindows(*main);
    System::registerWindows(*main);
    Delivery::registerWindows(*main);
    MasterData::registerWindows(*main);
    Sms::registerWindows(*main);
    // The first show runs the login; a cancelled login quits the loop at once.
    main->showMaximized();
    return app.exec();
}
