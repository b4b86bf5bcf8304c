#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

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
// the file is missing, empty (0 bytes: never a database of the program) or cannot be opened as a
// database; the error is in Chinese, with SQLite's own text only as its detail line.
bool open(const QString &connectionName, const QString &file, QString *error = nullptr);
// Whether the open database `db` is one the program can work with: its version (PRAGMA user_version,
// set by the scripts the build makes the delivered files from) is not newer than `knownVersion`, and it
// has every table of `tables`. False with `error` set to a plain Chinese explanation (newer version, no
// tables at all, which tables are missing) naming the file. A file without a version (0) that has the
// tables is accepted: files made before the version was written.
// `shownFile` is the name the messages give (default: the file the connection was opened on).
bool checkContents(QSqlDatabase db, const QStringList &tables, int knownVersion, QString *error = nullptr,
                   const QString &shownFile = QString());
// Runs `check` on the database file `file` through a connection of its own, opened as open() opens a file
// (read-write, never creating it; a hot journal beside the file is rolled back by the first read), and
// closed again. False with `error` when the file cannot be opened or `check` says no.
bool checkFileWith(const QString &file, const std::function<bool(QSqlDatabase, QString *)> &check,
                   QString *error = nullptr);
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

// A failure of the database as the user is told it: what went wrong in plain Chinese (busy past the
// time-out, read-only file, disk full, damaged file, missing table...), then SQLite's own English text as
// the detail on a line of its own: "...\n详细信息：database is locked".
QString describeError(const QSqlError &error);
// Prepares `sql` on `q`, binds `values` in order and executes it. False with `error` set (as
// describeError() gives it) when the statement cannot be prepared or fails: a statement that cannot be
// prepared reports its own cause (a missing table or column), never what binding to it afterwards says.
bool execute(QSqlQuery &q, const QString &sql, const QVariantList &values = {}, QString *error = nullptr);
// The same for a failure known only by its text (the driver's English text is kept as the detail). A text
// that already has its detail line is returned as it is, so describing twice does no harm.
QString describeError(const QString &driverText);
} // namespace Database
