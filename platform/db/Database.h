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
inline const QString kSalesDbFile = QStringLiteral("SalesDB.db");
inline const QString kSendDbFile = QStringLiteral("SendDB.db");
inline const QString kReportDbFile = QStringLiteral("Report.db");
// Schema name under which Report.db is attached: "select * from report.ReportInfo".
inline const QString kReportSchema = QStringLiteral("report");

// Opens (or reopens after a close) the named connection on `file`. Returns false with `error` set when
// the file is missing or cannot be opened.
bool open(const QString &connectionName, const QString &file, QString *error = nullptr);
// Opens con1/con2 on their files in AppPaths::programDir().
bool openCon1(QString *error = nullptr);
bool openCon2(QString *error = nullptr);
// The connection; reopened silently when it was closed (as the old data components did). When the
// file cannot be opened the returned connection is closed and every query on it fails.
QSqlDatabase con1();
QSqlDatabase con2();
void close(const QString &connectionName);
void closeAll();
// The file the named connection was last opened on (empty when never opened).
QString fileName(const QString &connectionName);

// System folder + "Report.db".
QString reportDbPath();
// Attaches Report.db from the system folder to `db` as schema "report" when not attached yet; never
// creates the file. Returns false with `error` set when the file is missing or unreadable.
// Refused inside an open transaction (attach before beginning one), so a transaction always covers
// the same files from its start to its end.
bool attachReportDb(QSqlDatabase db, QString *error = nullptr);
// Detaches "report" when attached (harmless otherwise); also refused inside a transaction.
bool detachReportDb(QSqlDatabase db, QString *error = nullptr);
bool isReportDbAttached(QSqlDatabase db);
// True while `db` has a transaction open.
bool inTransaction(QSqlDatabase db);
} // namespace Database
