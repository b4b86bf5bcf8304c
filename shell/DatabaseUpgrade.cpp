/*
 * Assembles each delivered database's upgrade plan from resources, runs it through SchemaUpgrade,
 * then checks the tables and columns the program needs. schemaOf maps a Kind to its file, resource
 * folder, version and schema lists. plan reads the numbered scripts and the delivered rows.
 * prepare looks for a snapshot folder only when the file is behind, runs the plan and verifies the
 * result, and prepareFile does the same through a connection opened on a file.
 */
#include "shell/DatabaseUpgrade.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "shell/BackupOnExit.h"
#include "shell/Settings.h"
#include "shell/SettingsRows.h"

#include <DeliveredSchema.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// The scripts live in a static library's resources: make sure they are registered before they are read.
static void initUpgradeResources() { Q_INIT_RESOURCE(salecore_resources); }

namespace DatabaseUpgrade {

namespace {

// The three lists are held by reference to the DeliveredSchema constants they are built from.
struct Schema
{
    QString fileName;
    QString folder; // under :/db/upgrade/ and the rows' name under :/db/rows/
    int version;
    const QStringList &tables;
    const QStringList &baseTables;
    const QList<QPair<QString, QStringList>> &columns;
};

// SalesDB breaks out of the switch to the final return, which also answers any value outside the
// enum.
Schema schemaOf(Kind kind)
{
    switch (kind) {
    case Kind::SendDB:
        return {Database::kSendDbFile,          QStringLiteral("senddb"),           DeliveredSchema::kSendDBVersion,
                DeliveredSchema::kSendDBTables, DeliveredSchema::kSendDBBaseTables, DeliveredSchema::kSendDBColumns};
    case Kind::Report:
        return {Database::kReportDbFile,        QStringLiteral("report"),           DeliveredSchema::kReportVersion,
                DeliveredSchema::kReportTables, DeliveredSchema::kReportBaseTables, DeliveredSchema::kReportColumns};
    case Kind::SalesDB:
        break;
    }
    return {Database::kSalesDbFile,          QStringLiteral("salesdb"),           DeliveredSchema::kSalesDBVersion,
            DeliveredSchema::kSalesDBTables, DeliveredSchema::kSalesDBBaseTables, DeliveredSchema::kSalesDBColumns};
}

// A missing or unreadable resource yields empty bytes rather than an error.
QByteArray resource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

SchemaUpgrade::Plan plan(Kind kind)
{
    // Called on every plan, so the resources are registered before the first read.
    initUpgradeResources();
    const Schema s = schemaOf(kind);
    SchemaUpgrade::Plan p;
    p.fileName = s.fileName;
    p.version = s.version;
    p.baseTables = s.baseTables;
    // Scripts are named by the version they bring the file to; the build refuses any other name.
    for (int v = 2; v <= s.version; ++v) {
        const QString name = QStringLiteral("%1.sql").arg(v, 3, 10, QLatin1Char('0'));
        p.steps.append({v, name, resource(QStringLiteral(":/db/upgrade/%1/%2").arg(s.folder, name))});
    }
    p.rowsName = QStringLiteral("补充系统自带的样式");
    p.rows = resource(QStringLiteral(":/db/rows/%1.sql").arg(s.folder));
    return p;
}

QString snapshotFolder(const QSqlDatabase &salesDb, QString *error)
{
    // The setting is read only on an open connection. A blank setting, or one that is no longer a
    // directory, falls back to the program's own folder.
    if (salesDb.isValid() && salesDb.isOpen()) {
        const QString chosen =
            DataBaseInfo::read(salesDb, {SettingsRow::kBackupFolder}).value(SettingsRow::kBackupFolder).trimmed();
        if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
            return chosen;
    }
    const QString programDir = AppPaths::programDir();
    // If the own folder cannot be made, the result is empty and makeOwnFolder's reason is left in
    // error.
    if (!BackupOnExit::makeOwnFolder(programDir, error))
        return QString();
    return BackupOnExit::ownFolder(programDir);
}

bool prepare(QSqlDatabase db, Kind kind, QString *error, const QString &shownFile)
{
    const SchemaUpgrade::Plan p = plan(kind);
    const Schema s = schemaOf(kind);
    QString why;
    QString folder;
    // The folder is looked for (and the program's own made) only when there is something to upgrade.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next() && qMax(q.value(0).toInt(), 1) < p.version) {
        // SalesDB keeps the setting itself; the other two follow the program's SalesDB.
        QSqlDatabase settings = kind == Kind::SalesDB ? db : Database::con1();
        folder = snapshotFolder(settings, &why);
    }
    q.finish();
    const SchemaUpgrade::Result r = SchemaUpgrade::run(db, p, folder, Clock::instance().now(), shownFile);
    if (!r.ok()) {
        if (error)
            *error = folder.isEmpty() && r.outcome == SchemaUpgrade::Outcome::Failed ? r.error + QLatin1Char('\n') + why
                                                                                     : r.error;
        return false;
    }
    // Contents and columns are checked only after a successful run, against the latest version.
    return Database::checkContents(db, s.tables, s.version, error, shownFile)
           && SchemaUpgrade::checkColumns(db, s.columns, error, shownFile);
}

bool prepareFile(const QString &file, Kind kind, QString *error, const QString &shownFile)
{
    // The lambda captures kind and shownFile by reference, which holds because checkFileWith
    // returns before they go.
    return Database::checkFileWith(
        file, [&](QSqlDatabase db, QString *why) { return prepare(db, kind, why, shownFile); }, error);
}

} // namespace DatabaseUpgrade
