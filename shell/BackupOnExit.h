#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QWidget;

// The work the main window does when it closes: removing old backups and backing up the database.
// Backups are consistent snapshots taken through SQLite (never a byte copy of a file that is open), named
// "Sys_" + yyyyMMdd + the hour without a leading zero + mmss + ".dat".
namespace BackupOnExit {

inline const QString kDefaultFolderName = QStringLiteral("Backup");

// `folder` joined with the backup name for `when`: 13 digits before ten o'clock, 14 from ten on.
QString backupFileName(const QString &folder, const QDateTime &when);
// True for names the backups are given ("Sys_" + 13 or 14 digits + ".dat"); only these are ever pruned.
bool isBackupFileName(const QString &fileName);
// Whole days from `fileTime` to the start of `today`, truncated (a file of yesterday afternoon is 0 days old).
int ageInDays(const QDateTime &fileTime, const QDate &today);
// Deletes the backup files of `folder` that are at least `daysText` days old, measured by their
// modification time (a backup is written once, and unlike the creation time the modification time survives
// copying backups between folders). Other files and folders are never touched. A days text that is not a
// whole number deletes nothing. Returns the names deleted.
QStringList deleteOldBackups(const QString &folder, const QString &daysText, const QDate &today);

// True for the hidden partial copy a backup leaves while it is written ("." + a backup name's base +
// "." + six letters or digits + ".dat"; see writeFileReplacing()).
bool isPartialBackupName(const QString &fileName);
// The copy of the database a restore or an initialisation keeps before it changes anything, in `folder`:
// "SalesDB_BeforeRestore_" / "SalesDB_BeforeInit_" + yyyyMMddHHmmss + ".db".
enum class SafetyCopyKind { BeforeRestore, BeforeInitialisation };
QString safetyCopyName(const QString &folder, SafetyCopyKind kind, const QDateTime &when);
// True for the files the program writes into a backup folder: backups, the copies of the database a
// restore and an initialisation keep (safetyCopyName()) and the copy an upgrade keeps
// ("SalesDB_V1_BeforeUpgrade_" + yyyyMMddHHmmss + ".db", likewise SendDB and Report).
bool isBackupFolderFileName(const QString &fileName);
// True for the database files of the program folder (SalesDB.db, SendDB.db).
bool isProgramDatabaseName(const QString &fileName);
// Removes the partial copies of `folder` that their writer left when it was killed (see
// removeStaleWorkingCopies()); copies still being written, here or on another workstation sharing the
// folder, are left alone. Returns the names removed.
QStringList removeStalePartials(const QString &folder);
// The same for every folder the program writes whole database files to: the program folder (a restore
// stages the backup beside SalesDB.db), its "Backup" folder, and `otherFolder` (the backup folder of row
// 1030 or the one a backup goes to) when given; and first every recorded working copy whose writer is
// gone, in any folder and of any name (removeRecordedWorkingCopies()). Run at start, before a backup and
// before a restore.
QStringList removeLeftovers(const QString &programDir, const QString &otherFolder = QString());

// The cached settings rows the close reads.
struct Settings
{
    QString backupOnExit; // 1027: "Y" backs up
    QString deleteOld;    // 1028: "Y" removes old backups
    QString days;         // 1029: age in days
    QString folder;       // 1030: backup folder, blank for the program's "Backup" folder
};

// The program's own backup folder ("Backup" in the program folder).
QString ownFolder(const QString &programDir);
// Makes the program's own backup folder when it is missing, open to its owner only (the backups hold the
// whole database). False with `error` when it cannot be made.
bool makeOwnFolder(const QString &programDir, QString *error = nullptr);

// The folder the exit backup goes to: row 1030 when it names an existing folder, else the program's
// "Backup" folder, created when missing and written back to row 1030. Empty (with `error`) when the folder
// cannot be created. The program's own folder is kept open to its owner only (the backups hold the whole
// database); a folder the firm chose is left as it is, and the backup files themselves are owner-only.
QString resolveFolder(const QString &row1030, const QString &programDir, const QSqlDatabase &db,
                      QString *error = nullptr);

struct Outcome
{
    QStringList deleted; // old backups and stale partial copies
    QString backupFile;  // set when a backup was made
    QString error;       // set when the backup failed
};

// The close's backup steps, in order: prune the program's "Backup" folder when row 1028 is on, then, when
// row 1027 is on, back up `db` with the wait box and tell the user where the file went (or why it failed).
// Pruning and backing up each clear the stale partial copies of the folder they work on.
Outcome run(const Settings &settings, QWidget *owner, const QSqlDatabase &db, const QString &programDir,
            const QDateTime &now);

} // namespace BackupOnExit
