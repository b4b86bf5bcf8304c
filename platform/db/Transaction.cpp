/*
 * Wraps one SQLite transaction on a connection. The constructor begins it, commit() ends it, and
 * rollback() or the destructor undoes it. m_active stops a second COMMIT or ROLLBACK, and m_error
 * holds the described text of the last failure.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("数据库连接未打开");
        return;
    }
    // If BEGIN fails, m_active stays false, so commit() reports this error and the destructor does
    // nothing.
    m_active = run("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::run(const char *sql)
{
    QSqlQuery q(m_db);
    if (q.exec(QString::fromLatin1(sql)))
        return true;
    const QSqlError e = q.lastError();
    m_error = Database::describeError(e);
    return false;
}

bool Transaction::commit()
{
    if (!m_active) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("事务未开始");
        return false;
    }
    if (run("COMMIT")) {
        m_active = false;
        m_committed = true;
        return true;
    }
    // A failed COMMIT (for instance a deferred constraint) leaves the transaction open: undo it so
    // nothing half-written stays behind.
    const QString commitError = m_error;
    rollback();
    m_error = commitError;
    return false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // This is cleared before ROLLBACK runs, so the destructor never repeats a rollback that
    // failed.
    m_active = false;
    run("ROLLBACK");
}
