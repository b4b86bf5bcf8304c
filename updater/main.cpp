#include "updater/UpdateWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("翎澈送货单在线升级程序"));
    TFrmUpdate window;
    window.show();
    return app.exec();
}
