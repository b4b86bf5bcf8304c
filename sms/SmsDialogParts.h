#pragma once
#include "sms/SmsSender.h"

class QCheckBox;
class QLineEdit;
class QWidget;
class SettingsBinder;

// The pieces the SMS windows are built from alike, with the object names the windows are driven by.
// Their closing buttons are DialogButtons::okCancel named "btnOK" and "btnCancel".
namespace SmsDialogParts {

// The signature box ("edtSign").
QLineEdit *signatureEdit(QWidget *parent);
// The send windows' tick that adds the signature ("chkAutoSign").
QCheckBox *autoSignBox(const QString &text, QWidget *parent);
// Reads the account a send window sends with and shows its signature in `signature`; a failure is said
// over `window` (the window still opens, with what could be read).
SmsSender::Account loadAccount(QWidget *window, QLineEdit *signature);
// What a send window does as it closes: gives back the send log and keeps its own rows (`state`) for
// the next time it opens; a failure is said over `window`.
void closeSendWindow(QWidget *window, SettingsBinder &state);

} // namespace SmsDialogParts
