/*
 * One session context made on first use; reset overwrites it with defaults.
 */
#include "shell/LoginContext.h"

LoginContext &LoginContext::instance()
{
    static LoginContext ctx;
    return ctx;
}

void LoginContext::reset() { instance() = LoginContext(); }
