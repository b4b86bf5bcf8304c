#pragma once
#include <QSqlDatabase>
#include <QString>

// The send log: table tSendList of SendDB.db in the program folder, one row per message the gateway
// accepted. The log keeps its own connection, opened whenever it is needed, so a send logs whichever
// window or hook it came from. SendDB.db is never created here: a missing file makes the log fail.
namespace SmsSendLog {

inline const QString kConnection = QStringLiteral("smslog");

// The log's connection, opened on SendDB.db when it is not open. When it cannot be opened the connection
// is returned closed, with `error` set.
QSqlDatabase database(QString *error = nullptr);
// Lets the connection go (the windows call it when they close; the next use opens it again).
void release();

// Adds the row of one accepted send for the logged-in user: receivers as typed, now as text, the message
// as sent, this computer's address and name. False with `error` when the row could not be written.
bool append(const QString &receivers, const QString &message, QString *error = nullptr);

// Removes every row. False with `error` on failure.
bool clear(QString *error = nullptr);

} // namespace SmsSendLog
