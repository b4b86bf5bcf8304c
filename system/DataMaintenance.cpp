#include "system/DataMaintenance.h"

#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Transaction.h"
#include "platform/os/FileReplace.h"
#include "shell/BackupOnExit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <unistd.h>

namespace DataMaintenance {

namespace {

QString withSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

bool sameFolder(const QString &a, const QString &b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Copies `from` to `to` (which must not exist) and flushes it to the disk before returning.
bool copyDurably(const QString &from, const QString &to, QString *error)
{
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) {
        *error = src.errorString();
        return false;
    }
    QFile dst(to);
    if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = dst.errorString();
        return false;
    }
    while (!src.atEnd()) {
        const QByteArray chunk = src.read(1 << 20);
        if (chunk.isEmpty() && src.error() != QFile::NoError) {
            *error = src.errorString();
            return false;
        }
        if (dst.write(chunk) != chunk.size()) {
            *error = dst.errorString();
            return false;
        }
    }
    if (!dst.flush() || ::fsync(dst.handle()) != 0) {
        *error = dst.errorString();
        return false;
    }
    return true;
}

} // namespace

QString backupFolder(const QString &programDir)
{
    return withSlash(programDir) + BackupOnExit::kDefaultFolderName;
}

QString suggestedBackupFile(const QString &programDir, const QDateTime &now)
{
    return BackupOnExit::backupFileName(backupFolder(programDir), now);
}

bool backup(const QSqlDatabase &db, const QString &target, const QString &programDir, QString *error)
{
    // Writing the backup over the open database itself would leave the program writing to a file that
    // is no longer there.
    QString live;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select file from pragma_database_list where name = 'main'")) && q.next())
            live = QFileInfo(q.value(0).toString()).canonicalFilePath();
    }
    if (!live.isEmpty() && QFileInfo(target).canonicalFilePath() == live) {
        if (error)
            *error = QStringLiteral("备份文件不能是正在使用的数据库文件本身。");
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Only the program's own backup folder is made on demand.
        if (!sameFolder(folder, backupFolder(programDir)) || !QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("备份文件夹不存在：") + QDir::toNativeSeparators(folder);
            return false;
        }
    }
    return Database::snapshot(db, target, error);
}

const QStringList &requiredTables()
{
    static const QStringList t = {"DataBaseInfo", "tSysField", "Employee", "SysLog", "BillInfo", "Company"};
    return t;
}

FileCheck checkDatabaseFile(const QString &file, QString *detail)
{
    auto set = [detail](const QString &d) {
        if (detail)
            *detail = d;
    };
    if (!QFileInfo(file).isFile()) {
        set(QString());
        return FileCheck::Missing;
    }
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            set(QString());
            return FileCheck::NotDatabase;
        }
    }
    const QString name = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    FileCheck result = FileCheck::Ok;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            set(db.lastError().text());
            result = FileCheck::NotDatabase;
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                set(q.lastError().text());
                result = FileCheck::Damaged;
            } else {
                QStringList problems;
                while (q.next())
                    problems << q.value(0).toString();
                if (problems != QStringList{QStringLiteral("ok")}) {
                    set(problems.mid(0, 3).join(QLatin1Char('\n')));
                    result = FileCheck::Damaged;
                }
            }
            if (result == FileCheck::Ok) {
                QStringList missing;
                for (const QString &t : requiredTables()) {
                    QSqlQuery t1(db);
                    t1.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ? collate nocase"));
                    t1.addBindValue(t);
                    if (!t1.exec() || !t1.next() || t1.value(0).toInt() == 0)
                        missing << t;
                }
                if (!missing.isEmpty()) {
                    set(missing.join(QStringLiteral("、")));
                    result = FileCheck::Foreign;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString checkMessage(FileCheck check, const QString &detail)
{
    switch (check) {
    case FileCheck::Ok:
        return QString();
    case FileCheck::Missing:
        return QStringLiteral("文件不存在，请选择正确的备份文件！");
    case FileCheck::NotDatabase:
        return QStringLiteral("所选文件不是数据库文件，请选择正确的备份文件！");
    case FileCheck::Damaged:
        return QStringLiteral("所选备份文件已损坏，不能用于恢复！") + (detail.isEmpty() ? QString() : QLatin1Char('\r') + detail);
    case FileCheck::Foreign:
        return QStringLiteral("所选文件不是本系统的数据库备份，缺少数据表：") + detail;
    }
    return QString();
}

RestoreResult restore(const QString &backupFile, const QString &programDir, const QDateTime &now,
                      const std::function<void(RestoreStep)> &observer)
{
    RestoreResult r;
    auto step = [&](RestoreStep s) {
        if (observer)
            observer(s);
    };
    const QString dbFile = withSlash(programDir) + Database::kSalesDbFile;
    if (!QFileInfo(backupFile).isFile()) {
        r.error = checkMessage(FileCheck::Missing, {});
        return r;
    }
    bool closed = false;
    QString why;
    const FileReplaceResult replaced = writeFileReplacing(dbFile, [&](const QString &staged) {
        QFile::remove(staged);
        if (!copyDurably(backupFile, staged, &why))
            return false;
        step(RestoreStep::Staged);
        QString detail;
        const FileCheck check = checkDatabaseFile(staged, &detail);
        if (check != FileCheck::Ok) {
            why = checkMessage(check, detail);
            return false;
        }
        step(RestoreStep::Verified);
        // The database as it is now, kept where the user finds backups.
        const QString folder = backupFolder(programDir);
        QDir().mkpath(folder);
        const QString safety = folder + QStringLiteral("/SalesDB_BeforeRestore_")
                             + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".db");
        QString snapError;
        if (!Database::snapshot(Database::con1(), safety, &snapError)) {
            why = QStringLiteral("无法保存当前数据的安全副本：") + snapError;
            return false;
        }
        r.safetyCopy = safety;
        step(RestoreStep::SafetyCopied);
        Database::closeAll();
        closed = true;
        // A journal left by a writer elsewhere belongs to the current file: replacing the file under it
        // would corrupt the restored data.
        if (QFileInfo::exists(dbFile + QStringLiteral("-journal"))) {
            why = QStringLiteral("数据库正在被其他电脑使用，请关闭其他电脑上的程序后再恢复。");
            return false;
        }
        step(RestoreStep::Closed);
        return true;
    });
    if (!replaced) {
        if (why.isEmpty())
            why = replaced.detail;
        r.error = why;
        if (closed)
            Database::openCon1();
        return r;
    }
    step(RestoreStep::Replaced);
    QString openError;
    if (!Database::openCon1(&openError)) {
        r.error = QStringLiteral("数据已恢复，但重新连接数据库失败：") + openError;
        return r;
    }
    step(RestoreStep::Reopened);
    r.ok = true;
    return r;
}

QList<Statement> initialisationStatements(InitChoice choice, const QDate &from, const QDate &to)
{
    // Every note line goes with the notes, also lines whose note no longer exists.
    const Statement lines{QStringLiteral("Delete From xsfh_content"), {}};
    const Statement notes{QStringLiteral("Delete From xsfh"), {}};
    switch (choice) {
    case InitChoice::Notes:
        return {lines, notes};
    case InitChoice::Everything:
        return {{QStringLiteral("Delete From ItemCode"), {}},
                {QStringLiteral("Delete From Client"), {}},
                {QStringLiteral("Delete From tProductType"), {}},
                {QStringLiteral("Delete From Options"), {}},
                {QStringLiteral("Delete From SysLog"), {}},
                // Quotations name customers and products that are gone now.
                {QStringLiteral("Delete From tQuotation"), {}},
                lines,
                notes};
    case InitChoice::NotesInRange: {
        const QString f = QDateTime(from, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString t = QDateTime(to, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return {{QStringLiteral("Delete From xsfh_content Where MainForm In "
                                "(Select M.code From xsfh M Where M.orderdate >= ? And M.orderdate <= ?)"),
                 {f, t}},
                {QStringLiteral("Delete From xsfh Where orderdate >= ? And orderdate <= ?"), {f, t}}};
    }
    }
    return {};
}

bool initialise(const QSqlDatabase &db, InitChoice choice, const QDate &from, const QDate &to, QString *error)
{
    Transaction tr(db);
    if (!tr.isActive()) {
        if (error)
            *error = tr.errorText();
        return false;
    }
    for (const Statement &s : initialisationStatements(choice, from, to)) {
        QSqlQuery q(db);
        bool ok = q.prepare(s.sql);
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        ok = ok && q.exec();
        if (!ok) {
            if (error)
                *error = q.lastError().text();
            return false; // rolled back with the transaction
        }
    }
    if (!tr.commit()) {
        if (error)
            *error = tr.errorText();
        return false;
    }
    return true;
}

} // namespace DataMaintenance
