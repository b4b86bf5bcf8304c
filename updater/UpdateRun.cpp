#include "updater/UpdateRun.h"

#include "platform/os/FileReplace.h"
#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "shell/UpdateCheck.h"
#include "updater/UpdateFormat.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <unistd.h>

namespace {
const QString kCheckingNetwork = QStringLiteral("正在检测网络，请稍后...");
const QString kNoInternet = QStringLiteral("因特网连接失败，更新被中止！");
const QString kInternetOk = QStringLiteral("因特网连接连接成功...");
const QString kConnecting = QStringLiteral("正在连接升级服务器...");
const QString kServerOk = QStringLiteral("升级服务器连接成功...");
const QString kSizePrefix = QStringLiteral("获取升级文件大小，");
const QString kServerFailed = QStringLiteral("升级服务器连接失败，更新中止！");
const QString kDownloading = QStringLiteral("正在下载文件，请稍后...");
const QString kDownloadFailed = QStringLiteral("文件下载失败，更新中止！");
const QString kIncomplete = QStringLiteral("下载的文件大小不符，更新中止！");
const QString kChecksumWrong = QStringLiteral("下载的文件校验失败，更新中止！");
const QString kDownloaded = QStringLiteral("文件下载完毕，正在替换主程序...");
const QString kReplaceFailed = QStringLiteral("替换主程序失败，更新中止！");
const QString kInstalled = QStringLiteral("主程序升级成功，正在启动...");
const QString kStartFailed = QStringLiteral("启动主程序失败，请手动启动！");

int httpStatus(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString replyReason(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return QStringLiteral("HTTP %1").arg(httpStatus(reply));
}

// Writes all of `data` to `fileName` and makes sure it reached the disk before the file is moved into place.
bool writeAll(const QString &fileName, const QByteArray &data)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (f.write(data) != data.size() || !f.flush())
        return false;
    if (::fsync(f.handle()) != 0)
        return false;
    f.close();
    return f.error() == QFileDevice::NoError;
}
} // namespace

UpdateRun::UpdateRun(UpdateSettings settings, QString programDir, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_programDir(std::move(programDir))
{
    m_probeTimer.setSingleShot(true);
}

UpdateRun::~UpdateRun()
{
    // Replies and the probe are children of the manager and of this object; stop them before they go so
    // that none of their signals reaches a half-destroyed run.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_probe)
        m_probe->disconnect(this);
}

void UpdateRun::start()
{
    emit stepAdded(kCheckingNetwork, Icon::Busy);
    if (m_settings.probeSites.isEmpty())
        onInternetReachable();
    else
        probe(0);
}

bool UpdateRun::isDownloading() const { return m_downloading && m_outcome == Outcome::Running; }

// --- the steps ------------------------------------------------------------------

void UpdateRun::probe(int index)
{
    if (index >= m_settings.probeSites.size()) {
        fail(Outcome::NoInternet, kNoInternet);
        return;
    }
    const QUrl site = m_settings.probeSites.at(index);
    // The previous socket may be the one whose signal brought us here: let it go later.
    if (m_probe)
        m_probe->deleteLater();
    m_probe = new QTcpSocket(this);
    m_probeTimer.disconnect();
    const auto next = [this, index] {
        if (m_outcome != Outcome::Running)
            return; // cancelled meanwhile
        m_probeTimer.stop();
        m_probe->disconnect(this);
        m_probe->abort();
        probe(index + 1);
    };
    connect(m_probe, &QTcpSocket::connected, this, [this] {
        if (m_outcome != Outcome::Running)
            return;
        m_probeTimer.stop();
        m_probe->disconnect(this);
        m_probe->abort();
        onInternetReachable();
    });
    connect(m_probe, &QTcpSocket::errorOccurred, this, next);
    connect(&m_probeTimer, &QTimer::timeout, this, next);
    m_probeTimer.start(m_settings.probeTimeoutMs);
    const int port = site.port(site.scheme() == QLatin1String("https") ? 443 : 80);
    if (site.host().isEmpty())
        QTimer::singleShot(0, this, next);
    else
        m_probe->connectToHost(site.host(), quint16(port));
}

void UpdateRun::onInternetReachable()
{
    emit stepAdded(kInternetOk, Icon::Done);
    emit stepAdded(kConnecting, Icon::Busy);
    expect(send("GET", QUrl(UpdateCheck::versionFileUrl(m_settings.baseUrl))), &UpdateRun::onVersion);
}

void UpdateRun::onVersion(QNetworkReply *reply)
{
    if (!succeeded(reply))
        return serverFailed(reply);
    // The same test as the main program's start-up check, so the two never disagree about "newer".
    const QString installed = VersionMarker::getFileVersion(m_programDir + kProgram);
    if (UpdateCheck::sameVersion(QString::fromUtf8(reply->readAll()), installed))
        return finish(Outcome::Latest);
    expect(send("HEAD", serverFile(kProgram)), &UpdateRun::onSize);
}

void UpdateRun::onSize(QNetworkReply *reply)
{
    if (!succeeded(reply))
        return serverFailed(reply);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    emit stepAdded(kServerOk, Icon::Done);
    emit stepAdded(kSizePrefix + UpdateFormat::sizeText(m_announced), Icon::Done);
    expect(send("GET", serverFile(kChecksumFile)), &UpdateRun::onChecksum);
}

void UpdateRun::onChecksum(QNetworkReply *reply)
{
    // A server without a checksum file answers 404; any other failure leaves open whether it has one,
    // and a download that might not be checkable is not made.
    if (reply->error() == QNetworkReply::ContentNotFoundError && httpStatus(reply) == 404) {
        m_expectedSha256.reset();
    } else if (!succeeded(reply)) {
        return serverFailed(reply);
    } else {
        m_expectedSha256 = UpdateFormat::parseSha256(reply->readAll());
        if (!m_expectedSha256)
            return fail(Outcome::ChecksumMismatch, kChecksumWrong,
                        QStringLiteral("%1 不是有效的校验文件").arg(kChecksumFile));
    }
    beginDownload();
}

void UpdateRun::beginDownload()
{
    emit stepAdded(kDownloading, Icon::Busy);
    m_data.clear();
    m_oversized = false;
    m_transferLength = -1;
    m_downloadEnded = false;
    m_downloading = true;
    QNetworkReply *reply = send("GET", serverFile(kProgram));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply != m_reply)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        m_transferLength = length.isValid() ? length.toLongLong() : -1;
        emit downloadBegun(m_announced >= 0 ? m_announced : m_transferLength);
    });
    connect(reply, &QIODevice::readyRead, this, &UpdateRun::onDownloadData);
    expect(reply, &UpdateRun::onDownloadFinished);
}

void UpdateRun::onDownloadData()
{
    if (!m_reply || m_oversized)
        return;
    m_data += m_reply->readAll();
    emit downloadProgress(m_data.size());
    // More than announced can never become right: stop at once instead of filling the memory.
    if (m_announced >= 0 && m_data.size() > m_announced) {
        m_oversized = true;
        m_reply->abort();
    }
}

void UpdateRun::onDownloadFinished(QNetworkReply *reply)
{
    if (!m_oversized && reply->isOpen())
        m_data += reply->readAll();
    m_transferOk = !m_oversized && succeeded(reply);
    m_cut = reply->error() == QNetworkReply::RemoteHostClosedError;
    if (!m_transferOk)
        m_detail = m_oversized ? QStringLiteral("收到的数据多于 %1 字节").arg(m_announced) : replyReason(reply);
    m_downloadEnded = true;
    if (!m_held)
        checkAndInstall();
}

void UpdateRun::checkAndInstall()
{
    m_downloading = false;
    m_downloadEnded = false;
    if (m_oversized)
        return fail(Outcome::Incomplete, kIncomplete, m_detail);
    // A connection closed early is judged by what arrived: the client does not always report a cut
    // transfer as an error, so a short file must be caught by its size in any case.
    if (!m_transferOk && !m_cut)
        return fail(Outcome::DownloadFailed, kDownloadFailed, m_detail);
    for (const qint64 expected : {m_announced, m_transferLength}) {
        if (m_data.isEmpty() || (expected >= 0 && m_data.size() != expected))
            return fail(Outcome::Incomplete, kIncomplete,
                        QStringLiteral("收到 %1 字节，应为 %2 字节").arg(m_data.size()).arg(expected));
    }
    if (!m_transferOk)
        return fail(Outcome::DownloadFailed, kDownloadFailed, m_detail);
    if (m_expectedSha256) {
        const QByteArray actual = QCryptographicHash::hash(m_data, QCryptographicHash::Sha256).toHex();
        if (actual != *m_expectedSha256)
            return fail(Outcome::ChecksumMismatch, kChecksumWrong);
    }
    emit stepAdded(kDownloaded, Icon::Done);
    install();
}

void UpdateRun::install()
{
    const QString target = m_programDir + kProgram;
    const bool existed = QFileInfo::exists(target);
    const QByteArray data = std::exchange(m_data, QByteArray());
    const FileReplaceResult r =
        writeFileReplacing(target, [&data](const QString &tempName) { return writeAll(tempName, data); });
    if (!r) {
        QString detail = r.detail;
        if (detail.isEmpty())
            detail = QStringLiteral("无法写入 %1").arg(QFileInfo(target).absolutePath());
        return fail(Outcome::ReplaceFailed, kReplaceFailed, detail);
    }
    // The new file takes the old program's permissions; a program that was not there yet must still run.
    if (!existed)
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeGroup
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
    emit stepAdded(kInstalled, Icon::Done);
    if (!Launcher::instance().startDetached(target, {}, m_programDir))
        return fail(Outcome::StartFailed, kStartFailed);
    finish(Outcome::Installed);
}

// --- holding and cancelling -------------------------------------------------------

void UpdateRun::hold() { m_held = true; }

void UpdateRun::release()
{
    m_held = false;
    if (m_downloadEnded && m_outcome == Outcome::Running)
        checkAndInstall();
}

void UpdateRun::cancel()
{
    if (m_outcome != Outcome::Running)
        return;
    m_probeTimer.stop();
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
    }
    if (m_reply) {
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_data.clear();
    m_downloading = false;
    finish(Outcome::Cancelled);
}

// --- requests ---------------------------------------------------------------------

QUrl UpdateRun::serverFile(const QString &name) const { return QUrl(m_settings.baseUrl + name); }

QNetworkReply *UpdateRun::send(const QByteArray &verb, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Byte counts must be the file's own: no compressed transfer.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(m_settings.httpTimeoutMs);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        // Refused without a request: the server address is not an HTTP address. An invalid request gets
        // a reply that fails with ProtocolUnknownError, so every path fails the same way.
        request.setUrl(QUrl(QStringLiteral("invalid-scheme:") + url.toString()));
    // HEAD goes through its own call: only then does the client know that no body follows.
    m_reply = verb == "HEAD" ? m_net.head(request) : m_net.get(request);
    return m_reply;
}

void UpdateRun::expect(QNetworkReply *reply, void (UpdateRun::*handler)(QNetworkReply *))
{
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        reply->deleteLater();
        (this->*handler)(reply);
    });
}

bool UpdateRun::succeeded(QNetworkReply *reply)
{
    const int status = httpStatus(reply);
    // Redirects are answers of their own here (3xx): never followed, never a success.
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

// --- ending -------------------------------------------------------------------------

void UpdateRun::serverFailed(QNetworkReply *reply) { fail(Outcome::ServerFailed, kServerFailed, replyReason(reply)); }

void UpdateRun::fail(Outcome outcome, const QString &line, const QString &detail)
{
    m_detail = detail;
    m_data.clear();
    emit stepAdded(line, Icon::Failed);
    finish(outcome);
}

void UpdateRun::finish(Outcome outcome)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_downloading = false;
    emit finished(outcome);
}
