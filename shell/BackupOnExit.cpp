/*
 * Carries out the exit-time backup and the naming and pruning rules behind it. Pure helpers build
 * and recognise the file names the program writes. deleteOldBackups() and the
 * removeStale/removeLeftovers family delete files that only those name tests accept.
 * resolveFolder() picks the backup folder and writes it back to the settings row. run() puts these
 * together in order: prune, resolve the folder, clear leftovers, then snapshot on a worker thread
 * behind a wait box, and finally report the result to the user in a message box.
 */
#include "shell/BackupOnExit.h"

#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/FileReplace.h"
#include "platform/widgets/LiveWork.h"

#include "platform/widgets/MessageService.h"
#include "shell/SettingsRows.h"
#include "shell/WaitWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace BackupOnExit {

namespace {
QString joined(const QString &folder, const QString &name)
{
    // An empty folder gives the bare file name, which is a path relative to the working directory,
    // and a folder that already ends in "/" is not given a second one.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
} // namespace

QString backupFileName(const QString &folder, const QDateTime &when)
{
    // "H" is the hour without a leading zero: hour 9 writes "9" and hour 14 writes "14", which is
    // why isBackupFileName accepts both 13 and 14 digits.
    return joined(folder,
                  QStringLiteral("Sys_") + when.toString(QStringLiteral("yyyyMMddHmmss")) + QStringLiteral(".dat"));
}

bool isBackupFileName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^Sys_\\d{13,14}\\.dat$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

QString safetyCopyName(const QString &folder, SafetyCopyKind kind, const QDateTime &when)
{
    // These names use "HH", so they always have exactly 14 digits, which is what the safety
    // pattern in isBackupFolderFileName expects.
    return joined(folder, (kind == SafetyCopyKind::BeforeRestore ? QStringLiteral("SalesDB_BeforeRestore_")
                                                                 : QStringLiteral("SalesDB_BeforeInit_"))
                              + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".db"));
}

bool isPartialBackupName(const QString &fileName)
{
    // Names ending in "-journal" are turned away before workingCopyTarget is asked, so only the
    // copy itself is matched.
    return !fileName.endsWith(QLatin1String("-journal")) && isBackupFileName(workingCopyTarget(fileName));
}

bool isBackupFolderFileName(const QString &fileName)
{
    static const QRegularExpression safety(QStringLiteral("^SalesDB_Before(Restore|Init)_\\d{14}\\.db$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The copy a database's upgrade keeps (see SchemaUpgrade::snapshotName()).
    static const QRegularExpression upgrade(
        QStringLiteral("^(SalesDB|SendDB|Report)_V\\d+_BeforeUpgrade_\\d{14}\\.db$"),
        QRegularExpression::CaseInsensitiveOption);
    return isBackupFileName(fileName) || safety.match(fileName).hasMatch() || upgrade.match(fileName).hasMatch();
}

bool isProgramDatabaseName(const QString &fileName)
{
    return fileName.compare(Database::kSalesDbFile, Qt::CaseInsensitive) == 0
           || fileName.compare(Database::kSendDbFile, Qt::CaseInsensitive) == 0;
}

QStringList removeStalePartials(const QString &folder)
{
    return removeStaleWorkingCopies(folder, &isBackupFolderFileName);
}

QStringList removeLeftovers(const QString &programDir, const QString &otherFolder)
{
    // Copies a killed writer left wherever it wrote them (a backup under a name and in a folder of the
    // user's choosing), then what lies in the program's own folders from before copies were recorded.
    QStringList removed;
    for (const QString &path : removeRecordedWorkingCopies())
        removed << QFileInfo(path).fileName();
    removed += removeStaleWorkingCopies(programDir, &isProgramDatabaseName);
    removed += removeStalePartials(ownFolder(programDir));
    // canonicalFilePath() resolves links and relative parts, so the same folder under two
    // spellings is not scanned twice. It is empty for a path that does not exist, so two missing
    // folders also compare equal and are skipped.
    if (!otherFolder.trimmed().isEmpty()
        && QFileInfo(otherFolder).canonicalFilePath() != QFileInfo(ownFolder(programDir)).canonicalFilePath())
        removed += removeStalePartials(otherFolder);
    return removed;
}

int ageInDays(const QDateTime &fileTime, const QDate &today)
{
    const QDateTime startOfToday(today, QTime(0, 0));
    // A file stamped 15:00 the day before is 9 hours older than midnight, which gives 0 days. A
    // file stamped less than a day after midnight today gives a small negative number of seconds,
    // which also truncates to 0.
    return int(fileTime.secsTo(startOfToday) / 86400); // truncated toward zero
}

QStringList deleteOldBackups(const QString &folder, const QString &daysText, const QDate &today)
{
    QStringList deleted;
    bool ok = false;
    const int days = daysText.trimmed().toInt(&ok);
    // A negative number is accepted as well, and then every backup qualifies. With 0, even a
    // backup made today is 0 days old and is deleted.
    if (!ok)
        return deleted;
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : entries) {
        // Symbolic links are never followed or removed, even when their name looks like a backup.
        if (fi.isSymLink() || !isBackupFileName(fi.fileName()))
            continue;
        // Only files that were really removed are reported. A removal that fails is passed over in
        // silence.
        if (ageInDays(fi.lastModified(), today) >= days && QFile::remove(fi.absoluteFilePath()))
            deleted << fi.fileName();
    }
    return deleted;
}

QString ownFolder(const QString &programDir) { return joined(programDir, kDefaultFolderName); }

bool makeOwnFolder(const QString &programDir, QString *error)
{
    const QString folder = ownFolder(programDir);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建备份文件夹：") + folder;
        return false;
    }
    // Also a folder made open to all by an earlier version; fails harmlessly when another user owns it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString resolveFolder(const QString &row1030, const QString &programDir, const QSqlDatabase &db, QString *error)
{
    const QString configured = row1030.trimmed();
    // The trimmed text decides only whether the value is blank; the folder test and the returned
    // path use the value exactly as stored.
    if (!configured.isEmpty() && QFileInfo(row1030).isDir())
        return row1030;
    const QString folder = ownFolder(programDir);
    if (!makeOwnFolder(programDir, error))
        return QString();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"));
    // Stored with native separators, so the next start reads the same form the user would type.
    q.addBindValue(QDir::toNativeSeparators(folder));
    q.addBindValue(SettingsRow::kBackupFolder);
    q.exec(); // the backup goes on even when the setting cannot be written back
    return folder;
}

Outcome run(const Settings &settings, QWidget *owner, const QSqlDatabase &db, const QString &programDir,
            const QDateTime &now)
{
    Outcome out;
    // Pruning always works on the program's own "Backup" folder, not on the folder row 1030 names,
    // and it runs even when the exit backup itself is off.
    if (Sql::isFlagOn(settings.deleteOld)) {
        const QString pruned = ownFolder(programDir);
        out.deleted = deleteOldBackups(pruned, settings.days, now.date()) + removeStalePartials(pruned);
    }
    // With the backup off, the pruning result is returned without any message to the user.
    if (!Sql::isFlagOn(settings.backupOnExit))
        return out;

    QString error;
    const QString folder = resolveFolder(settings.folder, programDir, db, &error);
    // An empty folder means resolveFolder failed and has already filled `error`, so control falls
    // through to the failure message below.
    if (!folder.isEmpty()) {
        out.deleted += removeLeftovers(programDir, folder);
        const QString file = backupFileName(folder, now);
        // The wait box is scoped to this block, so it is destroyed before either message box below
        // is shown.
        WaitBox wait(owner, QStringLiteral("备份数据中，请稍后..."));
        // The copy runs through its own connection on a worker, so the wait box stays drawn meanwhile.
        const QString source = Database::fileName(db.connectionName());
        if (LiveWork::runOffUiThread([&] { return Database::snapshotFile(source, file, &error); }))
            out.backupFile = file;
    }
    // Covers both a folder that could not be resolved and a snapshot that failed; in either case
    // `error` holds the reason.
    if (out.backupFile.isEmpty()) {
        out.error = error;
        MessageService::instance().show(owner, MessageService::Icon::Error, QStringLiteral("错误"),
                                        QStringLiteral("备份数据失败，原因：\r") + error, MessageService::Buttons::Ok);
        return out;
    }
    MessageService::instance().show(owner, MessageService::Icon::Information, QStringLiteral("提示"),
                                    QStringLiteral("备份数据成功！备份文件路径为：\r\n\r\n")
                                        + QDir::toNativeSeparators(out.backupFile),
                                    MessageService::Buttons::Ok);
    return out;
}

} // namespace BackupOnExit
