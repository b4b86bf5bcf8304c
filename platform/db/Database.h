#pragma once
#include <QSqlDatabase>
#include <QString>

// Named SQLite connections of the program:
//   "con1": SalesDB.db in the program folder (all business data and settings)
//   "con2": SendDB.db in the program folder (the sent-SMS log)
// Files are opened read-write and never created: a missing file is an error. Busy time-out 5 s and a
// rollback journal, so several workstations can share one set of files.
namespace Database {
inline const QString kCon1 = QStringLiteral("con1");
inline const QString kCon2 = QStringLiteral("con2");

// Opens (or reopens after a close) the named connection on `file`. Returns false with `error` set when
// the file is missing or cannot be opened.
bool open(const QString &connectionName, const QString &file, QString *error = nullptr);
// Opens con1/con2 on their files in AppPaths::programDir().
bool openCon1(QString *error = nullptr);
bool openCon2(QString *error = nullptr);
// The connection; reopened silently when it was closed (as the old data components did).
QSqlDatabase con1();
QSqlDatabase con2();
void close(const QString &connectionName);
void closeAll();

// Attaches Report.db from the system folder to `db` as schema "report" when not attached yet; never
// creates the file. Returns false with `error` set when the file is missing or unreadable.
bool attachReportDb(QSqlDatabase db, QString *error = nullptr);
} // namespace Database
