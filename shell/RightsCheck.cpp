/*
 * Answers whether the logged-in user may perform an operation and, if asked, tells them when not;
 * the tree overload looks up the user's own rights string first.
 */
#include "shell/RightsCheck.h"

#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"

namespace RightsCheck {

bool check(int pos, const QString &rights, bool showMsg, QWidget *owner)
{
    if (Rights::allowed(LoginContext::instance().IsSuperUser, rights, pos))
        return true;
    if (showMsg)
        MessageService::information(owner, kNoRightMessage);
    return false;
}

bool check(Rights::Tree tree, int pos, bool showMsg, QWidget *owner)
{
    return check(pos, Rights::rightsOf(LoginContext::instance(), tree), showMsg, owner);
}

} // namespace RightsCheck
