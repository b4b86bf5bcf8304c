/*
 * Builds the update server's address from the settings rows, answers the version query given on
 * the command line, and supplies the network-backed probe and fetcher. The probe makes one
 * blocking TCP connect. The fetcher runs a GET in a local event loop that ends when the reply
 * finishes, when it grows too long, or when a guard timer fires.
 */
#include "shell/UpdateCheck.h"

#include "platform/db/SqlConventions.h"
#include "platform/os/FileReplace.h"
#include "platform/os/VersionMarker.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>

namespace UpdateCheck {

bool isEnabled(const QHash<int, QString> &rows) { return Sql::isFlagOn(rows.value(kRowEnabled)); }

QString baseAddress(const QHash<int, QString> &rows)
{
    const QString server = rows.value(kRowServer);
    const QString port = rows.value(kRowPort);
    QString base = server.trimmed().isEmpty() ? kDefaultServer : server;
    if (port.trimmed().isEmpty())
        base += QStringLiteral(":280/");
    else
        base += QLatin1Char(':') + port + QLatin1Char('/');
    return base;
}

bool answerVersionArgument(int argc, char **argv, FILE *out)
{
    // argc must be exactly 2, the program name plus the one argument, so any extra argument makes
    // this an ordinary start.
    if (argc != 2 || !argv || !argv[1] || std::strcmp(argv[1], kVersionArgument) != 0)
        return false;
    const QByteArray line = VersionMarker::ownVersion().toLatin1() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), out);
    std::fflush(out);
    return true;
}

QStringList removeAbandonedDownloads(const QString &programDir)
{
    return removeStaleWorkingCopies(programDir, [](const QString &target) { return target == kDownloadName; });
}

} // namespace UpdateCheck

bool TcpReachabilityProbe::isReachable(const QUrl &site)
{
    if (!site.isValid() || site.host().isEmpty())
        return false;
    QTcpSocket socket;
    // A port written in the URL wins; otherwise https uses 443 and any other scheme uses 80.
    socket.connectToHost(site.host(), quint16(site.port(site.scheme() == QLatin1String("https") ? 443 : 80)));
    const bool ok = socket.waitForConnected(m_timeoutMs);
    socket.abort();
    return ok;
}

HttpFetcher::Result NetworkHttpFetcher::get(const QUrl &url, int timeoutMs)
{
    Result result;
    if (!url.isValid() || url.scheme().isEmpty()) {
        result.error = QStringLiteral("URL 无效：%1").arg(url.toString());
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // No progress for this long (connecting or reading) ends the request.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    // A version file is a few bytes: a longer answer ends the request instead of filling the memory.
    bool tooLong = false;
    const auto checkLength = [reply, &tooLong] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > UpdateCheck::kMaxVersionFileBytes)
            || reply->bytesAvailable() > UpdateCheck::kMaxVersionFileBytes) {
            tooLong = true;
            reply->abort();
        }
    };
    // Checked when the headers arrive, so an announced Content-Length of 5000 aborts before any
    // body is read. It is also checked on each chunk, for answers without that header. Using the
    // reply as context disconnects both checks when the reply goes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkLength);
    QObject::connect(reply, &QIODevice::readyRead, reply, checkLength);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A guard in case the transfer time-out never fires (a server that trickles bytes forever).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs * 4);
    // If the reply is already finished, its finished signal came before the connect, and the loop
    // would only end when the guard fires.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the error, because the abort leaves an operation-cancelled error whose text
    // would hide the real reason.
    if (tooLong) {
        result.error = QStringLiteral("版本文件超过 %1 字节").arg(UpdateCheck::kMaxVersionFileBytes);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (status < 200 || status >= 300) {
        result.error = QStringLiteral("HTTP %1").arg(status);
    } else {
        result.ok = true;
        result.body = reply->readAll();
    }
    delete reply;
    return result;
}
