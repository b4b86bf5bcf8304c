#include "platform/db/Database.h"

#include "platform/os/AppPaths.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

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
    return true;
}

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        setError(error, sqlErrorText(q.lastError()));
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
        setError(error, sqlErrorText(db.lastError()));
        return false;
    }
    // Rollback journal (not WAL): the files may be shared by several workstations over a network
    // folder, where WAL's shared memory does not work. Foreign keys are enforced wherever a table
    // declares one. Reading sqlite_master also proves the file is a database at all.
    QString err;
    if (!exec(db, QStringLiteral("PRAGMA busy_timeout = 5000"), &err)
        || !exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"), &err)
        || !exec(db, QStringLiteral("PRAGMA foreign_keys = ON"), &err)
        || !exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &err)) {
        db.close();
        setError(error, err);
        return false;
    }
    return true;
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

QString reportDbPath() { return AppPaths::systemFile(kReportDbFile); }

bool isReportDbAttached(QSqlDatabase db)
{
    return db.isOpen() && !attachedReportFile(db).isEmpty();
}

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
        setError(error, sqlErrorText(q.lastError()));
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
