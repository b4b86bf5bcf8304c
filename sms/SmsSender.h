#pragma once
#include "sms/SmsReply.h"

#include <QString>

class QWidget;
class SmsGateway;

// One send as both send windows make it: the gateway call, the log row of an accepted message, and what
// the user is told.
namespace SmsSender {

struct Outcome
{
    SmsReply::Send result = SmsReply::Send::NetworkFailure;
    QString reply;        // the gateway's answer as it came
    bool logged = false;  // the log row was written (only tried when sent)
    QString logError;     // why it was not
    QString gatewayError; // NoGateway: what is missing, in the users' words
    bool sent() const { return result == SmsReply::Send::Sent; }
};

// What both send windows read from the SMS settings when they open: rows 1034, 1035, 1040 and 1045.
struct Account
{
    QString account;
    QString password; // kept as stored: the service needs it as it is
    QString signature;
    bool signatureAtHead = false;
};
Account readAccount(QString *error = nullptr);

// Both send windows refuse a message without text (blanks and line breaks alone count as none): the user
// is told and `textBox` gets the focus. True when refused.
bool refuseEmptyText(QWidget *owner, QWidget *textBox, const QString &text);

// Composes the message (the signature as the window shows it, when ticked), sends it to `receivers`,
// logs it when sent and tells the user.
Outcome sendMessage(QWidget *owner, const Account &account, const QString &receivers, const QString &text,
                    const QString &signature, bool signatureOn);

// Calls the gateway once for `receivers` (as typed) and logs an accepted message. A gateway that cannot
// be called (no library) is not called: NoGateway with its reason.
Outcome send(SmsGateway &gateway, const QString &account, const QString &password, const QString &receivers,
             const QString &message);

// Tells the user: a sent message is always reported as sent, so nobody sends it again; a log row that
// could not be written is reported separately after that. A failure gets the gateway's message.
void report(QWidget *owner, const Outcome &outcome);

// The separate report of a log row that could not be written.
QString logFailureText(const QString &error);

} // namespace SmsSender
