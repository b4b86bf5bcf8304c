#include "updater/DownloadFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

DownloadFile::DownloadFile(const QString &programDir) : m_dir(programDir) {}

DownloadFile::~DownloadFile()
{
    m_file.close();
    if (!m_name.isEmpty() && !m_keep)
        QFile::remove(m_name);
}

bool DownloadFile::open(QString *why)
{
    QByteArray pattern = QFile::encodeName(m_dir + QStringLiteral(".Sale_Update.XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_name = QFile::decodeName(pattern);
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
