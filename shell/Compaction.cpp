#include "shell/Compaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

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

    const QString name = QStringLiteral("compaction-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // mode=rw: a file that vanished meanwhile is an error, never a new empty database.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            message = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("VACUUM"));
            if (!ok)
                message = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        return fail(message);
    return true;
}

} // namespace Compaction
