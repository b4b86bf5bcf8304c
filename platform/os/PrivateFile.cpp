#include "platform/os/PrivateFile.h"

#include "platform/os/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
mode_t modeOf(QFile::Permissions perms)
{
    mode_t mode = 0;
    if (perms & QFile::ReadOwner)
        mode |= S_IRUSR;
    if (perms & QFile::WriteOwner)
        mode |= S_IWUSR;
    if (perms & QFile::ReadGroup)
        mode |= S_IRGRP;
    if (perms & QFile::WriteGroup)
        mode |= S_IWGRP;
    return mode;
}
} // namespace

NewPrivateFile::NewPrivateFile(const QString &path) : m_path(path)
{
    const QFileInfo target(path);
    if (path.isEmpty() || target.exists() || target.isSymLink())
        return;
    const mode_t mode = modeOf(privateFilePermissions(target.absolutePath()));
    // O_EXCL: a file that appeared in the meantime is not ours to remove later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return;         // the writer meets the same cause and reports it
    ::fchmod(fd, mode); // exactly these, whatever the umask took away
    ::close(fd);
    m_made = true;
}

NewPrivateFile::~NewPrivateFile()
{
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
}
