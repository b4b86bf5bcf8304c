#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

struct LoginContext;
class QWidget;

// The operation log (table SysLog): who did what, from which workstation, and when. Every entry is
// written by write(); before writing it keeps the table within the limits of the settings rows
// 1031 (most rows, 0 or less: no limit), 1032 (days to keep) and 1033 (-1: keep the recent days,
// 0: empty the table).
namespace OperationLog {

// Action words.
inline const QString kEnter = QStringLiteral("进入");
inline const QString kExit = QStringLiteral("退出");
inline const QString kAdd = QStringLiteral("新增");
inline const QString kModify = QStringLiteral("修改");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kPrint = QStringLiteral("打印");
inline const QString kExport = QStringLiteral("导出");
// Known to the log viewer; nothing writes them.
inline const QString kImport = QStringLiteral("导入");
inline const QString kAudit = QStringLiteral("审核");
inline const QString kUnaudit = QStringLiteral("反审");

// Width of the text columns of SysLog; longer values are cut to it.
inline constexpr int kColumnWidth = 50;

// The cached settings row's text (empty when not cached). The main window wires its settings cache
// here once; until then every row reads as empty and the defaults apply.
using SettingLookup = std::function<QString(int row)>;
void setSettingLookup(SettingLookup lookup);

struct Host
{
    QString name;
    QString ip;
};
using HostLookup = std::function<Host()>;
// Where the workstation's name and address come from (default: HostInfo). Tests install their own.
void setHostLookup(HostLookup lookup);

struct Limits
{
    int maxRows = 100;      // row 1031, 100 when not an integer; 0 or less: no limit
    int keepDays = 1;       // row 1032, 1 when not an integer; never below 0
    bool keepRecent = true; // row 1033; a text that is not a boolean keeps the recent days
};
Limits readLimits(const SettingLookup &lookup);

enum class Trim { None, KeepRecentDays, EmptyTable };
// Trimming happens only when the table has reached its limit.
Trim trimFor(qint64 rowCount, const Limits &limits);

// The stored date-time texts that bound the rows kept when trimming by age: from the start of the day
// `keepDays` before today to the end of today.
QPair<QString, QString> keptRange(const QDate &today, int keepDays);

// Writes one entry for the user of `ctx` on `db`, trimming first.
//
// Several workstations write one log: outside a transaction the write takes the write lock first
// (BEGIN IMMEDIATE) and so waits through the busy time-out (5 s) for the others, like every writer of the
// program; count, trim and new row then stand or fall together. Inside the caller's transaction it
// writes there (the caller holds the lock; a savepoint keeps a failed write from costing the trimmed rows).
//
// Failures are never swallowed: the result is false and `error` holds a message for the user, in
// Chinese, with SQLite's own text as its detail line ("操作日志未能写入：...\n详细信息：..."). Nothing is
// printed or shown here; the caller decides (writeOrReport() shows it).
bool write(QSqlDatabase db, const LoginContext &ctx, const QString &act, const QString &text, QString *error = nullptr);
// The same on con1 for the logged-in user, with the program clock and the installed lookups.
bool write(const QString &act, const QString &text, QString *error = nullptr);
// write() on con1, and when it fails the error box (caption "错误") with its message, owned by `owner`.
// For windows whose entry must not get lost without a word. Returns whether the entry was written.
bool writeOrReport(QWidget *owner, const QString &act, const QString &text);

} // namespace OperationLog
