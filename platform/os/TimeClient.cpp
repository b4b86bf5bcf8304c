/*
 * Asks a time server for the current time over TCP. request connects, and the server's first four
 * bytes, read as a big-endian count of seconds since 1900, are checked and decoded before finished
 * reports a Result. The socket, the read buffer and a single-shot timer make up the state of one
 * exchange. complete is reached from data, disconnect, error or timeout, and it tears that state
 * down through abandon before emitting, so a late signal finds no socket and does nothing. fetch
 * wraps the same path in a local event loop for callers that want to wait.
 */
#include "platform/os/TimeClient.h"

#include <QEventLoop>
#include <QLocale>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace {
const QDateTime &epoch1900()
{
    static const QDateTime e(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}
// 2^32 seconds, the span one 32-bit count can cover.
constexpr qint64 kEra = qint64(1) << 32;
} // namespace

TimeClient::TimeClient(QObject *parent) : QObject(parent), m_earliest(buildDate())
{
    qRegisterMetaType<TimeClient::Result>();
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TimeClient::onTimeout);
}

TimeClient::~TimeClient() { abandon(); }

QDateTime TimeClient::decode(quint32 secondsSince1900)
{
    qint64 secs = secondsSince1900;
    // Example: raw 0x80000000, with the high bit set, is taken as 2147483648 seconds after 1900,
    // while raw 1 becomes 2^32 + 1 seconds after 1900.
    if ((secondsSince1900 & 0x80000000u) == 0)
        secs += kEra; // second era: 2036-02-07 onwards
    return epoch1900().addSecs(secs);
}

// The remainder modulo 2^32 maps a second-era time back to the small raw value that decode turns
// into that era.
quint32 TimeClient::encode(const QDateTime &utc) { return quint32(epoch1900().secsTo(utc) % kEra); }

QDate TimeClient::buildDate()
{
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day.
    static const QDate d = [] {
        QString text = QStringLiteral(__DATE__).simplified();
        QDate parsed = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
        // A fixed fallback date is used when the compiler's text does not parse.
        return parsed.isValid() ? parsed : QDate(2024, 1, 1);
    }();
    return d;
}

bool TimeClient::plausible(quint32 raw, const QDate &earliest)
{
    if (raw == 0)
        return false;
    const QDateTime t = decode(raw);
    // m_earliest is the build date, so any answer earlier than the day the program was built is
    // refused; raw 0 is refused too.
    return !earliest.isValid() || t >= QDateTime(earliest, QTime(0, 0), Qt::UTC);
}

TimeClient::Failure TimeClient::failureOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return Failure::UnknownHost;
    case QAbstractSocket::ConnectionRefusedError:
        return Failure::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return Failure::TimedOut;
    case QAbstractSocket::RemoteHostClosedError:
        return Failure::NoAnswer;
    default:
        return Failure::Network;
    }
}

bool TimeClient::isBusy() const { return m_socket != nullptr; }

void TimeClient::abandon()
{
    m_timer->stop();
    if (QTcpSocket *s = m_socket) {
        m_socket = nullptr;
        // The socket is disconnected before abort, so any signals abort emits do not reach the
        // slots. deleteLater is used because this can run inside one of the socket's own signals.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    m_buffer.clear();
}

void TimeClient::request()
{
    abandon();
    if (m_host.trimmed().isEmpty()) {
        // Reported from the event loop like every other outcome, so callers see one path.
        QTimer::singleShot(0, this, [this] {
            complete({false, {}, 0, tr("no time server given"), Failure::NoServer});
        });
        return;
    }
    auto *s = new QTcpSocket(this);
    m_socket = s;
    connect(s, &QTcpSocket::readyRead, this, &TimeClient::onReadyRead);
    connect(s, &QTcpSocket::disconnected, this, &TimeClient::onDisconnected);
    connect(s, &QTcpSocket::errorOccurred, this, &TimeClient::onError);
    // The timer covers lookup, connection and answer together.
    m_timer->start(m_timeoutMs);
    s->connectToHost(m_host.trimmed(), m_port, QIODevice::ReadOnly);
}

void TimeClient::onReadyRead()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    if (m_buffer.size() < 4)
        return;
    // Only the first four bytes count; anything after them is ignored and dropped with the buffer
    // in abandon.
    const quint32 raw = qFromBigEndian<quint32>(m_buffer.constData());
    Result r;
    r.raw = raw;
    if (plausible(raw, m_earliest)) {
        r.ok = true;
        r.time = decode(raw);
    } else {
        r.error = tr("implausible time from the server");
        r.failure = Failure::Implausible;
    }
    complete(r);
}

void TimeClient::onDisconnected()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    if (m_buffer.size() >= 4) {
        onReadyRead();
        return;
    }
    complete({false, {}, 0, tr("the server closed the connection without an answer"), Failure::NoAnswer});
}

void TimeClient::onError()
{
    if (!m_socket)
        return;
    // A server that sends its four bytes and closes at once reports RemoteHostClosed: the answer counts.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    complete({false, {}, 0, m_socket->errorString(), failureOf(m_socket->error())});
}

void TimeClient::onTimeout()
{
    if (m_socket)
        complete({false, {}, 0, tr("no answer within %1 ms").arg(m_timeoutMs), Failure::TimedOut});
}

void TimeClient::complete(Result result)
{
    abandon();
    emit finished(result);
}

TimeClient::Result TimeClient::fetch()
{
    Result out;
    QEventLoop loop;
    auto c = connect(this, &TimeClient::finished, &loop, [&](const Result &r) {
        out = r;
        loop.quit();
    });
    request();
    // User input is held back while waiting, and the timer's timeout ends the wait when no other
    // outcome arrives first.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c);
    return out;
}
