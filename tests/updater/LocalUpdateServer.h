#pragma once
// An update server on 127.0.0.1 for the update program's tests: files by path, each answered in a chosen way.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalUpdateServer : public QObject
{
public:
    enum class Mode {
        Normal,    // status line, headers, the whole body
        Truncated, // announces the whole body, sends the first half and closes
        Stall,     // accepts and never answers
        StallBody, // sends the headers and half the body, then nothing
        NoLength,  // no Content-Length: the body ends when the connection closes
        Endless,   // the body repeated without end (up to kEndlessCap), as fast as the client takes it
        Trickle,   // the headers, then one byte of the body every trickleMs
    };
    static constexpr qint64 kEndlessCap = 512LL * 1024 * 1024;
    static constexpr qint64 kNoLength = -2;
    struct File
    {
        QByteArray body;
        int status = 200;
        Mode mode = Mode::Normal;
        QByteArray extraHeaders; // whole header lines, each ending in \r\n
        qint64 headLength = -1;  // the size a HEAD request announces; -1: the body's size; kNoLength: none
        qint64 getLength = -1;   // the size a GET announces; -1: the body's size; kNoLength: none
    };

    QHash<QByteArray, File> files; // by path, e.g. "/Version.ini"
    QList<QByteArray> requests;    // "GET /Version.ini", in order
    int trickleMs = 100;
    qint64 bodyBytesSent = 0; // of the endless and trickled bodies

    LocalUpdateServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_sockets << s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
    }
    ~LocalUpdateServer() override
    {
        for (const QPointer<QTcpSocket> &s : m_sockets)
            if (s)
                s->abort();
    }

    // A file answered plainly with status 200.
    static File ok(const QByteArray &body) { return File{body, 200, Mode::Normal, {}, -1, -1}; }

    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port()); }
    void close() { m_server.close(); }
    // Requests for one path ("GET /Sale").
    qsizetype count(const QByteArray &request) const { return requests.count(request); }

    // A port on this machine where nothing listens.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort(); // free again once `probe` is gone
    }

private:
    void onData(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buf.left(buf.indexOf("\r\n")).split(' ');
        buf.clear();
        const QByteArray method = words.value(0);
        const QByteArray path = words.value(1);
        requests << method + ' ' + path;
        const bool head = method == "HEAD";

        File f;
        if (files.contains(path))
            f = files.value(path);
        else
            f = File{"not found", 404, Mode::Normal, {}, -1, -1};
        if (f.mode == Mode::Stall)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(f.status) + ' ' + reason(f.status) + "\r\n";
        const qint64 chosen = head ? f.headLength : f.getLength;
        if (f.mode != Mode::NoLength && chosen != kNoLength) {
            const qint64 length = chosen >= 0 ? chosen : f.body.size();
            reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        reply += f.extraHeaders;
        reply += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        if (!head && (f.mode == Mode::Endless || f.mode == Mode::Trickle)) {
            s->write(reply);
            f.mode == Mode::Endless ? sendEndless(s, f.body) : trickle(s, f.body);
            return;
        }
        if (!head) {
            const bool half = f.mode == Mode::Truncated || f.mode == Mode::StallBody;
            reply += half ? f.body.left(f.body.size() / 2) : f.body;
        }
        s->write(reply);
        if (f.mode != Mode::StallBody)
            s->disconnectFromHost();
    }

    // Keeps a little in the socket's queue and adds more as it drains, so the server holds no more
    // than a few chunks whatever the client does.
    void sendEndless(QTcpSocket *s, const QByteArray &pattern)
    {
        const QByteArray chunk = pattern.repeated(qMax<qsizetype>(1, 64 * 1024 / qMax<qsizetype>(1, pattern.size())));
        const auto more = [this, s, chunk] {
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024) {
                if (bodyBytesSent >= kEndlessCap) {
                    s->disconnectFromHost();
                    return;
                }
                s->write(chunk);
                bodyBytesSent += chunk.size();
            }
        };
        connect(s, &QTcpSocket::bytesWritten, s, more);
        more();
    }

    void trickle(QTcpSocket *s, const QByteArray &body)
    {
        auto *timer = new QTimer(s);
        connect(timer, &QTimer::timeout, s, [this, s, timer, body] {
            if (s->state() != QAbstractSocket::ConnectedState || bodyBytesSent >= body.size()) {
                timer->stop();
                return;
            }
            s->write(body.mid(bodyBytesSent, 1));
            ++bodyBytesSent;
        });
        timer->start(trickleMs);
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
