#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// The list and summary layouts of tReportInfo (SalesDB.db), found by their code: every list window and
// every summary prints, previews and designs through run() on the main window's list engine RMReportAll.
//
//   ListLayoutRun::run({QStringLiteral("C001"), windowTitle(), {{QStringLiteral("制单人"), user}},
//                       ListLayoutRun::Mode::Preview, this});
//
// A window whose list refreshes something on every row change detaches that refresh around the run and
// runs it once afterwards: ScrollHandlerGuard (platform/db/DataSetGuards.h) does exactly that.
namespace ListLayoutRun {

enum class Mode { Preview, Print, Design };

struct Request
{
    QString code;                              // tReportInfo.A_Code, e.g. "C001", "R003", "T001"
    QString title;                             // PrintName becomes "[" + title + "]" (every run sets it)
    QList<QPair<QString, QVariant>> variables; // report variables set first ("开始时间", "截止时间", "制单人")
    Mode mode = Mode::Preview;
    QWidget *owner = nullptr;
};

enum class Outcome { Done, Missing, Failed };

// "该打印样式不存在，请重新设置编号为“<code>”的打印样式！"
QString missingMessage(const QString &code);
// A row that holds no layout yet can be designed, not printed.
QString emptyLayoutMessage(const QString &code);

// One row of tReportInfo.
struct Row
{
    qint64 id = 0;
    QString code;
    QString name;
    QByteArray report;
};

// The row with this code (codes match without regard to case; the oldest row when several do); nullopt
// when there is none or on a database error (`error` set then).
std::optional<Row> find(const QString &code, QString *error = nullptr);
// Whether tReportInfo holds a row with this code.
bool exists(const QString &code);
// A designed layout written into its own row, stamped with the time and the user.
bool saveDesign(qint64 id, const QByteArray &report, const QString &user, QString *error = nullptr);

// Locate (missing: the information box of missingMessage(), caption "提示", Outcome::Missing and nothing
// else); set PrintName and the variables; load A_Report into RMReportAll under the name A_Name; preview,
// print or open the designer. A design saved in the designer goes into that row at once.
Outcome run(const Request &request);

} // namespace ListLayoutRun
