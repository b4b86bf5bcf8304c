#include "shell/ReportDbProvisioning.h"

#include "platform/os/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name and renamed into place: a half-written file never stands as Report.db.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    const QByteArray data = source.readAll();
    if (out.write(data) != data.size() || !out.commit())
        return fail(QStringLiteral("写入“%1”失败：%2").arg(path, out.errorString()));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return Outcome::Written;
}

} // namespace ReportDbProvisioning
