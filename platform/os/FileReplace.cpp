#include "platform/os/FileReplace.h"

#include "platform/os/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A working copy younger than this may not have been locked by its writer yet.
constexpr int kMinAgeSeconds = 5;

const QLatin1String kJournal("-journal");

enum class Liveness { Abandoned, InUse, Unknown };

// Whether a process still holds the writer's lock on `path`. When the lock can be taken, the file is
// removed while it is held, so no writer can start on it in between.
Liveness removeIfAbandoned(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Liveness::InUse; // gone already, or not ours to open: leave it
    Liveness result = Liveness::Unknown;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        result = Liveness::Abandoned;
        ::unlink(QFile::encodeName(path).constData());
    } else if (errno == EWOULDBLOCK) {
        result = Liveness::InUse;
    }
    ::close(fd);
    return result;
}
// The ledger of working copies: one absolute path a line, in the user's data folder. A writer records its
// copy as soon as the copy is made and locked, and takes it out once the copy is in place or gone; what a
// killed writer recorded stays, wherever the copy lies and whatever it is named, until a clean-up finds
// its lock free.
const QLatin1String kLedgerName("WorkingCopies.txt");

QString ledgerPath() { return AppPaths::systemDir() + kLedgerName; }

// Runs `edit` on the ledger's lines under an exclusive lock and writes back what it returns; the ledger
// goes when it is empty. Does nothing when the ledger cannot be opened (the folder-wise clean-up remains).
void editLedger(const std::function<QStringList(const QStringList &)> &edit, bool create)
{
    const QByteArray path = QFile::encodeName(ledgerPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return;
    }
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, n);
    }
    QStringList lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            lines << QFile::decodeName(line);
    const QStringList kept = edit(lines);
    if (kept != lines) {
        if (kept.isEmpty()) {
            ::unlink(path.constData()); // still locked: a writer waiting on it opens a fresh one afterwards
        } else {
            QByteArray out;
            for (const QString &line : kept)
                out += QFile::encodeName(line) + '\n';
            if (::ftruncate(fd, 0) == 0)
                (void)!::pwrite(fd, out.constData(), size_t(out.size()), 0);
        }
    }
    ::close(fd);
}

void recordWorkingCopy(const QString &copy)
{
    editLedger([&](QStringList lines) { return lines << copy; }, true);
}

void forgetWorkingCopy(const QString &copy)
{
    editLedger(
        [&](QStringList lines) {
            lines.removeAll(copy);
            return lines;
        },
        false);
}

// A file older than `seconds`, by its last write.
bool idleFor(const QFileInfo &fi, qint64 seconds)
{
    return fi.lastModified().secsTo(QDateTime::currentDateTime()) >= seconds;
}
} // namespace

QString describeFileError(int errorCode, const QString &folder, const QString &detail)
{
    const QString where = QDir::toNativeSeparators(folder);
    QString reason;
    switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
        reason = QStringLiteral("磁盘空间不足，无法写入文件夹“%1”，请清理磁盘或选择其他位置后再试。");
        break;
    case EFBIG:
        reason = QStringLiteral("文件超出了系统允许的大小，无法写入文件夹“%1”。");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("没有写入文件夹“%1”的权限，请检查文件夹的权限。");
        break;
    case EROFS:
        reason = QStringLiteral("文件夹“%1”所在的磁盘是只读的，无法写入。");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("文件夹“%1”不存在。");
        break;
    case EIO:
        reason = QStringLiteral("读写文件夹“%1”中的文件时出错，请检查磁盘或网络连接。");
        break;
    default:
        reason = QStringLiteral("无法写入文件夹“%1”。");
        break;
    }
    const QString text = detail.isEmpty() && errorCode ? QString::fromLocal8Bit(std::strerror(errorCode)) : detail;
    return reason.arg(where) + (text.isEmpty() ? QString() : QStringLiteral("\n详细信息：") + text);
}

QString describeFileError(const FileReplaceResult &result, const QString &path)
{
    return describeFileError(result.code, QFileInfo(path).absolutePath(), result.detail);
}

QFile::Permissions privateFilePermissions(const QString &folder)
{
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &st) == 0
        && ((st.st_mode & S_IWGRP) || (st.st_mode & S_ISGID)))
        perms |= QFile::ReadGroup | QFile::WriteGroup;
    return perms;
}

FileReplaceResult writeFileReplacing(const QString &path, const std::function<bool(const QString &tempName)> &write,
                                     NewFileAccess access)
{
    using Step = FileReplaceResult::Step;
    const QFileInfo target(path);
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    // Taken out of the ledger after the copy is gone or in place (declared before the copy, so it ends after it).
    struct Forget
    {
        QString name;
        ~Forget()
        {
            if (!name.isEmpty())
                forgetWorkingCopy(name);
        }
    } forget;
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                        + QStringLiteral(".XXXXXX") + suffix);
    errno = 0;
    if (!temp.open()) {
        const int code = errno;
        return {Step::Create, code ? QString::fromLocal8Bit(std::strerror(code)) : temp.errorString(), code};
    }
    // Held until the copy is in place (or gone): tells a later clean-up that this copy is being written.
    ::flock(temp.handle(), LOCK_EX | LOCK_NB);
    const QString tempName = QFileInfo(temp.fileName()).absoluteFilePath();
    recordWorkingCopy(tempName);
    forget.name = tempName;
    if (!write(tempName))
        return {Step::Write, {}}; // the temporary file goes with `temp`

    QFile::Permissions perms;
    if (target.exists())
        perms = QFile(path).permissions();
    else if (access == NewFileAccess::Private)
        perms = privateFilePermissions(target.absolutePath());
    else
        perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(tempName, perms);
    // rename() replaces the target in one step; QFile::rename would refuse an existing file.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        const int code = errno;
        return {Step::Replace, QString::fromLocal8Bit(std::strerror(code)), code};
    }
    temp.setAutoRemove(false);
    return {};
}

QString workingCopyTarget(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}(\\.[^./-]+)?(-journal)?$"));
    const QRegularExpressionMatch m = re.match(fileName);
    if (!m.hasMatch())
        return QString();
    return m.captured(1) + m.captured(2);
}

QStringList removeStaleWorkingCopies(const QString &folder, const std::function<bool(const QString &target)> &isOurs,
                                     int idleSeconds)
{
    QStringList removed;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return removed;
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QFileInfoList journals;
    for (const QFileInfo &fi : entries) {
        if (fi.isSymLink())
            continue;
        const QString target = workingCopyTarget(fi.fileName());
        if (target.isEmpty() || !isOurs(target))
            continue;
        if (fi.fileName().endsWith(kJournal)) {
            journals << fi;
            continue;
        }
        const qint64 idle = fi.lastModified().secsTo(now);
        if (idle < kMinAgeSeconds)
            continue;
        const QString path = fi.absoluteFilePath();
        const Liveness state = removeIfAbandoned(path);
        if (state == Liveness::Abandoned || (state == Liveness::Unknown && idle >= idleSeconds && QFile::remove(path)))
            removed << fi.fileName();
    }
    // A journal belongs to the working copy it is named after; without that copy it is of no use.
    for (const QFileInfo &fi : journals) {
        const QString path = fi.absoluteFilePath();
        const QString database = path.left(path.size() - kJournal.size());
        if (!QFileInfo::exists(database) && fi.lastModified().secsTo(now) >= kMinAgeSeconds && QFile::remove(path))
            removed << fi.fileName();
    }
    return removed;
}

QStringList removeRecordedWorkingCopies(int idleSeconds)
{
    QStringList removed;
    if (!QFileInfo::exists(ledgerPath()))
        return removed;
    editLedger(
        [&](const QStringList &lines) {
            QStringList kept;
            for (const QString &path : lines) {
                const QFileInfo fi(path);
                // Only a working copy's name is ever removed, whatever the ledger says.
                if (!fi.isAbsolute() || workingCopyTarget(fi.fileName()).isEmpty() || fi.fileName().endsWith(kJournal))
                    continue;
                const QFileInfo journal(path + kJournal);
                if (fi.exists() && !fi.isSymLink()) {
                    if (!idleFor(fi, kMinAgeSeconds)) {
                        kept << path;
                        continue;
                    }
                    const Liveness state = removeIfAbandoned(path);
                    const bool gone =
                        state == Liveness::Abandoned
                        || (state == Liveness::Unknown && idleFor(fi, idleSeconds) && QFile::remove(path));
                    if (!gone) {
                        kept << path;
                        continue;
                    }
                    removed << path;
                }
                // The journal of a copy that is gone belongs to nothing.
                if (journal.exists() && !journal.isSymLink()) {
                    if (idleFor(journal, kMinAgeSeconds) && QFile::remove(journal.absoluteFilePath()))
                        removed << journal.absoluteFilePath();
                    else
                        kept << path;
                }
            }
            return kept;
        },
        false);
    return removed;
}
