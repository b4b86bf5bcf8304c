#pragma once
#include "shell/LoginCheck.h"

#include <QString>

class TFMain;

// What a successful login does, in one place for the login window and the test fixture alike.
namespace LoginSession {

// Makes the checked `user` (typed as `code`) the logged-in user: fills the login context (code, name,
// the three rights strings, the super-user flag) and ends the "no close question" state. With a main
// window it also hides the actions the user's rights do not give (not for a super user), loads the
// settings cache and the user-defined terms, starts the greeting, writes "进入" to the operation log
// and ends the main window's "not logged in" state. The log entry waits for a busy database like every
// write; false with `error` when it still could not be written (the login stands all the same).
bool apply(TFMain *main, const QString &code, const LoginCheck::User &user, QString *error = nullptr);

} // namespace LoginSession
