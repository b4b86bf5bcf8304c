#include "platform/widgets/TitleBar.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace TitleBar {

namespace {
// Puts back a window that the window system minimised or maximised although its title bar asked for no
// such button: some window managers draw every button whatever the window asks for, and a modal box
// minimised out of sight would leave its owner blocked with nothing to answer.
class RefusedStates : public QObject
{
public:
    RefusedStates(QWidget *window, Qt::WindowStates refused) : QObject(window), m_refused(refused)
    {
        setObjectName(QStringLiteral("TitleBarRefusedStates"));
    }
    void setRefused(Qt::WindowStates refused) { m_refused = refused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->windowState() & m_refused) {
                QPointer<QWidget> guard(w);
                // After the change has run its course: undoing it inside its own notification is lost.
                QTimer::singleShot(0, w, [guard, this] {
                    if (!guard || !(guard->windowState() & m_refused))
                        return;
                    guard->setWindowState(guard->windowState() & ~m_refused);
                    guard->show();
                    guard->raise();
                    guard->activateWindow();
                });
            }
        }
        return false;
    }

private:
    Qt::WindowStates m_refused;
};
} // namespace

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

    Qt::WindowStates refused;
    if (!(buttons & Minimise))
        refused |= Qt::WindowMinimized;
    if (!(buttons & Maximise))
        refused |= Qt::WindowMaximized;
    auto *keeper =
        window->findChild<RefusedStates *>(QStringLiteral("TitleBarRefusedStates"), Qt::FindDirectChildrenOnly);
    if (!keeper) {
        keeper = new RefusedStates(window, refused);
        window->installEventFilter(keeper);
    }
    keeper->setRefused(refused);
}

} // namespace TitleBar
