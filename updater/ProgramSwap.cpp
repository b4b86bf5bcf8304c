#include "updater/ProgramSwap.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A rename is on the disk only once its folder is.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

namespace ProgramSwap {

bool keepAside(const QString &program, const QString &side, QString *why)
{
    const QByteArray from = QFile::encodeName(program);
    const QByteArray to = QFile::encodeName(side);
    if (!QFileInfo(program).isFile()) {
        *why = QStringLiteral("%1 不是程序文件").arg(program);
        return false;
    }
    ::unlink(to.constData()); // a side copy of an earlier, interrupted run
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    // A file system without second names: a copy (with the program's permissions) serves as well.
    QFile original(program);
    if (original.copy(side))
        return true;
    *why = QStringLiteral("无法保留原程序：%1").arg(original.errorString());
    QFile::remove(side);
    return false;
}

bool moveOver(const QString &source, const QString &target, QString *why)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        *why = systemReason();
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace ProgramSwap
