#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// A scratch SQLite database for tests of the data layer, so they need not write connection and
// statement helpers by hand: an in-memory database (or a file, which several scratch connections may
// share), opened under its own connection name and removed again when the object goes.
//
//   ScratchDatabase scratch("model");
//   QVERIFY(scratch.exec("CREATE TABLE Item(sid INTEGER PRIMARY KEY, code TEXT)"));
//   DataSet ds(scratch.db());
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &connectionName, const QString &file = QStringLiteral(":memory:"));
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const { return db().isOpen(); }

    // Runs a statement with bound values; false with `error` when it cannot be prepared or fails.
    bool exec(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr) const;
    // First column of the first row (invalid QVariant when there is none or the statement fails).
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;

    // The same on any connection (the platform fixture's helpers use them too).
    static bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error);
    static QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds);

    // A database file looked at from outside the program, through a connection of its own that is gone
    // again afterwards: the first column of the first row of `sql`, read-only (invalid when the file is no
    // database or there is no such row); and statements run in order (false at the first that fails).
    static QVariant scalarIn(const QString &file, const QString &sql);
    static bool execIn(const QString &file, const QStringList &sql);

private:
    QString m_name;
};
