/*
 * Brings a database file up to a plan's schema version through SQLite's own API, so each script of
 * several statements runs in one call. run() first lets Database::checkContents refuse a foreign
 * or newer file and reads user_version. It then writes a copy with Database::snapshot, takes the
 * write lock and reads the version again. Next it applies each later step, setting the version
 * after each, writes the plan's rows and commits. A failure after the copy is written rolls back
 * and deletes the copy.
 */
#include "platform/db/SchemaUpgrade.h"

#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// The Qt driver's handle is a sqlite3* only when the QVariant carries that type name; a closed
// connection or any other kind of handle gives null.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

// One script on the handle; false with SQLite's text and its result code.
bool exec(sqlite3 *h, const QByteArray &sql, QString *text, int *code)
{
    char *message = nullptr;
    // sqlite3_exec runs the statements of the script in turn and stops at the first error. The
    // message it allocates is freed below; sqlite3_free does nothing with null.
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    *text = QString::fromUtf8(message ? message : sqlite3_errmsg(h));
    *code = sqlite3_extended_errcode(h);
    sqlite3_free(message);
    return false;
}

int readVersion(const QSqlDatabase &db, bool *ok)
{
    QSqlQuery q(db);
    *ok = q.exec(QStringLiteral("PRAGMA user_version")) && q.next();
    return *ok ? q.value(0).toInt() : 0;
}

QString shown(const QSqlDatabase &db, const QString &shownFile)
{
    return QDir::toNativeSeparators(!shownFile.isEmpty() ? shownFile : Database::fileName(db.connectionName()));
}

} // namespace

namespace SchemaUpgrade {

// For "shop.db" at version 3 the name is "shop_V3_BeforeUpgrade_", then the 14-digit time, then
// ".db"; completeBaseName keeps inner dots, so "shop.2.db" gives "shop.2_V3…".
QString snapshotName(const QString &fileName, int fromVersion, const QDateTime &now)
{
    return QStringLiteral("%1_V%2_BeforeUpgrade_%3.db")
        .arg(QFileInfo(fileName).completeBaseName())
        .arg(fromVersion)
        .arg(now.toString(QStringLiteral("yyyyMMddHHmmss")));
}

bool runScript(QSqlDatabase db, const QByteArray &sql, QString *error)
{
    sqlite3 *h = handleOf(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("数据库连接未打开");
        return false;
    }
    QString text;
    int code = 0;
    if (exec(h, sql, &text, &code))
        return true;
    if (error)
        *error = text;
    return false;
}

bool checkColumns(QSqlDatabase db, const QList<QPair<QString, QStringList>> &columns, QString *error,
                  const QString &shownFile)
{
    QStringList problems;
    for (const auto &[table, wanted] : columns) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"))) {
            if (error)
                *error = Database::describeError(q.lastError());
            return false;
        }
        q.addBindValue(table);
        if (!q.exec()) {
            if (error)
                *error = Database::describeError(q.lastError());
            return false;
        }
        QSet<QString> present;
        while (q.next())
            present.insert(q.value(0).toString().toLower());
        if (present.isEmpty())
            continue;
        QStringList missing;
        for (const QString &c : wanted) {
            if (!present.contains(c.toLower()))
                missing << c;
        }
        if (!missing.isEmpty())
            problems << QStringLiteral("数据表 %1 缺少字段 %2").arg(table, missing.join(QStringLiteral("、")));
    }
    if (problems.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("数据库文件“%1”不是本系统的数据库，或版本不符：%2。")
                     .arg(shown(db, shownFile), problems.join(QStringLiteral("；")));
    return false;
}

Result run(QSqlDatabase db, const Plan &plan, const QString &snapshotFolder, const QDateTime &now,
           const QString &shownFile)
{
    Result r;
    const QString file = shown(db, shownFile);
    // A newer file, or one that is not a database of the system at all, is refused before anything is
    // written, with the reason the program has always given.
    if (!Database::checkContents(db, plan.baseTables, plan.version, &r.error, shownFile)) {
        r.outcome = Outcome::Refused;
        return r;
    }
    bool ok = false;
    const int found = readVersion(db, &ok);
    if (!ok) {
        r.error = Database::describeError(db.lastError());
        return r;
    }
    // A user_version of 0 is taken as version 1, so no step of version 1 or lower ever runs.
    r.fromVersion = qMax(found, 1);
    if (r.fromVersion >= plan.version) {
        r.outcome = Outcome::Current;
        return r;
    }
    sqlite3 *h = handleOf(db);
    if (!h) {
        r.error = QStringLiteral("数据库连接未打开");
        return r;
    }

    const QString head =
        QStringLiteral("数据库文件“%1”从第%2版升级到第%3版失败").arg(file).arg(r.fromVersion).arg(plan.version);
    // The copy is taken before the transaction (SQLite writes it outside of one); a clerk who finds the
    // upgraded file wrong has the file as it was beside the other backups.
    if (snapshotFolder.isEmpty()) {
        r.error = head + QStringLiteral("：没有保存升级前副本的备份文件夹，文件未作任何改动。");
        return r;
    }
    const QString snapshot =
        QDir(snapshotFolder).filePath(snapshotName(plan.fileName.isEmpty() ? file : plan.fileName, r.fromVersion, now));
    QString why;
    if (!Database::snapshot(db, snapshot, &why)) {
        r.error =
            head
            + QStringLiteral("：无法保存升级前的副本“%1”，文件未作任何改动。\n").arg(QDir::toNativeSeparators(snapshot))
            + why;
        return r;
    }

    // Rolls back every step run so far; the ROLLBACK's own failure is ignored so that the message
    // names the step that failed.
    auto fail = [&](const QString &step, const QString &text, int code) {
        QString ignored;
        int ignoredCode = 0;
        exec(h, "ROLLBACK", &ignored, &ignoredCode);
        // The file is as it was: a copy of it would only pile up with every start that fails again.
        QFile::remove(snapshot);
        r.outcome = Outcome::Failed;
        r.error = head + QStringLiteral("（步骤：%1），文件未作任何改动。\n").arg(step)
                  + Database::describeError(QSqlError(text, text, QSqlError::StatementError, QString::number(code)));
        return r;
    };

    QString text;
    int code = 0;
    // Taking the write lock at once: another workstation upgrading the same file waits here.
    if (!exec(h, "BEGIN IMMEDIATE", &text, &code)) {
        QFile::remove(snapshot);
        r.outcome = Outcome::Failed;
        r.error = head + QStringLiteral("，文件未作任何改动。\n")
                  + Database::describeError(QSqlError(text, text, QSqlError::StatementError, QString::number(code)));
        return r;
    }
    // Read again under the lock, because another workstation may have finished the upgrade while
    // this one waited. In that case nothing is applied and the copy is dropped.
    const int underLock = readVersion(db, &ok);
    if (!ok)
        return fail(QStringLiteral("PRAGMA user_version"), db.lastError().databaseText(), 0);
    if (qMax(underLock, 1) >= plan.version) {
        exec(h, "ROLLBACK", &text, &code);
        QFile::remove(snapshot);
        r.outcome = Outcome::Current;
        return r;
    }
    for (const Step &step : plan.steps) {
        // From version 3 to 5, steps 4 and 5 run, each followed by setting user_version to its
        // number. All of it lies in one transaction, so a failure leaves the file at 3.
        if (step.version <= r.fromVersion)
            continue;
        if (!exec(h, step.sql, &text, &code))
            return fail(step.name, text, code);
        if (!exec(h, QByteArray("PRAGMA user_version = ") + QByteArray::number(step.version), &text, &code))
            return fail(step.name, text, code);
    }
    // The plan's rows are written after every step, once the tables have their final shape.
    if (!plan.rows.isEmpty() && !exec(h, plan.rows, &text, &code))
        return fail(plan.rowsName, text, code);
    if (!exec(h, "COMMIT", &text, &code))
        return fail(QStringLiteral("COMMIT"), text, code);
    // Only a completed upgrade keeps the copy and reports its path.
    r.outcome = Outcome::Upgraded;
    r.snapshot = snapshot;
    return r;
}

} // namespace SchemaUpgrade
