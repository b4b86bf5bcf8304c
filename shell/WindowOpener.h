#pragma once
#include "shell/MainActions.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Opens the windows of the main window's actions, one way for all of them: the window is created with the
// main window as owner, "进入" + the action's caption is logged before it opens (where the table says so),
// its title is set to the action's caption (where the table says so, so the firm's own words show), and it
// is either run modally and freed, or kept as a single non-modal instance that is brought to the front
// when it is open already.
class WindowOpener
{
public:
    // Creates the window; the owner passed is the main window.
    using Factory = std::function<QWidget *(QWidget *owner)>;
    using LogFn = std::function<void(const QString &action, const QString &text)>;

    WindowOpener(QWidget *owner, LogFn log) : m_owner(owner), m_log(std::move(log)) {}

    // Opens the window of `info`. `caption` is the action's current caption (accelerators are dropped).
    // Modal: returns the dialog's result. Single: returns 1 when a window is shown or raised.
    // Returns -1 when the factory made no window.
    int open(const MainActions::ActionInfo &info, const QString &caption, const Factory &factory);

    // The open single-instance window of the action, or nullptr.
    QWidget *openWindow(const QString &actionName) const { return m_single.value(actionName); }
    // Counts `w`, opened another way (from another window), as the action's open instance, so the action
    // brings it to the front instead of making a second one. Nothing happens while one is open already.
    void adopt(const QString &actionName, QWidget *w);

    // Shows `w` (restored when minimised, otherwise in the state it had), raises it and gives it the focus:
    // how every open window is brought back to the user.
    static void bringToFront(QWidget *w);

    // The caption as shown to the user and written to the log: "客户资料(&X)" -> "客户资料",
    // "O&ffice Excel" -> "Office Excel".
    static QString plainCaption(const QString &text);

private:
    QWidget *m_owner;
    LogFn m_log;
    QHash<QString, QPointer<QWidget>> m_single;
};
