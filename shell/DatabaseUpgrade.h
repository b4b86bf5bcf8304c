#pragma once
#include "platform/db/SchemaUpgrade.h"

#include <QSqlDatabase>
#include <QString>

// The way forward of the three delivered databases: their upgrade scripts and delivered rows travel inside
// Sale (resources/db/<name>/upgrade/NNN.sql brings a file to version NNN; the rows are the delivered
// layouts), and every place that opens one of the files brings it up to date before it is used:
// SalesDB.db at start-up and when a restore has staged a backup, SendDB.db when the send log opens it,
// Report.db after the login. A file that cannot be brought up to date is refused with the reason.
namespace DatabaseUpgrade {

enum class Kind { SalesDB, SendDB, Report };

// The upgrade plan of a database as the program carries it.
SchemaUpgrade::Plan plan(Kind kind);

// Where snapshots go: the backup folder of settings row 1030 (read from `salesDb`) when it names an
// existing folder, else the program's own "Backup" folder (made when missing). Empty with `error` when
// there is none.
QString snapshotFolder(const QSqlDatabase &salesDb, QString *error = nullptr);

// Brings the open `db` up to date (a snapshot first, when there is anything to do), then checks that it has
// every table and every column the program works with. False with the clerk's text naming `shownFile`
// (default: the file the connection was opened on): a newer file, a file that is not the system's, a
// failed step (the file then stays as it was) or a missing table or column.
bool prepare(QSqlDatabase db, Kind kind, QString *error = nullptr, const QString &shownFile = QString());
// The same on a file that is not open, through a connection of its own.
bool prepareFile(const QString &file, Kind kind, QString *error = nullptr, const QString &shownFile = QString());

} // namespace DatabaseUpgrade
