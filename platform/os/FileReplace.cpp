#include "platform/os/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

FileReplaceResult writeFileReplacing(const QString &path, const std::function<bool(const QString &tempName)> &write,
                                     std::optional<QFile::Permissions> permissions)
{
    using Step = FileReplaceResult::Step;
    const QFileInfo target(path);
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                        + QStringLiteral(".XXXXXX") + suffix);
    if (!temp.open())
        return {Step::Create, temp.errorString()};
    const QString tempName = temp.fileName();
    temp.close();
    if (!write(tempName))
        return {Step::Write, {}}; // the temporary file goes with `temp`

    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (permissions)
        perms = *permissions;
    else if (target.exists())
        perms = QFile(path).permissions();
    QFile::setPermissions(tempName, perms);
    // rename() replaces the target in one step; QFile::rename would refuse an existing file.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return {Step::Replace, QString::fromLocal8Bit(std::strerror(errno))};
    temp.setAutoRemove(false);
    return {};
}
