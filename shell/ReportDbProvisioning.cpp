#include "shell/ReportDbProvisioning.h"

#include "platform/os/AppPaths.h"
#include "platform/os/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

// The resource lives in a static library: make sure it is registered before it is read.
static void initResources() { Q_INIT_RESOURCE(salecore_resources); }

namespace ReportDbProvisioning {

Outcome ensure(QString *error, const QString &pathIn, const QString &resource)
{
    const QString path = pathIn.isEmpty() ? AppPaths::systemFile(QStringLiteral("Report.db")) : pathIn;
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return Outcome::Failed;
    };

    const QFileInfo info(path);
    if (info.isSymLink()) {
        // A link is removed as a link: following it could empty a folder elsewhere.
        if (!info.exists() || info.isDir()) {
            if (!QFile::remove(path))
                return fail(QStringLiteral("无法删除“%1”").arg(path));
        } else {
            return Outcome::Kept;
        }
    } else if (info.isDir()) {
        if (!QDir(path).removeRecursively())
            return fail(QStringLiteral("无法删除目录“%1”").arg(path));
    } else if (info.exists()) {
        return Outcome::Kept;
    }

    initResources();
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取“%1”").arg(resource));
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // Copies a killed earlier run left behind.
    const QString name = QFileInfo(path).fileName();
    removeStaleWorkingCopies(folder, [&name](const QString &target) { return target == name; });
    // Written under a temporary name and renamed into place: a half-written file never stands as
    // Report.db. The layouts are the firm's own: readable by its owner (and the folder's group) only.
    const QByteArray data = source.readAll();
    QString writeError;
    const FileReplaceResult done = writeFileReplacing(
        path,
        [&](const QString &tempName) {
            QFile out(tempName);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size()
                || !out.flush()) {
                writeError = describeFileError(errno, folder);
                return false;
            }
            return true;
        },
        NewFileAccess::Private);
    if (!done)
        return fail(QStringLiteral("写入“%1”失败：").arg(path)
                    + (done.step == FileReplaceResult::Step::Write ? writeError : describeFileError(done, path)));
    return Outcome::Written;
}

} // namespace ReportDbProvisioning
