#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Whole-database work of the system menu: backing up SalesDB, restoring it from a backup, and emptying
// its delivery notes (and optionally the base data and the log).
namespace DataMaintenance {

// program folder + "Backup/Sys_" + yyyyMMdd + hour without leading zero + mmss + ".dat".
QString suggestedBackupFile(const QString &programDir, const QDateTime &now);
QString backupFolder(const QString &programDir);

// A consistent snapshot of `db` written to `target` (the same snapshot the exit backup takes, never a
// byte copy of the open file). The program's own backup folder is created when missing; any other
// folder must exist.
bool backup(const QSqlDatabase &db, const QString &target, const QString &programDir, QString *error);

enum class FileCheck { Ok, Missing, NotDatabase, Damaged, CopiedInUse, Foreign, Incomplete, Unreadable };
// Whether `file` is a sound SalesDB this program can work with: a complete SQLite file (as its header
// tells) that passes "PRAGMA integrity_check" and the check the program starts by (SalesDbCheck: every
// delivered table, a version no newer than the program's) and holds no schema object the delivered
// database lacks (no trigger, view or table of its own). A journal beside the file is rolled back first,
// as the program would on opening it. `detail` says why not, naming `shownFile` (default: `file`) where
// the reason comes from the database check.
FileCheck checkDatabaseFile(const QString &file, QString *detail = nullptr, const QString &shownFile = QString());
// What the file's first bytes and size say (see DatabaseFileHeader), without opening it as a database:
// Ok, Missing, Unreadable, NotDatabase, Incomplete or Damaged (also a file much longer than its header
// says), with the cause in `detail`. A journal beside the file leaves a size that does not fit to the
// database check.
FileCheck checkFileHeader(const QString &file, QString *detail = nullptr);
// Empty when the disks have room for a restore of `backupFile`: its copy beside the database and the
// safety copy of the current database in the backup folder. Otherwise the clerk's text naming the file,
// the folder and the sizes.
QString spaceShortage(const QString &backupFile, const QString &programDir);
// The user's text for a check that failed: the cause and the file it concerns (`file`, as the user chose it).
QString checkMessage(FileCheck check, const QString &detail, const QString &file);

// The database as it is, kept in the program's backup folder before a restore or an initialisation
// replaces or deletes it ("SalesDB_BeforeRestore_" / "SalesDB_BeforeInit_" + yyyyMMddHHmmss + ".db").
// Returns the file, or an empty text with the clerk's `error` when it could not be written.
enum class SafetyCopy { BeforeRestore, BeforeInitialisation };
QString keepSafetyCopy(const QSqlDatabase &db, const QString &programDir, SafetyCopy kind, const QDateTime &now,
                       QString *error = nullptr);

// Steps of a restore, reported to the observer after each one (tests stop a restore there).
enum class RestoreStep { Staged, Verified, SafetyCopied, Closed, Replaced, Reopened };

struct RestoreResult
{
    bool ok = false;
    QString error;         // why it failed; the current database is then still in place
    QString safetyCopy;    // the snapshot of the database as it was before the restore
    bool declined = false; // the file could be restored, but `mayReplace` said no: nothing changed
};

// Restores `backupFile` over the program's SalesDB: the file is copied beside the database (with the
// journal of an unfinished write when one lies beside it, so that it is rolled back) and checked there
// (so what is checked is what gets installed) and brought up to date when it is of an older version (a
// snapshot of it goes to the backup folder first); stale copies of killed restores are removed first; the current
// database is kept as a safety snapshot in the backup folder, every connection is closed, the checked copy replaces the
// database in one step (an interrupted restore leaves the old or the new file whole, never a mix) and con1 is reopened.
//
// Before anything is copied the chosen file's header, the size it declares and the free space are checked.
// `mayReplace`, when given, is asked once the staged copy passed every check and before anything else
// changes (the question to the user); false ends the restore with `declined` and nothing changed.
RestoreResult restore(const QString &backupFile, const QString &programDir, const QDateTime &now,
                      const std::function<void(RestoreStep)> &observer = {},
                      const std::function<bool()> &mayReplace = {});

// The three choices of the initialisation.
enum class InitChoice { Notes = 1, Everything = 2, NotesInRange = 3 };
// The statements each choice runs, in order, with their bound values.
struct Statement
{
    QString sql;
    QVariantList binds;
};
QList<Statement> initialisationStatements(InitChoice choice, const QDate &from, const QDate &to);
// Runs the choice's statements in one transaction: all of them or, on an error, none.
bool initialise(const QSqlDatabase &db, InitChoice choice, const QDate &from, const QDate &to, QString *error);

} // namespace DataMaintenance
