/*
 * Opens action windows through a caller-supplied factory. Modal dialogs are run and deleted at
 * once. Other windows free themselves when closed. Single-instance windows are tracked in m_single
 * by action name with guarded pointers, so a closed one is created anew the next time.
 */
#include "shell/WindowOpener.h"

#include "platform/widgets/MessageService.h"
#include "shell/OperationLog.h"

#include <QDialog>
#include <QRegularExpression>

QString WindowOpener::plainCaption(const QString &text)
{
    // Matches a trailing accelerator such as "(&X)".
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)$"));
    QString s = text;
    s.remove(accel);
    // "&&" is parked as \x01 while single '&' are removed, then restored: "A&&B(&K)" becomes
    // "A&&B", then "A\x01B", then "A&B".
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}

int WindowOpener::open(const MainActions::ActionInfo &info, const QString &caption, const Factory &factory)
{
    const QString plain = plainCaption(caption);
    if (info.opening == MainActions::Opening::Single) {
        // A guarded pointer that has gone null falls through and a new window is created.
        if (QWidget *w = m_single.value(info.name)) {
            bringToFront(w);
            return 1;
        }
    }
    QWidget *w = factory ? factory(m_owner) : nullptr;
    if (!w)
        return -1;
    if (info.title)
        w->setWindowTitle(plain);
    if (info.log && m_log)
        m_log(OperationLog::kEnter, plain);

    auto *dialog = qobject_cast<QDialog *>(w);
    // The modal path applies only when the window is a QDialog; any other widget is shown
    // non-modally.
    if (info.opening == MainActions::Opening::Modal && dialog) {
        const int result = MessageService::modal(dialog);
        delete dialog;
        return result;
    }
    // Non-modal windows free themselves when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A child widget would be drawn inside its owner. The Window flag makes it a separate window
    // that keeps its owner.
    if (w->parentWidget() && !w->isWindow())
        w->setWindowFlag(Qt::Window);
    if (info.opening == MainActions::Opening::Single)
        m_single.insert(info.name, w);
    bringToFront(w);
    return 1;
}

void WindowOpener::adopt(const QString &actionName, QWidget *w)
{
    // An instance that is still alive is kept and `w` is ignored.
    if (w && !m_single.value(actionName))
        m_single.insert(actionName, w);
}

void WindowOpener::bringToFront(QWidget *w)
{
    if (!w)
        return;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}
