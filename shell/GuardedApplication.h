#pragma once
#include <QApplication>
#include <QString>
#include <exception>

// The program's application object. An error thrown inside an event handler (a slot run by a click or a
// key, an event, a timer, a queued call) ends that handler only: it is logged, shown in the error box as
// every other error is, and the window goes on as it was, usable.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // What the error box says: a database error's own message, anything else after "程序运行出错：".
    static QString messageOf(const std::exception_ptr &error);
    // Logs the error and shows it over the active window. An error met while its box is up (a paint of
    // the window behind it that fails again) is logged only, so one fault shows one box.
    static void report(const std::exception_ptr &error);
};
