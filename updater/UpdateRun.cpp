#include "updater/UpdateRun.h"

#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "shell/UpdateCheck.h"
#include "updater/DownloadFile.h"
#include "updater/ProgramCheck.h"
#include "updater/ProgramSwap.h"
#include "updater/ReleaseSignature.h"
#include "updater/UpdateFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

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
const QString kNoSize = QStringLiteral("服务器未告知升级文件大小，更新中止！");
const QString kTooLarge = QStringLiteral("升级文件超过 %1，更新中止！");
const QString kTooSlow = QStringLiteral("下载速度低于 %1/秒，更新中止！");
const QString kNoKey = QStringLiteral("无法验证升级文件的发布者，更新中止！");
const QString kUnsigned = QStringLiteral("升级文件没有发布者签名，更新中止！");
const QString kBadSignature = QStringLiteral("升级文件的签名无效，更新中止！");
const QString kNotAProgram = QStringLiteral("下载的文件不是本机可运行的程序，更新中止！");
const QString kNoStart = QStringLiteral("下载的程序无法启动，更新中止！");
const QString kDownloaded = QStringLiteral("文件下载完毕，正在替换主程序...");
const QString kReplaceFailed = QStringLiteral("替换主程序失败，更新中止！");
const QString kInstalled = QStringLiteral("主程序升级成功，正在启动...");
const QString kStartFailedRestored = QStringLiteral("启动新程序失败，已恢复原程序！");
const QString kStartFailed = QStringLiteral("启动主程序失败，请手动启动！");

// The download is read in pieces of this size, so a fast server never piles up memory.
constexpr qint64 kChunk = 64 * 1024;

int httpStatus(QNetworkReply *reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

QString replyReason(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return QStringLiteral("HTTP %1").arg(httpStatus(reply));
}

QString seconds(int ms) { return UpdateFormat::number(ms / 1000.0); }
} // namespace

UpdateRun::UpdateRun(UpdateSettings settings, QString programDir, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_programDir(std::move(programDir))
{
    m_probeTimer.setSingleShot(true);
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, [this] {
        refuse(Outcome::ServerFailed, kServerFailed,
               QStringLiteral("%1 秒内未完成").arg(seconds(m_settings.smallFileLimitMs)));
    });
    connect(&m_rateTimer, &QTimer::timeout, this, &UpdateRun::checkRate);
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
    // A download of an earlier run that was killed is as large as the program: it goes first.
    UpdateCheck::removeAbandonedDownloads(m_programDir);
    emit stepAdded(kCheckingNetwork, Icon::Busy);
    if (m_settings.probeSites.isEmpty())
        onInternetReachable();
    else
        probe(0);
}

bool UpdateRun::isDownloading() const { return m_downloading && m_outcome == Outcome::Running; }

qint64 UpdateRun::sizeLimit() const
{
    const QFileInfo installed(m_programDir + kProgram);
    const qint64 own = installed.isFile() ? installed.size() : 0;
    return qMax(m_settings.sizeLimitFloor, own * m_settings.sizeLimitFactor);
}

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
    expect(sendSmall("GET", QUrl(UpdateCheck::versionFileUrl(m_settings.baseUrl)), UpdateCheck::kMaxVersionFileBytes),
           &UpdateRun::onVersion);
}

void UpdateRun::onVersion(QNetworkReply *reply)
{
    if (!succeeded(reply))
        return serverFailed(reply);
    // The same test as the main program's start-up check, so the two never disagree about "newer".
    const QString installed = VersionMarker::getFileVersion(m_programDir + kProgram);
    if (UpdateCheck::sameVersion(QString::fromUtf8(reply->readAll()), installed))
        return finish(Outcome::Latest);
    expect(sendSmall("HEAD", serverFile(kProgram), 0), &UpdateRun::onSize);
}

void UpdateRun::onSize(QNetworkReply *reply)
{
    if (!succeeded(reply))
        return serverFailed(reply);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    emit stepAdded(kServerOk, Icon::Done);
    emit stepAdded(kSizePrefix + UpdateFormat::sizeText(m_announced), Icon::Done);
    const qint64 limit = sizeLimit();
    if (m_announced > limit)
        return fail(Outcome::SizeRefused, kTooLarge.arg(UpdateFormat::sizeText(limit)),
                    QStringLiteral("服务器告知 %1 字节").arg(m_announced));
    // Nothing is downloaded that could not be checked: first the key, then the signature itself.
    QString why;
    if (!ReleaseSignature::checkKey(m_settings.publisherKey, &why))
        return fail(Outcome::NoKey, kNoKey, why);
    expect(sendSmall("GET", serverFile(ReleaseSignature::kSignatureFile), kMaxSignatureFileBytes),
           &UpdateRun::onSignature);
}

void UpdateRun::onSignature(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::ContentNotFoundError && httpStatus(reply) == 404)
        return fail(Outcome::Unsigned, kUnsigned,
                    QStringLiteral("服务器上没有 %1 的签名文件 %2（HTTP 404）")
                        .arg(kProgram, ReleaseSignature::kSignatureFile));
    if (!succeeded(reply))
        return serverFailed(reply);
    m_signature = reply->readAll();
    QString why;
    if (!ReleaseSignature::checkForm(m_signature, &why))
        return fail(Outcome::BadSignature, kBadSignature, why);
    beginDownload();
}

void UpdateRun::beginDownload()
{
    emit stepAdded(kDownloading, Icon::Busy);
    m_file = std::make_unique<DownloadFile>(m_programDir);
    QString why;
    if (!m_file->open(&why))
        return fail(Outcome::ReplaceFailed, kReplaceFailed,
                    QStringLiteral("无法在 %1 写入：%2").arg(QFileInfo(m_programDir).absoluteFilePath(), why));
    m_lengthAccepted = false;
    m_transferLength = -1;
    m_receivedAtPeriod = 0;
    m_downloadEnded = false;
    m_downloading = true;
    QNetworkReply *reply = send("GET", serverFile(kProgram));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == m_reply && !m_lengthAccepted)
            acceptLength(reply);
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        if (reply == m_reply)
            readDownload(reply);
    });
    expect(reply, &UpdateRun::onDownloadFinished);
    m_rateTimer.start(m_settings.rateWindowMs);
}

// The download's own headers decide whether its body is taken at all. False when it was refused (or is
// an error answer, whose body is not wanted either).
bool UpdateRun::acceptLength(QNetworkReply *reply)
{
    if (m_refusal)
        return false;
    const int status = httpStatus(reply);
    if (status < 200 || status >= 300) {
        refuse(Outcome::DownloadFailed, kDownloadFailed, QStringLiteral("HTTP %1").arg(status));
        return false;
    }
    const QVariant header = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 limit = sizeLimit();
    if (!header.isValid()) {
        refuse(Outcome::SizeRefused, kNoSize, QStringLiteral("下载的回答没有 Content-Length"));
        return false;
    }
    const qint64 length = header.toLongLong();
    if (length > limit) {
        refuse(Outcome::SizeRefused, kTooLarge.arg(UpdateFormat::sizeText(limit)),
               QStringLiteral("服务器告知 %1 字节").arg(length));
        return false;
    }
    if (length <= 0 || (m_announced >= 0 && length != m_announced)) {
        refuse(Outcome::Incomplete, kIncomplete,
               QStringLiteral("下载告知 %1 字节，应为 %2 字节").arg(length).arg(m_announced));
        return false;
    }
    m_transferLength = length;
    m_announced = length;
    m_lengthAccepted = true;
    emit downloadBegun(length);
    return true;
}

void UpdateRun::readDownload(QNetworkReply *reply)
{
    if (m_refusal || !m_file || m_outcome != Outcome::Running)
        return;
    if (!m_lengthAccepted && !acceptLength(reply))
        return;
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunk);
        if (chunk.isEmpty())
            break;
        // More than announced can never become right: stop at once.
        if (m_file->size() + chunk.size() > m_transferLength)
            return refuse(Outcome::Incomplete, kIncomplete,
                          QStringLiteral("收到的数据多于 %1 字节").arg(m_transferLength));
        QString why;
        if (!m_file->append(chunk, &why))
            return refuse(Outcome::DownloadFailed, kDownloadFailed, QStringLiteral("写入下载文件失败：") + why);
    }
    emit downloadProgress(m_file->size());
}

void UpdateRun::checkRate()
{
    if (!m_file || !m_downloading || m_downloadEnded)
        return;
    const qint64 wanted = qint64(m_settings.minRateBytesPerSec) * m_settings.rateWindowMs / 1000;
    const qint64 got = m_file->size() - m_receivedAtPeriod;
    m_receivedAtPeriod = m_file->size();
    if (got < wanted)
        refuse(Outcome::TooSlow, kTooSlow.arg(UpdateFormat::sizeText(m_settings.minRateBytesPerSec)),
               QStringLiteral("%1 秒内只收到 %2 字节").arg(seconds(m_settings.rateWindowMs)).arg(got));
}

void UpdateRun::onDownloadFinished(QNetworkReply *reply)
{
    m_rateTimer.stop();
    // What is still buffered belongs to the file (a refusal here ends the run at once: no request is left).
    if (succeeded(reply) || reply->error() == QNetworkReply::RemoteHostClosedError) {
        readDownload(reply);
        if (m_outcome != Outcome::Running)
            return;
    }
    m_transferOk = succeeded(reply);
    m_cut = reply->error() == QNetworkReply::RemoteHostClosedError;
    if (!m_transferOk)
        m_detail = replyReason(reply);
    m_downloadEnded = true;
    if (!m_held)
        checkAndInstall();
}

void UpdateRun::checkAndInstall()
{
    m_downloading = false;
    m_downloadEnded = false;
    // A connection closed early is judged by what arrived: the client does not always report a cut
    // transfer as an error, so a short file must be caught by its size in any case.
    if (!m_transferOk && !m_cut)
        return fail(Outcome::DownloadFailed, kDownloadFailed, m_detail);
    if (!m_lengthAccepted || m_file->size() != m_transferLength)
        return fail(Outcome::Incomplete, kIncomplete,
                    QStringLiteral("收到 %1 字节，应为 %2 字节").arg(m_file->size()).arg(m_transferLength));
    if (!m_transferOk)
        return fail(Outcome::DownloadFailed, kDownloadFailed, m_detail);
    QString why;
    if (!m_file->finish(&why))
        return fail(Outcome::DownloadFailed, kDownloadFailed, QStringLiteral("写入下载文件失败：") + why);
    // Before anything of the file is run: only the maker's program goes on to the trial start.
    if (!ReleaseSignature::verify(m_file->sha512(), m_signature, m_settings.publisherKey, kProgram, &why))
        return fail(Outcome::BadSignature, kBadSignature, why);
    if (!ProgramCheck::runsHere(m_file->fileName(), &why))
        return fail(Outcome::NotAProgram, kNotAProgram, why);

    // The new file takes the old program's permissions; a program that was not there yet must still run.
    const QString target = m_programDir + kProgram;
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (QFileInfo(target).isFile())
        perms = QFile::permissions(target) | QFile::ExeOwner;
    QFile::setPermissions(m_file->fileName(), perms);

    // It must start before it takes the old program's place: tried from the program folder, where it will run.
    m_trial = std::make_unique<ProgramTrial>(m_file->fileName(), m_programDir, m_settings.trialTimeoutMs);
    connect(m_trial.get(), &ProgramTrial::finished, this, &UpdateRun::onTrialFinished, Qt::QueuedConnection);
    m_trial->start();
}

void UpdateRun::onTrialFinished(bool ok, const QString &text)
{
    m_trial.reset();
    if (m_outcome != Outcome::Running)
        return;
    if (!ok)
        return fail(Outcome::NoStart, kNoStart, text);
    emit stepAdded(kDownloaded, Icon::Done);
    install();
}

void UpdateRun::install()
{
    const QString target = m_programDir + kProgram;
    const QString side = ProgramSwap::sideName(target);
    const bool existed = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    QString why;
    if (existed && !ProgramSwap::keepAside(target, side, &why))
        return fail(Outcome::ReplaceFailed, kReplaceFailed, why);
    if (!ProgramSwap::moveOver(m_file->fileName(), target, &why)) {
        if (existed)
            QFile::remove(side);
        return fail(Outcome::ReplaceFailed, kReplaceFailed, why);
    }
    m_file->keep();
    m_file.reset();
    emit stepAdded(kInstalled, Icon::Done);
    if (!Launcher::instance().startDetached(target, {}, m_programDir)) {
        if (existed && ProgramSwap::moveOver(side, target, &why))
            return fail(Outcome::StartFailed, kStartFailedRestored);
        return fail(Outcome::StartFailed, kStartFailed, why);
    }
    if (existed)
        QFile::remove(side);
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
    finish(Outcome::Cancelled);
}

// --- requests ---------------------------------------------------------------------

QUrl UpdateRun::serverFile(const QString &name) const { return QUrl(m_settings.baseUrl + name); }

QNetworkReply *UpdateRun::send(const QByteArray &verb, const QUrl &url)
{
    m_refusal.reset();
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

// A request for a small file: refused once its body would pass `maxBytes`, and once it has taken longer
// than the small-file limit in all.
QNetworkReply *UpdateRun::sendSmall(const QByteArray &verb, const QUrl &url, qint64 maxBytes)
{
    QNetworkReply *reply = send(verb, url);
    const QString name = url.fileName();
    const auto check = [this, reply, maxBytes, name] {
        if (reply != m_reply || m_refusal)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool head = reply->operation() == QNetworkAccessManager::HeadOperation;
        if ((!head && announced.isValid() && announced.toLongLong() > maxBytes) || reply->bytesAvailable() > maxBytes)
            refuse(Outcome::ServerFailed, kServerFailed, QStringLiteral("%1 超过 %2 字节").arg(name).arg(maxBytes));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, check);
    connect(reply, &QIODevice::readyRead, this, check);
    m_requestTimer.start(m_settings.smallFileLimitMs);
    return reply;
}

void UpdateRun::expect(QNetworkReply *reply, void (UpdateRun::*handler)(QNetworkReply *))
{
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        m_requestTimer.stop();
        m_rateTimer.stop();
        reply->deleteLater();
        if (m_refusal)
            return fail(m_refusal->outcome, m_refusal->line, m_refusal->detail);
        (this->*handler)(reply);
    });
}

// Stops the request under way for a reason of the run's own; its end then reports that reason.
void UpdateRun::refuse(Outcome outcome, const QString &line, const QString &detail)
{
    if (m_refusal || m_outcome != Outcome::Running)
        return;
    m_refusal = Refusal{outcome, line, detail};
    if (m_reply)
        m_reply->abort();
    else
        fail(outcome, line, detail);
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
    if (m_outcome != Outcome::Running)
        return;
    m_detail = detail;
    dropDownload();
    emit stepAdded(line, Icon::Failed);
    finish(outcome);
}

void UpdateRun::finish(Outcome outcome)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_downloading = false;
    m_requestTimer.stop();
    m_rateTimer.stop();
    dropDownload();
    emit finished(outcome);
}

// The downloaded file goes with its object; a trial still running is ended first.
void UpdateRun::dropDownload()
{
    if (m_trial) {
        m_trial->cancel();
        m_trial.release()->deleteLater();
    }
    m_file.reset();
}
