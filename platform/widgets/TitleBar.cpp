#include "platform/widgets/TitleBar.h"

#include <QWidget>

namespace TitleBar {

void setButtons(QWidget *window, int buttons)
{
    const Qt::WindowFlags old = window->windowFlags();
    Qt::WindowFlags flags = (old & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags |= old & (Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    if (buttons & Close)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons & Minimise)
        flags |= Qt::WindowMinimizeButtonHint;
    if (buttons & Maximise)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
}

} // namespace TitleBar
