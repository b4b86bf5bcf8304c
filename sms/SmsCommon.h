#pragma once
#include "platform/widgets/ActionTable.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

// Small services the SMS windows share.
namespace SmsCommon {

// The main window action's caption as the user sees it (without its accelerator), or `fallback` when
// there is no main window.
QString actionCaption(const QString &actionName, const QString &fallback);
// Writes an operation-log entry through the main window (or straight to the log without one).
void writeLog(const QString &action, const QString &text);

// One tool-bar action of a list window: its objectName, caption, key (working anywhere in the window),
// what it does, and its hint.
struct ToolAction
{
    ActionTable::Entry entry; // objectName, caption, key as written in menus ("Ctrl+A", "F5", "Esc"; "" none), hint
    std::function<void()> run;
};
// Creates the actions on `window` (ActionTable) and puts them on `bar` in order.
QList<QAction *> addToolActions(QWidget *window, QToolBar *bar, const std::vector<ToolAction> &actions);
// The action of `actions` with this objectName, or nullptr.
QAction *findAction(const QList<QAction *> &actions, const QString &name);

} // namespace SmsCommon
