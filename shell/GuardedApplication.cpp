/*
 * Wraps Qt's event dispatch so that an exception thrown by any handler is caught in notify, turned
 * into text by messageOf and passed to report, which logs it and shows at most one error box at a
 * time.
 */
#include "shell/GuardedApplication.h"

#include "platform/db/DataSetError.h"
#include "platform/widgets/MessageService.h"

#include <QWidget>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(std::current_exception());
    }
    // The event counts as handled: nothing else should act on an event whose handler failed half-way.
    return true;
}

QString GuardedApplication::messageOf(const std::exception_ptr &error)
{
    const QString prefix = QStringLiteral("程序运行出错：");
    try {
        std::rethrow_exception(error);
    } catch (const DataSetError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return prefix + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return prefix + QStringLiteral("未知错误。");
    }
}

void GuardedApplication::report(const std::exception_ptr &error)
{
    // The flag is a static shared by every call. An error raised while the box is up comes back
    // into report through notify, and the flag keeps that error to the log only.
    static bool showing = false;
    const QString message = messageOf(error);
    // The log line is written before the re-entry check, so every error reaches the log even when
    // no box is shown for it.
    qCritical("%s", qPrintable(message));
    if (showing)
        return;
    showing = true;
    try {
        MessageService::error(QApplication::activeWindow(), message);
    } catch (...) {
        qCritical("The error box could not be shown.");
    }
    showing = false;
}
