/*
 * Asks the Yes/No/Cancel question and maps the answer: Cancel, or Yes whose save fails, returns
 * false without drop; otherwise drop runs and the window may close.
 */
#include "shell/CloseQuestion.h"

#include "platform/widgets/MessageService.h"

namespace CloseQuestion {

bool settle(QWidget *owner, const std::function<bool()> &save, const std::function<void()> &drop, const QString &text)
{
    using Answer = MessageService::Answer;
    const Answer a = MessageService::instance().show(owner, MessageService::Icon::Question, QStringLiteral("系统信息"),
                                                     text, MessageService::Buttons::YesNoCancel);
    // Short-circuit keeps save from running unless the answer is Yes.
    if (a == Answer::Cancel || (a == Answer::Yes && !save()))
        return false;
    drop();
    return true;
}

} // namespace CloseQuestion
