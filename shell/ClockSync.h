#pragma once
#include "platform/db/SqlConventions.h"
#include "platform/os/TimeClient.h"

#include <QObject>
#include <QString>

// Sets the computer's clock from an internet time server once per run, right after the login, without
// making the user wait: the request runs on an asynchronous socket and the job deletes itself when done.
// Every job has its own time client, so the settings window's "update now" button can never share one
// with a running job. Failures of any kind (no connection, time-out, unknown host, implausible answer,
// no right to set the clock) are silent and leave the clock as it was.
class ClockSync : public QObject
{
    Q_OBJECT
public:
    // The option is on exactly when the cached flag is "Y".
    static bool enabled(const QString &flag) { return Sql::isFlagOn(flag); }

    // Starts one synchronisation against `host` when `flag` is on; returns the running job (it deletes
    // itself after `done`) or nullptr when nothing was started.
    static ClockSync *startIfEnabled(const QString &flag, const QString &host, QObject *parent = nullptr,
                                     quint16 port = TimeClient::kDefaultPort);

    // One synchronisation that waits for its answer (the settings window's button). True only when a
    // plausible time arrived and the clock was really set; `error` is then the message for the user, naming
    // the server and the cause (failureMessage, clockRefusedMessage).
    static bool syncNow(const QString &host, QString *error = nullptr, quint16 port = TimeClient::kDefaultPort);

    // "同步失败！" with the server and why the request failed.
    static QString failureMessage(const QString &host, const TimeClient::Result &result,
                                  int timeoutMs = TimeClient::kDefaultTimeoutMs);
    // The time arrived but the clock could not be set.
    static QString clockRefusedMessage(const QString &host);

    TimeClient *client() const { return m_client; }

signals:
    // Whether the clock was set. Emitted once, before the job deletes itself.
    void done(bool clockSet);

private:
    ClockSync(const QString &host, quint16 port, QObject *parent);
    void onFinished(const TimeClient::Result &result);

    TimeClient *m_client = nullptr;
};
