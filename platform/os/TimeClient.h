#pragma once
#include <QAbstractSocket>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;
class QTimer;

// Client of the Time protocol (RFC 868): connect to TCP port 37, the server sends four bytes, the number of
// seconds since 1900-01-01 00:00 UTC in network byte order, and closes. One request at a time per client;
// the answer comes back through `finished` on the thread the client lives on, so the user-interface thread
// is never blocked by a slow server.
class TimeClient : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 37;
    static constexpr int kDefaultTimeoutMs = 2500;

    // Why a request failed, in the kinds a user can act on.
    enum class Failure {
        None,
        NoServer,    // no host name given
        UnknownHost, // the name could not be looked up
        Refused,     // the host refused the connection (no time service on it)
        TimedOut,    // no answer within the time allowed
        NoAnswer,    // connected, but closed without the four bytes
        Implausible, // an answer no correct server gives
        Network,     // any other network error (see `error`)
    };

    struct Result
    {
        bool ok = false;
        QDateTime time;  // UTC, valid when ok
        quint32 raw = 0; // the counter as received
        QString error;   // why it failed, when !ok
        Failure failure = Failure::None;
    };

    // The kind of a socket's error.
    static Failure failureOf(QAbstractSocket::SocketError error);

    explicit TimeClient(QObject *parent = nullptr);
    ~TimeClient() override;

    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // Time allowed for the whole request (name look-up, connection and answer).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // Answers dated before this day are refused as implausible (a broken or hostile server).
    void setEarliestPlausible(const QDate &day) { m_earliest = day; }
    QDate earliestPlausible() const { return m_earliest; }

    // Starts a request; `finished` follows exactly once. A request already running is abandoned first
    // (its `finished` is not emitted).
    void request();
    bool isBusy() const;

    // Runs one request and waits for it in a local event loop (the settings window's "update now" button
    // waits like this; the time-out bounds the wait).
    Result fetch();

    // The 32-bit counter wraps on 2036-02-07 06:28:16 UTC. As the network time protocols do, a counter
    // with its top bit clear is read as lying after that date, so the client works until 2104.
    static QDateTime decode(quint32 secondsSince1900);
    static quint32 encode(const QDateTime &utc);
    // The day this program was built: no correct answer can be older.
    static QDate buildDate();
    // False for a zero counter and for times before `earliest`.
    static bool plausible(quint32 raw, const QDate &earliest);

signals:
    void finished(const TimeClient::Result &result);

private:
    void onReadyRead();
    void onDisconnected();
    void onError();
    void onTimeout();
    void complete(Result result);
    void abandon();

    QString m_host;
    quint16 m_port = kDefaultPort;
    int m_timeoutMs = kDefaultTimeoutMs;
    QDate m_earliest;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_timer = nullptr;
    QByteArray m_buffer;
};

Q_DECLARE_METATYPE(TimeClient::Result)
