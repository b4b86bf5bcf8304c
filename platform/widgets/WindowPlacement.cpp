#include "platform/widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void centre(QWidget *window)
{
    if (window)
        centreOver(window, window->parentWidget());
}

void centreOver(QWidget *window, const QWidget *over)
{
    if (!window)
        return;
    const QWidget *owner = over ? over->window() : nullptr;
    QRect area;
    // An owner not shown yet that was given its place (a main window about to show) counts as well.
    if (owner && (owner->isVisible() || owner->testAttribute(Qt::WA_Moved)))
        area = owner->frameGeometry();
    else if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect mine = window->frameGeometry();
    mine.moveCenter(area.center());
    window->move(mine.topLeft());
}

} // namespace WindowPlacement
