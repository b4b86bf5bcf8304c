/*
 * Streams the download into a hidden mkostemp file in the program folder, counting and hashing
 * each chunk appended; the order is open, append repeatedly, finish, then keep or destruction. A
 * second read-only descriptor holds a non-blocking exclusive flock until keep or destruction, and
 * the destructor removes the file unless kept.
 */
#include "updater/DownloadFile.h"

#include "shell/UpdateCheck.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DownloadFile::DownloadFile(const QString &programDir) : m_dir(programDir) {}

DownloadFile::~DownloadFile()
{
    m_file.close();
    if (!m_name.isEmpty() && !m_keep)
        QFile::remove(m_name);
    // The lock is released only after removal, so the file is never seen unlocked while it still
    // exists.
    unlock();
}

void DownloadFile::keep()
{
    m_keep = true;
    unlock();
}

void DownloadFile::unlock()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

bool DownloadFile::open(QString *why)
{
    QByteArray pattern =
        QFile::encodeName(m_dir + QLatin1Char('.') + UpdateCheck::kDownloadName + QStringLiteral(".XXXXXX"));
    // mkostemp rewrites the XXXXXX in place, so pattern then holds the real name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_name = QFile::decodeName(pattern);
    // A lock on a descriptor of its own, which stays open when the writing one is closed for the trial
    // start. A file system without locks leaves the download to the clean-up's idle time instead.
    m_lockFd = ::open(pattern.constData(), O_RDONLY | O_CLOEXEC);
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = m_file.errorString();
        return false;
    }
    return true;
}

bool DownloadFile::append(const QByteArray &data, QString *why)
{
    if (m_file.write(data) != data.size()) {
        *why = m_file.errorString();
        return false;
    }
    // Hashed only after a complete write, so the digest matches the bytes on disk.
    m_hash.addData(data);
    m_size += data.size();
    return true;
}

bool DownloadFile::finish(QString *why)
{
    if (!m_file.flush()) {
        *why = m_file.errorString();
        return false;
    }
    if (::fsync(m_file.handle()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_file.close();
    return true;
}
