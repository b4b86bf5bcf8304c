/*
 * Builds the widgets the send windows share and does their opening and closing work: loadAccount
 * fills the signature box from the account, and closeSendWindow lets the send log go and saves the
 * window's settings rows on con1.
 */
#include "sms/SmsDialogParts.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/SettingsBinder.h"
#include "sms/SmsSendLog.h"

#include <QCheckBox>
#include <QLineEdit>

namespace SmsDialogParts {

QLineEdit *signatureEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edtSign"));
    return e;
}

QCheckBox *autoSignBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QStringLiteral("chkAutoSign"));
    return box;
}

SmsSender::Account loadAccount(QWidget *window, QLineEdit *signature)
{
    QString error;
    SmsSender::Account account = SmsSender::readAccount(&error);
    // The error is only shown; the account is still returned and its signature still filled in.
    if (!error.isEmpty())
        MessageService::error(window, error);
    signature->setText(account.signature);
    return account;
}

void closeSendWindow(QWidget *window, SettingsBinder &state)
{
    SmsSendLog::release();
    QString error;
    if (!state.save(Database::con1(), nullptr, &error))
        MessageService::error(window, error);
}

} // namespace SmsDialogParts
