/*
 * Gives each test its own SQLite connection, held under a caller-chosen name for as long as the
 * object lives, plus statement helpers that work on it or on any other connection. The instance
 * exec and scalar pass db() to the static versions, so binding and error reporting are written
 * only once. scalarIn and execIn each open a file under a fixed connection name, do their work and
 * remove that connection before returning. A name must not belong to another live connection while
 * its object or helper holds it.
 */
#include "tests/common/ScratchDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

ScratchDatabase::ScratchDatabase(const QString &connectionName, const QString &file) : m_name(connectionName)
{
    // The open result is not stored; isOpen() reports it later. A connection that failed to open
    // makes later prepares fail, so exec returns false and scalar returns an invalid QVariant.
    // With the default ":memory:" each object gets a database of its own.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    db.open();
}

ScratchDatabase::~ScratchDatabase()
{
    {
        // Passing false fetches the handle without reopening a closed connection just to close it.
        // The handle lives in its own block, so no QSqlDatabase copy is alive when removeDatabase
        // runs below.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ScratchDatabase::exec(const QString &sql, const QVariantList &binds, QString *error) const
{
    return exec(db(), sql, binds, error);
}

QVariant ScratchDatabase::scalar(const QString &sql, const QVariantList &binds) const
{
    return scalar(db(), sql, binds);
}

// Values are bound by position in list order, so `binds` must match the ? placeholders one for
// one. Failures in both prepare and exec write the driver's text to `error` when it is given.
bool ScratchDatabase::exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// Failing to prepare, failing to run and returning no row all give the same invalid QVariant, so a
// caller cannot tell them apart.
QVariant ScratchDatabase::scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return QVariant();
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // Only the first row is read; any further rows are ignored.
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

QVariant ScratchDatabase::scalarIn(const QString &file, const QString &sql)
{
    QVariant v;
    const QString name = QStringLiteral("scratch_peek");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only means the look cannot change the file. A missing path fails to open instead of
        // creating an empty database, and `v` stays invalid.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0);
        }
    }
    // This runs after the block, so the handle and the query are destroyed first and the
    // connection can really go.
    QSqlDatabase::removeDatabase(name);
    return v;
}

bool ScratchDatabase::execIn(const QString &file, const QStringList &sql)
{
    bool ok = true;
    const QString name = QStringLiteral("scratch_edit");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // `ok` starts as the open result. The && stops at the first failure, so once the open or a
        // statement fails, no later statement runs. Each statement runs in a fresh query with no
        // bound values.
        ok = db.open();
        for (const QString &s : sql)
            ok = ok && QSqlQuery(db).exec(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
