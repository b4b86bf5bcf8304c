#include "shell/ListLayoutRun.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintServices.h"

#include <QSqlQuery>

namespace ListLayoutRun {

namespace {
const QString kCaption = QStringLiteral("提示");

void tellError(QWidget *owner, const QString &error)
{
    if (!error.isEmpty())
        MessageService::error(owner, error);
}

// Loads the row's layout into `engine`; false after saying why it was refused.
bool loadRowLayout(ReportEngine &engine, const Row &row, QWidget *owner)
{
    StoredLayout layout;
    layout.name = row.name;
    layout.content = row.report;
    QString error;
    if (PrintServices::loadLayout(engine, layout, &error))
        return true;
    tellError(owner, error);
    return false;
}
} // namespace

QString missingMessage(const QString &code)
{
    return QStringLiteral("该打印样式不存在，请重新设置编号为“%1”的打印样式！").arg(code);
}

QString emptyLayoutMessage(const QString &code)
{
    return QStringLiteral("编号为“%1”的打印样式还没有设计内容，请先设计该打印样式！").arg(code);
}

std::optional<Row> find(const QString &code, QString *error)
{
    QSqlQuery q(Database::con1());
    // A_Code compares without regard to case (NOCASE), as the duplicate check of the layout window does.
    if (!Database::execute(q,
                           QStringLiteral("Select A_ID, A_Code, A_Name, A_Report From tReportInfo "
                                          "Where A_Code = ? Order By A_ID"),
                           {code}, error))
        return std::nullopt;
    if (!q.next())
        return std::nullopt;
    Row r;
    r.id = q.value(0).toLongLong();
    r.code = q.value(1).toString();
    r.name = q.value(2).toString();
    r.report = q.value(3).toByteArray();
    return r;
}

bool exists(const QString &code) { return find(code).has_value(); }

bool saveDesign(qint64 id, const QByteArray &report, const QString &user, QString *error)
{
    QSqlQuery q(Database::con1());
    if (!Database::execute(q,
                           QStringLiteral("Update tReportInfo Set A_Report = ?, A_ModifyDate = ?, A_ModifyMaker = ? "
                                          "Where A_ID = ?"),
                           {report, Sql::nowText(), user, id}, error))
        return false;
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("该打印样式已不存在，未能保存。");
        return false;
    }
    return true;
}

Outcome run(const Request &request)
{
    QString error;
    const std::optional<Row> row = find(request.code, &error);
    if (!row) {
        if (!error.isEmpty()) {
            tellError(request.owner, error);
            return Outcome::Failed;
        }
        MessageService::information(request.owner, missingMessage(request.code), kCaption);
        return Outcome::Missing;
    }

    // Every run names its print, so the print log never carries the title of an earlier one.
    LoginContext::instance().PrintName = QLatin1Char('[') + request.title + QLatin1Char(']');
    for (const auto &[name, value] : request.variables)
        ReportVariables::global().set(name, value);

    TFMain *main = TFMain::instance();
    if (!main || !main->RMReportAll)
        return Outcome::Failed;
    ReportEngine &engine = *main->RMReportAll;

    if (request.mode == Mode::Design) {
        // A row without a layout yet opens the designer on a new one.
        if (!row->report.isEmpty() && !loadRowLayout(engine, *row, request.owner))
            return Outcome::Failed;
        const qint64 id = row->id;
        ReportDesigner::design(request.owner, row->report, row->name, [id](const QByteArray &bytes, QString *why) {
            return saveDesign(id, bytes, LoginContext::instance().CurUserName, why);
        });
        return Outcome::Done;
    }

    if (row->report.isEmpty()) {
        MessageService::information(request.owner, emptyLayoutMessage(row->code), kCaption);
        return Outcome::Failed;
    }
    if (!loadRowLayout(engine, *row, request.owner))
        return Outcome::Failed;
    // Both prepare the loaded layout themselves: printing streams each page to the printer as soon as it
    // is complete, so a long list starts printing at once and never holds all its pages.
    bool ok = false;
    if (request.mode == Mode::Print) {
        // List layouts print straight away, without the print dialog.
        engine.setShowPrintDialog(false);
        ok = engine.print(request.owner, &error);
    } else {
        ok = engine.showPreview(request.owner, true, &error);
    }
    if (!ok) {
        tellError(request.owner, error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace ListLayoutRun
