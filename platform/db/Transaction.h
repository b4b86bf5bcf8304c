#pragma once
#include <QSqlDatabase>
#include <QString>

// Writes that belong together run inside one Transaction:
//
//   Transaction tr(Database::con1());
//   if (!tr.isActive()) { report tr.errorText(); return; }
//   ... statements ...
//   if (!tr.commit()) { report tr.errorText(); }
//
// The constructor begins with BEGIN IMMEDIATE, so the write lock is taken at once (another
// workstation's writer waits for the busy time-out instead of failing half-way). Unless commit()
// succeeded, the destructor rolls everything back, also when an exception leaves the scope.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // True after a successful BEGIN until commit() or rollback().
    bool isActive() const { return m_active; }
    bool isCommitted() const { return m_committed; }
    // Commits; on failure the transaction is rolled back and false returned with errorText() set
    // (as Database::describeError() gives it: the Chinese reason first, SQLite's text as the detail).
    bool commit();
    // Rolls back now (the destructor then does nothing more).
    void rollback();
    // The database driver's text of the last failure (begin, commit or rollback).
    QString errorText() const { return m_error; }

private:
    bool run(const char *sql);

    QSqlDatabase m_db;
    bool m_active = false;
    bool m_committed = false;
    QString m_error;
};
