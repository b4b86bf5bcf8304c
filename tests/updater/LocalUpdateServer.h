#pragma once
// An update server on 127.0.0.1 for the update program's tests: files by path, each answered in a chosen way.
#include "platform/os/VersionMarker.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class LocalUpdateServer : public QObject
{
public:
    enum class Mode
    {
        Normal,    // status line, headers, the whole body
        Truncated, // announces the whole body, sends the first half and closes
        Stall,     // accepts and never answers
        StallBody, // sends the headers and half the body, then nothing
        NoLength,  // no Content-Length: the body ends when the connection closes
    };
    static constexpr qint64 kNoLength = -2;
    struct File
    {
        QByteArray body;
        int status = 200;
        Mode mode = Mode::Normal;
        QByteArray extraHeaders; // whole header lines, each ending in \r\n
        qint64 headLength = -1;  // the size a HEAD request announces; -1: the body's size; kNoLength: none
    };

    QHash<QByteArray, File> files; // by path, e.g. "/Version.ini"
    QList<QByteArray> requests;    // "GET /Version.ini", in order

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
    static File ok(const QByteArray &body) { return File{body, 200, Mode::Normal, {}, -1}; }

    // A program file of `size` bytes carrying the version marker, as the built Sale does.
    static QByteArray programBytes(const QString &version, int size, char fill = 'x')
    {
        const QByteArray head = "\x7f" "ELF" + VersionMarker::markerFor(version);
        return head + QByteArray(size - head.size(), fill);
    }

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
            f = File{"not found", 404, Mode::Normal, {}, -1};
        if (f.mode == Mode::Stall)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(f.status) + ' ' + reason(f.status) + "\r\n";
        if (f.mode != Mode::NoLength && !(head && f.headLength == kNoLength)) {
            const qint64 length = head && f.headLength >= 0 ? f.headLength : f.body.size();
            reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        reply += f.extraHeaders;
        reply += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        if (!head) {
            const bool half = f.mode == Mode::Truncated || f.mode == Mode::StallBody;
            reply += half ? f.body.left(f.body.size() / 2) : f.body;
        }
        s->write(reply);
        if (f.mode != Mode::StallBody)
            s->disconnectFromHost();
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
