/*
 * Joins the SMS windows to the main window: the two list data providers they rely on are
 * registered, then four action names are tied to factories that each build a new window with the
 * given owner.
 */
#include "sms/SmsWindows.h"

#include "platform/widgets/MessageService.h"
#include "shell/ListDataSets.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/OperationLog.h"
#include "sms/BulkSmsWindow.h"
#include "sms/PhraseBookWindow.h"
#include "sms/SendLogWindow.h"
#include "sms/SmsCommon.h"
#include "sms/SmsSettingsWindow.h"

namespace Sms {

void registerWindows(TFMain &main)
{
    // The providers are registered before any window factory, so they exist by the time a window
    // can be made.
    ListDataSets::registerProvider(ListDataSets::kBaseSMS);
    ListDataSets::registerProvider(ListDataSets::kSMSLog);
    main.registerWindow(QStringLiteral("Act_BaseSMS"), [](QWidget *owner) { return new TFrmBaseSMS(owner); });
    main.registerWindow(QStringLiteral("Act_SMSSend"), [](QWidget *owner) { return new TFrmSMSSend(owner); });
    main.registerWindow(QStringLiteral("Act_SMSInfo"), [](QWidget *owner) { return new TFrmSMSinfo(owner); });
    // The send log reaches SendDB through its own connection: nothing to connect before it opens.
    main.registerWindow(QStringLiteral("Act_SMSSendQuery"), [](QWidget *owner) { return new TFrmSMSSendEvent(owner); });
}

} // namespace Sms
