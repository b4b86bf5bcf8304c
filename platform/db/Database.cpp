#include "platform/db/Database.h"

#include "platform/os/AppPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

namespace {

// The file each connection was last opened on, so a closed connection can be reopened silently. Guarded:
// whole-file work (compaction, snapshots) opens its own connections on a worker thread.
QHash<QString, QString> &lastFiles()
{
    static QHash<QString, QString> files;
    return files;
}
QMutex &lastFilesMutex()
{
    static QMutex mutex;
    return mutex;
}
QString lastFile(const QString &name)
{
    QMutexLocker lock(&lastFilesMutex());
    return lastFiles().value(name);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString sqlErrorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    return t.isEmpty() ? e.text() : t;
}

// A "file:" URI with mode=rw: SQLite then opens the file read-write and refuses to create it, so even a
// file removed between our existence check and the open is never made anew as an empty database.
QString readWriteUri(const QString &file)
{
    const QString abs = QFileInfo(file).absoluteFilePath();
    return QUrl::fromLocalFile(abs).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

// How long a statement waits for another workstation's lock before it fails.
constexpr qint64 kBusyTimeoutMs = 5000;

// SQLite's own busy handler sleeps longer and longer (up to 100 ms a try), so with several workstations
// writing at once a waiter keeps missing the short moments the lock is free, and can starve past the
// time-out while the others go on. This one looks again every few milliseconds, with a little jitter so
// that waiters do not step in time, for the same time-out in all.
int busyWait(void *, int attempt)
{
    thread_local QElapsedTimer waiting;
    if (attempt == 0)
        waiting.start();
    if (waiting.elapsed() >= kBusyTimeoutMs)
        return 0;
    QThread::usleep(500 + QRandomGenerator::global()->bounded(2500));
    return 1;
}

// Checks that `file` is an existing, writable regular file.
bool checkFile(const QString &file, QString *error)
{
    const QFileInfo fi(file);
    if (!fi.exists()) {
        setError(error, QStringLiteral("数据库文件不存在：%1").arg(QFileInfo(file).absoluteFilePath()));
        return false;
    }
    if (!fi.isFile()) {
        setError(error, QStringLiteral("数据库路径不是文件：%1").arg(fi.absoluteFilePath()));
        return false;
    }
    if (!fi.isReadable() || !fi.isWritable()) {
        setError(error, QStringLiteral("数据库文件不可读写：%1").arg(fi.absoluteFilePath()));
        return false;
    }
    // SQLite would take an empty file for an empty database (and the first write would make it one):
    // the program never makes its databases, so an empty file is a lost one.
    if (fi.size() == 0) {
        setError(error, QStringLiteral("数据库文件是空文件（0字节），不是本系统的数据库，请从备份中恢复：%1")
                            .arg(fi.absoluteFilePath()));
        return false;
    }
    return true;
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        setError(error, Database::describeError(q.lastError()));
        return false;
    }
    return true;
}

QString attachedReportFile(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        return QString();
    while (q.next()) {
        if (q.value(1).toString().compare(Database::kReportSchema, Qt::CaseInsensitive) == 0) {
            const QString f = q.value(2).toString();
            return f.isEmpty() ? QStringLiteral(":memory:") : f;
        }
    }
    return QString();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

QSqlDatabase reopened(const QString &name, const QString &defaultFile)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid() && db.isOpen())
        return db;
    QString file = lastFile(name);
    if (file.isEmpty())
        file = defaultFile;
    Database::open(name, file, nullptr);
    return QSqlDatabase::database(name, false);
}

} // namespace

namespace Database {

bool open(const QString &connectionName, const QString &file, QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen())
        db.close();
    {
        QMutexLocker lock(&lastFilesMutex());
        lastFiles().insert(connectionName, file);
    }
    if (!db.isValid()) {
        setError(error, QStringLiteral("SQLite 数据库驱动不可用"));
        return false;
    }
    if (!checkFile(file, error))
        return false;

    db.setDatabaseName(readWriteUri(file));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        setError(error, describeError(db.lastError()));
        return false;
    }
    // Before the first statement, which may already have to wait for another workstation.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data()))
            sqlite3_busy_handler(h, &busyWait, nullptr);
    }
    // Rollback journal (not WAL): the files may be shared by several workstations over a network
    // folder, where WAL's shared memory does not work. Foreign keys are enforced wherever a table
    // declares one. Reading sqlite_master also proves the file is a database at all.
    QString err;
    if (!exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"), &err)
        || !exec(db, QStringLiteral("PRAGMA foreign_keys = ON"), &err)
        || !exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &err)) {
        db.close();
        setError(error, describeError(err));
        return false;
    }
    return true;
}

bool checkContents(QSqlDatabase db, const QStringList &tables, int knownVersion, QString *error,
                   const QString &shownFile)
{
    const QString file =
        QDir::toNativeSeparators(!shownFile.isEmpty()                       ? shownFile
                                 : !lastFile(db.connectionName()).isEmpty() ? lastFile(db.connectionName())
                                                                            : db.databaseName());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        setError(error, describeError(q.lastError()));
        return false;
    }
    const int version = q.value(0).toInt();
    if (version > knownVersion) {
        setError(error,
                 QStringLiteral("数据库文件“%1”的版本（%2）比本程序能使用的版本（%3）新，请使用新版本的程序打开。")
                     .arg(file)
                     .arg(version)
                     .arg(knownVersion));
        return false;
    }
    QSet<QString> present;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        setError(error, describeError(q.lastError()));
        return false;
    }
    while (q.next())
        present.insert(q.value(0).toString().toLower());
    QStringList missing;
    for (const QString &t : tables) {
        if (!present.contains(t.toLower()))
            missing << t;
    }
    if (missing.isEmpty())
        return true;
    if (present.isEmpty()) {
        setError(error,
                 QStringLiteral("数据库文件“%1”中没有任何数据表，不是本系统的数据库，请从备份中恢复。").arg(file));
        return false;
    }
    setError(error, QStringLiteral("数据库文件“%1”不是本系统的数据库，或已损坏：缺少数据表 %2。")
                        .arg(file, missing.join(QStringLiteral("、"))));
    return false;
}

bool checkFileWith(const QString &file, const std::function<bool(QSqlDatabase, QString *)> &check, QString *error)
{
    const QString name = QStringLiteral("file-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QString message;
        if (open(name, file, &message))
            ok = check(QSqlDatabase::database(name, false), &message);
        close(name);
        if (!ok)
            setError(error, message);
    }
    {
        QMutexLocker lock(&lastFilesMutex());
        lastFiles().remove(name);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool openCon1(QString *error) { return open(kCon1, AppPaths::programFile(kSalesDbFile), error); }
bool openCon2(QString *error) { return open(kCon2, AppPaths::programFile(kSendDbFile), error); }

QSqlDatabase con1() { return reopened(kCon1, AppPaths::programFile(kSalesDbFile)); }
QSqlDatabase con2() { return reopened(kCon2, AppPaths::programFile(kSendDbFile)); }

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen())
        db.close();
}

void closeAll()
{
    close(kCon1);
    close(kCon2);
}

QString fileName(const QString &connectionName) { return lastFile(connectionName); }

bool inTransaction(QSqlDatabase db)
{
    // A deferred BEGIN takes no lock, so probing with it and rolling the probe back at once costs
    // nothing and leaves no trace. It fails exactly when a transaction is open (or the connection is
    // unusable, which callers treat alike).
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN")))
        return true;
    q.exec(QStringLiteral("ROLLBACK"));
    return false;
}

namespace {
const QString kDetailLine = QStringLiteral("\n详细信息：");

// SQLite's primary result codes that the user can act on, with what to tell them.
QString plainReason(int code, const QString &text)
{
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("no such table")))
        return QStringLiteral("数据库中缺少所需的数据表，数据库文件不是本系统的或版本不符。");
    if (lower.contains(QLatin1String("no such column")))
        return QStringLiteral("数据库中的数据表缺少所需的字段，数据库文件不是本系统的或版本不符。");
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他用户或工作站占用，等待5秒后仍未能完成操作，请稍后再试。");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，无法写入，请检查文件和文件夹的权限。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错，请检查磁盘或网络连接。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏或不是数据库文件。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，无法写入数据库。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的约束（例如编号重复或必填项为空）。");
    default:
        return QStringLiteral("数据库操作失败。");
    }
}
} // namespace

QString describeError(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString detail = sqlErrorText(error);
    return plainReason(ok ? code : 0, detail) + kDetailLine + detail;
}

bool execute(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    if (!q.prepare(sql)) {
        setError(error, describeError(q.lastError()));
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        setError(error, describeError(q.lastError()));
        return false;
    }
    return true;
}

QString describeError(const QString &driverText)
{
    if (driverText.contains(kDetailLine))
        return driverText;
    const QString lower = driverText.toLower();
    int code = 0;
    if (lower.contains(QLatin1String("locked")) || lower.contains(QLatin1String("busy")))
        code = SQLITE_BUSY;
    else if (lower.contains(QLatin1String("readonly")) || lower.contains(QLatin1String("read-only")))
        code = SQLITE_READONLY;
    else if (lower.contains(QLatin1String("not a database")) || lower.contains(QLatin1String("malformed")))
        code = SQLITE_NOTADB;
    else if (lower.contains(QLatin1String("disk is full")) || lower.contains(QLatin1String("database or disk is full")))
        code = SQLITE_FULL;
    return plainReason(code, driverText) + kDetailLine + driverText;
}

QString reportDbPath() { return AppPaths::systemFile(kReportDbFile); }

bool isReportDbAttached(QSqlDatabase db) { return db.isOpen() && !attachedReportFile(db).isEmpty(); }

bool attachReportDb(QSqlDatabase db, QString *error)
{
    if (!db.isOpen()) {
        setError(error, QStringLiteral("数据库连接未打开"));
        return false;
    }
    // The attachment changes only between transactions, so a transaction covers the same files from
    // its BEGIN to its end.
    if (inTransaction(db)) {
        setError(error, QStringLiteral("不能在事务中连接报表数据库"));
        return false;
    }
    const QString path = reportDbPath();
    const QString attached = attachedReportFile(db);
    if (!attached.isEmpty()) {
        if (sameFile(attached, path))
            return true;
        // Attached from another system folder (the folder was redirected): attach the current one.
        if (!detachReportDb(db, error))
            return false;
    }
    if (!checkFile(path, error))
        return false;

    QSqlQuery q(db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + kReportSchema);
    q.addBindValue(readWriteUri(path));
    if (!q.exec()) {
        setError(error, describeError(q.lastError()));
        return false;
    }
    QString err;
    if (!exec(db, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(kReportSchema), &err)) {
        detachReportDb(db, nullptr);
        setError(error, err);
        return false;
    }
    return true;
}

bool detachReportDb(QSqlDatabase db, QString *error)
{
    if (!db.isOpen() || attachedReportFile(db).isEmpty())
        return true;
    if (inTransaction(db)) {
        setError(error, QStringLiteral("不能在事务中断开报表数据库"));
        return false;
    }
    return exec(db, QStringLiteral("DETACH DATABASE ") + kReportSchema, error);
}

} // namespace Database
