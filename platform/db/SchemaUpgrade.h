#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Bringing a database file of an older version (PRAGMA user_version) up to the version the program works
// with. A database's way forward is a list of upgrade scripts, one per version, and the delivered rows
// (layouts) it is to have; the build makes the delivered files by running the same scripts on the
// version-1 file, so a fresh file and an upgraded one are alike.
//
// An upgrade first writes a snapshot of the file (snapshotName()) into the given folder, then runs every
// script the file has not had, sets the version after each, adds the missing delivered rows and commits,
// all in one transaction: a failure rolls everything back and the file stays as it was (its snapshot,
// identical to it, is removed again). Several workstations may start a newer program at once: the version
// is read again under the write lock, so a file one of them upgraded meanwhile is left alone.
namespace SchemaUpgrade {

struct Step
{
    int version = 0; // the version the script brings the file to
    QString name;    // how the clerk is told which step failed (the script's file name)
    QByteArray sql;  // one or more statements
};

struct Plan
{
    QString fileName;       // the database's own file name ("SalesDB.db"): the snapshot is named after it
    int version = 0;        // the version the program works with
    QList<Step> steps;      // in rising version order
    QString rowsName;       // the step name of the delivered rows
    QByteArray rows;        // keyed inserts of the delivered rows, run after the last script
    QStringList baseTables; // tables every version has had: a file without them is not one of ours
};

enum class Outcome {
    Current,  // nothing to do: the file has the program's version
    Upgraded, // brought up to date; `snapshot` names the copy of the file as it was
    Refused,  // not a file the program may upgrade (newer, or not one of the system's databases)
    Failed    // the upgrade failed and was rolled back; the file is as it was
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    int fromVersion = 0;
    QString snapshot;
    QString error; // plain Chinese naming the file (and the failed step), SQLite's text as the detail line
    bool ok() const { return outcome == Outcome::Current || outcome == Outcome::Upgraded; }
};

// The snapshot's file name: the file's base name, the version it had and the time, e.g.
// "SalesDB_V1_BeforeUpgrade_20261214100000.db".
QString snapshotName(const QString &fileName, int fromVersion, const QDateTime &now);

// Upgrades the open database `db` by `plan`, with its snapshot written into `snapshotFolder` (which must
// exist; without one a file that needs upgrading fails untouched). `shownFile` is the name the messages give (default:
// the file the connection was opened on). A file without a version (0) counts as version 1: files made before the
// version was written. Must not be called inside a transaction.
Result run(QSqlDatabase db, const Plan &plan, const QString &snapshotFolder, const QDateTime &now,
           const QString &shownFile = QString());

// Whether every table of `columns` (a table and its column names) has those columns. False with `error`
// naming the file, the tables and the missing columns. A missing table is left to Database::checkContents().
bool checkColumns(QSqlDatabase db, const QList<QPair<QString, QStringList>> &columns, QString *error = nullptr,
                  const QString &shownFile = QString());

// Runs the statements of `sql` on `db` as SQLite reads a script. False with SQLite's text in `error`.
bool runScript(QSqlDatabase db, const QByteArray &sql, QString *error = nullptr);

} // namespace SchemaUpgrade
