#include "shell/Compaction.h"

#include "platform/db/Maintenance.h"

#include <QFile>
#include <QFileInfo>

namespace Compaction {

bool compactFile(const QString &fileName, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // A copy left by an older kind of compaction is of no use any more.
    const QString stale = fileName + QStringLiteral(".tmp");
    if (QFileInfo(stale).isFile())
        QFile::remove(stale);

    if (!QFileInfo(fileName).isFile())
        return fail(QStringLiteral("文件“%1”不存在").arg(fileName));

    return Database::compactFile(fileName, error);
}

} // namespace Compaction
