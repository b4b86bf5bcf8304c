#pragma once
#include <QSqlDatabase>
#include <QString>

// Whole-file work on the database files, kept here with the other SQLite-only statements.
namespace Database {

// Compacts one database file in place (VACUUM). SQLite rebuilds the file inside a transaction guarded by
// its rollback journal, so an interrupted or failed compaction leaves the file as it was. The file must
// exist; it is never created. Other connections to it should be closed first (a reader holding the file
// makes VACUUM fail with "database is locked").
bool compactFile(const QString &fileName, QString *error = nullptr);

// Writes a consistent copy of the open database `db` to `target` (VACUUM INTO, never a byte copy of a
// file that is in use), replacing an existing file only once the copy is complete. The copy is readable
// and writable by its owner only. While it is written it lies beside `target` as a hidden file named
// "." + target's base name + "." + six letters or digits + target's suffix; a copy killed part-way leaves
// that file behind.
bool snapshot(const QSqlDatabase &db, const QString &target, QString *error = nullptr);

// As snapshot(), through a connection of its own to `file` (opened read-write without creating it, closed
// again), so that it may run on any thread.
bool snapshotFile(const QString &file, const QString &target, QString *error = nullptr);

} // namespace Database
