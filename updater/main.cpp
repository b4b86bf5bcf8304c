#include "updater/TrialGuard.h"
#include "updater/UpdateWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Started again by itself to guard a downloaded program's trial start: nothing else of it runs.
    if (TrialGuard::isGuardCall(argc, argv))
        return TrialGuard::run(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("翎澈送货单在线升级程序"));
    TFrmUpdate window;
    window.show();
    return app.exec();
}
