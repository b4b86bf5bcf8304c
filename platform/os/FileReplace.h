#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// Writing a whole file for a writer that opens the file by its name itself (the workbook library, SQLite's
// VACUUM INTO): `write` gets a fresh, unique, empty file in the folder of `path` and writes the complete
// file there. Only when it succeeds is that file moved over `path` in one step, so a failure never leaves
// half a file under the chosen name and never touches the file that was there.
//
// The working copy is named "." + the target's base name + "." + six letters or digits + the target's
// suffix (".Sys_2026121490507.a1B2c3.dat" for "Sys_2026121490507.dat") and is locked (flock) by the
// writing process while it is written, so a later run can tell a copy left by a killed writer from one
// still being written: see removeStaleWorkingCopies().
//
// The new file keeps the permissions of the file it replaces. A new file gets what `access` asks for:
// Public gives the usual owner read-write, others read (files meant for everyone); Private gives
// privateFilePermissions() of its folder (databases, backups: everything that holds the firm's data).
enum class NewFileAccess { Public, Private };

struct FileReplaceResult
{
    enum class Step { Done, Create, Write, Replace };
    Step step = Step::Done;
    QString detail; // the system's reason for a failed Create or Replace
    int code = 0;   // its errno

    explicit operator bool() const { return step == Step::Done; }
};

FileReplaceResult writeFileReplacing(const QString &path, const std::function<bool(const QString &tempName)> &write,
                                     NewFileAccess access = NewFileAccess::Public);

// A failed file operation as the user is told it: the reason in plain Chinese naming `folder` (disk full,
// no permission, read-only disk, folder missing...), then the system's own text as the detail on a line of
// its own: "磁盘空间不足……\n详细信息：No space left on device". `detail` replaces the system's text for
// `errorCode` (a library's own message for the same failure).
QString describeFileError(int errorCode, const QString &folder, const QString &detail = QString());
// describeFileError() for a failed Create or Replace of writeFileReplacing(path, ...).
QString describeFileError(const FileReplaceResult &result, const QString &path);

// Owner read-write for a new file that holds the firm's data; owner and group read-write when `folder`
// is shared through a group (writable by its group, or set-group-id), as a firm sharing the program
// folder among its users sets it up.
QFile::Permissions privateFilePermissions(const QString &folder);

// The name of the file a working copy named `fileName` was to become ("Sys_1.dat" for ".Sys_1.a1B2c3.dat";
// a SQLite journal of a working copy, "...-journal", gives its database's target too). Empty for names
// of any other form.
QString workingCopyTarget(const QString &fileName);

// Removes from `folder` the working copies whose target `isOurs` accepts and that no process is writing
// any more: copies left behind by a writer that was killed. A copy still locked by its writer (here or in
// another process) is kept; so is one younger than a few seconds (its writer may not have locked it yet).
// On a file system without locks a copy counts as abandoned only after `idleSeconds` without a write.
// The journal of a working copy goes when its database copy is gone. Files of other names, folders and
// links are never touched. Returns the names removed.
inline constexpr int kWorkingCopyIdleSeconds = 10 * 60;
QStringList removeStaleWorkingCopies(const QString &folder, const std::function<bool(const QString &target)> &isOurs,
                                     int idleSeconds = kWorkingCopyIdleSeconds);

// Every working copy writeFileReplacing() makes is recorded in a ledger in the user's data folder
// (AppPaths::systemDir()) while it is written, and taken out once it is in place or removed. A writer that
// is killed leaves its entry: this removes every recorded copy whose writer is gone (by the same lock and
// age rule as removeStaleWorkingCopies()), with its journal, in whatever folder and under whatever name it
// lies, and forgets the entries of copies that are gone. Copies still being written stay recorded. Returns
// the paths removed.
QStringList removeRecordedWorkingCopies(int idleSeconds = kWorkingCopyIdleSeconds);
