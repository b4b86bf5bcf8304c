#include "system/DataMaintenance.h"

#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Transaction.h"
#include "platform/os/FileReplace.h"
#include "shell/BackupOnExit.h"
#include "shell/DataModule.h"
#include "system/DatabaseFileHeader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DataMaintenance {

namespace {

QString withSlash(const QString &dir) { return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'); }

bool sameFolder(const QString &a, const QString &b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Copies `from` over `to` with plain system calls, so that a failure keeps its exact reason (a full disk
// is ENOSPC, not "Unknown error"), and flushes it to the disk before returning. `to` is opened without
// being made anew when it exists, so it keeps its permissions. On failure `error` is the user's text.
bool copyDurably(const QString &from, const QString &to, QString *error)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = QStringLiteral("读取文件“%1”失败。\n详细信息：%2")
                     .arg(QDir::toNativeSeparators(from), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int out = ::open(dst.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = describeFileError(errno, QFileInfo(to).absolutePath());
        ::close(in);
        return false;
    }
    int failure = 0;
    bool readFailed = false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = errno;
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n && !failure;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                failure = errno;
            else
                done += w;
        }
        if (failure)
            break;
    }
    if (!failure && ::fsync(out) != 0)
        failure = errno;
    if (::close(out) != 0 && !failure)
        failure = errno;
    ::close(in);
    if (!failure)
        return true;
    if (readFailed)
        *error = QStringLiteral("读取文件“%1”失败。\n详细信息：%2")
                     .arg(QDir::toNativeSeparators(from), QString::fromLocal8Bit(std::strerror(failure)));
    else
        *error = describeFileError(failure, QFileInfo(to).absolutePath());
    return false;
}

// A size as the clerk reads it: "3.0 GB", "12.5 MB", "800 字节".
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30))
        return QStringLiteral("%1 GB").arg(double(bytes) / double(qint64(1) << 30), 0, 'f', 1);
    if (bytes >= (1 << 20))
        return QStringLiteral("%1 MB").arg(double(bytes) / double(1 << 20), 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 字节").arg(bytes);
}

} // namespace

QString backupFolder(const QString &programDir) { return withSlash(programDir) + BackupOnExit::kDefaultFolderName; }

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
    BackupOnExit::removeLeftovers(programDir, folder);
    return Database::snapshot(db, target, error);
}

QString keepSafetyCopy(const QSqlDatabase &db, const QString &programDir, SafetyCopy kind, const QDateTime &now,
                       QString *error)
{
    QString why;
    if (!BackupOnExit::makeOwnFolder(programDir, &why)) {
        if (error)
            *error = why;
        return QString();
    }
    const QString file = BackupOnExit::safetyCopyName(backupFolder(programDir),
                                                      kind == SafetyCopy::BeforeRestore
                                                          ? BackupOnExit::SafetyCopyKind::BeforeRestore
                                                          : BackupOnExit::SafetyCopyKind::BeforeInitialisation,
                                                      now);
    if (!Database::snapshot(db, file, &why)) {
        if (error)
            *error = QStringLiteral("无法保存当前数据的安全副本：") + why;
        return QString();
    }
    return file;
}

FileCheck checkFileHeader(const QString &file, QString *detail)
{
    auto set = [detail](const QString &d) {
        if (detail)
            *detail = d;
    };
    if (!QFileInfo(file).isFile()) {
        set(QString());
        return FileCheck::Missing;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        set(f.errorString());
        return FileCheck::Unreadable;
    }
    // An empty file, a file of another kind and a copy cut short are told apart by their header
    // alone; the database library would call all of them "not a database".
    const DatabaseFileHeader::Finding header =
        DatabaseFileHeader::inspect(f.read(DatabaseFileHeader::kHeaderBytes), f.size());
    set(header.cause);
    // A copy taken during a write may be shorter or longer than its header says until the journal beside
    // it is rolled back: the database check judges it then.
    const bool journalBeside = QFileInfo(file + QStringLiteral("-journal")).size() > 0;
    switch (header.verdict) {
    case DatabaseFileHeader::Verdict::Plausible:
        break;
    case DatabaseFileHeader::Verdict::NotDatabase:
        return FileCheck::NotDatabase;
    case DatabaseFileHeader::Verdict::Incomplete:
        if (journalBeside)
            break;
        return FileCheck::Incomplete;
    case DatabaseFileHeader::Verdict::Oversized:
        if (journalBeside)
            break;
        return FileCheck::Damaged;
    case DatabaseFileHeader::Verdict::Damaged:
        return FileCheck::Damaged;
    }
    set(QString());
    return FileCheck::Ok;
}

QString spaceShortage(const QString &backupFile, const QString &programDir)
{
    const QFileInfo chosen(backupFile);
    const qint64 staged = chosen.size() + QFileInfo(backupFile + QStringLiteral("-journal")).size();
    const QString dbFile = withSlash(programDir) + Database::kSalesDbFile;
    const qint64 safety = QFileInfo(dbFile).size();
    // The staged copy lies beside the database, the safety copy in the backup folder (made when missing,
    // so measured where it will be made).
    const QString folder = backupFolder(programDir);
    const QStorageInfo programDisk(programDir);
    const QStorageInfo backupDisk(QFileInfo(folder).isDir() ? folder : programDir);
    if (!programDisk.isValid() || !backupDisk.isValid())
        return QString(); // not measurable: the copy itself reports a full disk
    // Room for the journal the checks and the upgrade write, and a little for the file system.
    constexpr qint64 kSlack = 4 << 20;
    struct Need
    {
        QStorageInfo disk;
        QString folder;
        qint64 bytes;
    };
    QList<Need> needs;
    if (programDisk.rootPath() == backupDisk.rootPath() && programDisk.device() == backupDisk.device())
        needs.append({programDisk, programDir, staged + safety + kSlack});
    else
        needs = {{programDisk, programDir, staged + kSlack}, {backupDisk, folder, safety + kSlack}};
    for (const Need &n : needs) {
        const qint64 available = n.disk.bytesAvailable();
        if (available >= 0 && available < n.bytes)
            return QStringLiteral(
                       "磁盘空间不足：恢复所选备份文件“%1”（%2）需要 %3 的空间，文件夹“%4”所在的磁盘只剩 %5，"
                       "请清理磁盘后再试。")
                .arg(QDir::toNativeSeparators(backupFile), sizeText(chosen.size()), sizeText(n.bytes),
                     QDir::toNativeSeparators(n.folder), sizeText(available));
    }
    return QString();
}

FileCheck checkDatabaseFile(const QString &file, QString *detail, const QString &shownFile)
{
    auto set = [detail](const QString &d) {
        if (detail)
            *detail = d;
    };
    const FileCheck header = checkFileHeader(file, detail);
    if (header != FileCheck::Ok)
        return header;
    // Opened as the program opens its database: a journal beside the file is rolled back first. The
    // header was sound, so a file the library cannot open is a damaged one.
    FileCheck result = FileCheck::Damaged;
    QString why;
    Database::checkFileWith(
        file,
        [&](QSqlDatabase db, QString *message) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                result = FileCheck::Damaged;
                *message = Database::describeError(q.lastError());
                return false;
            }
            QStringList problems;
            while (q.next())
                problems << q.value(0).toString();
            if (problems != QStringList{QStringLiteral("ok")}) {
                result = FileCheck::Damaged;
                *message = QStringLiteral("详细信息：") + problems.mid(0, 3).join(QLatin1Char('\n'));
                return false;
            }
            // The rule the program starts by: what passes here, the next start accepts.
            if (!SalesDbCheck::isUsable(db, message, shownFile.isEmpty() ? file : shownFile)) {
                result = FileCheck::Foreign;
                return false;
            }
            // A backup brings data, never statements of its own.
            if (!SalesDbCheck::hasOnlyDeliveredObjects(db, message, shownFile.isEmpty() ? file : shownFile)) {
                result = FileCheck::Foreign;
                return false;
            }
            result = FileCheck::Ok;
            return true;
        },
        &why);
    set(result == FileCheck::Ok ? QString() : why);
    return result;
}

QString checkMessage(FileCheck check, const QString &detail, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    const QString detailLine = detail.isEmpty() ? QString() : QLatin1Char('\r') + detail;
    switch (check) {
    case FileCheck::Ok:
        return QString();
    case FileCheck::Missing:
        return QStringLiteral("文件“%1”不存在，请选择正确的备份文件！").arg(name);
    case FileCheck::Unreadable:
        return QStringLiteral("无法读取所选文件“%1”，请检查文件的权限。").arg(name)
               + (detail.isEmpty() ? QString() : QStringLiteral("\n详细信息：") + detail);
    case FileCheck::NotDatabase:
        return QStringLiteral("所选文件“%1”不是数据库文件（%2），请选择正确的备份文件！").arg(name, detail);
    case FileCheck::Incomplete:
        return QStringLiteral("所选备份文件“%1”不完整（%2），可能在复制或传输时被截断，不能用于恢复！")
            .arg(name, detail);
    case FileCheck::Damaged:
        return QStringLiteral("所选备份文件“%1”已损坏，不能用于恢复！").arg(name) + detailLine;
    case FileCheck::CopiedInUse:
        return QStringLiteral("所选备份文件是在数据库使用中复制的（“%1”旁边有未完成的日志文件），复制的内容不完整，"
                              "不能用于恢复！请用本系统的“数据备份”制作备份。")
                   .arg(name)
               + detailLine;
    case FileCheck::Foreign:
        // The check's own text names the file.
        return QStringLiteral("所选备份文件不能用于恢复：") + detail;
    }
    return QString();
}

RestoreResult restore(const QString &backupFile, const QString &programDir, const QDateTime &now,
                      const std::function<void(RestoreStep)> &observer, const std::function<bool()> &mayReplace)
{
    RestoreResult r;
    auto step = [&](RestoreStep s) {
        if (observer)
            observer(s);
    };
    const QString dbFile = withSlash(programDir) + Database::kSalesDbFile;
    if (!QFileInfo(backupFile).isFile()) {
        r.error = checkMessage(FileCheck::Missing, {}, backupFile);
        return r;
    }
    BackupOnExit::removeLeftovers(programDir);
    // Looked at before anything is copied: a file that is no database, or far larger than the database
    // its header describes, or one the disks have no room for, is refused at once.
    {
        QString detail;
        const FileCheck header = checkFileHeader(backupFile, &detail);
        if (header != FileCheck::Ok) {
            r.error = checkMessage(header, detail, backupFile);
            return r;
        }
        const QString shortage = spaceShortage(backupFile, programDir);
        if (!shortage.isEmpty()) {
            r.error = shortage;
            return r;
        }
    }
    // A file copied while its database was being written has the journal of the unfinished write beside
    // it. It is staged with the copy, so SQLite rolls the write back as it would on the original.
    const QString backupJournal = backupFile + QStringLiteral("-journal");
    const bool hadJournal = QFileInfo(backupJournal).isFile() && QFileInfo(backupJournal).size() > 0;
    bool closed = false;
    QString why;
    QString stagedJournal;
    const FileReplaceResult replaced = writeFileReplacing(
        dbFile,
        [&](const QString &staged) {
            if (!copyDurably(backupFile, staged, &why))
                return false;
            if (hadJournal) {
                stagedJournal = staged + QStringLiteral("-journal");
                if (!copyDurably(backupJournal, stagedJournal, &why))
                    return false;
            }
            step(RestoreStep::Staged);
            QString detail;
            FileCheck check = checkDatabaseFile(staged, &detail, backupFile);
            if (check == FileCheck::Damaged && hadJournal)
                check = FileCheck::CopiedInUse;
            if (check != FileCheck::Ok) {
                why = checkMessage(check, detail, backupFile);
                return false;
            }
            // Only a file that can be restored is put to the user.
            if (mayReplace && !mayReplace()) {
                r.declined = true;
                return false;
            }
            // A backup of an older version is installed as this program works with it.
            if (!SalesDbCheck::bringFileUpToDate(staged, &detail, backupFile)) {
                why = checkMessage(FileCheck::Foreign, detail, backupFile);
                return false;
            }
            step(RestoreStep::Verified);
            // The database as it is now, kept where the user finds backups.
            const QString safety = keepSafetyCopy(Database::con1(), programDir, SafetyCopy::BeforeRestore, now, &why);
            if (safety.isEmpty())
                return false;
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
        },
        NewFileAccess::Private);
    // Rolled back and deleted by the check; whatever is left of it belongs to no file any more.
    if (!stagedJournal.isEmpty())
        QFile::remove(stagedJournal);
    if (r.declined)
        return r;
    if (!replaced) {
        if (why.isEmpty())
            why = describeFileError(replaced, dbFile);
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
                *error = Database::describeError(q.lastError());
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
