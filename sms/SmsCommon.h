#pragma once
#include <QString>

class QWidget;

// Small services the SMS windows share.
namespace SmsCommon {

// The main window action's caption as the user sees it (without its accelerator), or `fallback` when
// there is no main window.
QString actionCaption(const QString &actionName, const QString &fallback);
// Writes an operation-log entry through the main window (or straight to the log without one).
void writeLog(const QString &action, const QString &text);
// Print, preview and design of a list: the list layouts cannot be run yet, which the user is told plainly.
void listLayoutUnavailable(QWidget *owner, const QString &layoutCode);

} // namespace SmsCommon
