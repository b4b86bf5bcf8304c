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
// delivered table, a version no newer than the program's). A journal beside the file is rolled back first,
// as the program would on opening it. `detail` says why not, naming `shownFile` (default: `file`) where
// the reason comes from the database check.
FileCheck checkDatabaseFile(const QString &file, QString *detail = nullptr, const QString &shownFile = QString());
// The user's text for a check that failed: the cause and the file it concerns (`file`, as the user chose it).
QString checkMessage(FileCheck check, const QString &detail, const QString &file);

// Steps of a restore, reported to the observer after each one (tests stop a restore there).
enum class RestoreStep { Staged, Verified, SafetyCopied, Closed, Replaced, Reopened };

struct RestoreResult
{
    bool ok = false;
    QString error;      // why it failed; the current database is then still in place
    QString safetyCopy; // the snapshot of the database as it was before the restore
};

// Restores `backupFile` over the program's SalesDB: the file is copied beside the database (with the
// journal of an unfinished write when one lies beside it, so that it is rolled back) and checked there
// (so what is checked is what gets installed) and brought up to date when it is of an older version (a
// snapshot of it goes to the backup folder first); stale copies of killed restores are removed first; the current
// database is kept as a safety snapshot in the backup folder, every connection is closed, the checked copy replaces the
// database in one step (an interrupted restore leaves the old or the new file whole, never a mix) and con1 is reopened.
RestoreResult restore(const QString &backupFile, const QString &programDir, const QDateTime &now,
                      const std::function<void(RestoreStep)> &observer = {});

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
