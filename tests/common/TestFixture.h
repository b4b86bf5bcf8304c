#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

class FixedClock;
class ScriptedMessageService;

// A fresh program for one test, undone when the fixture goes out of scope:
//  - a temporary program folder with copies of the delivered SalesDB.db and SendDB.db, a system
//    folder with Report.db (unless asked not to) and a temporary folder; AppPaths points at them;
//  - a fixed clock (2026-12-14 10:00:00 unless set otherwise);
//  - the scripted message service (messages()) recording every box and answering questions;
//  - con1 opened on the copy, the login context reset (CurCompanyName read from Company).
// loginAdmin() / loginAs() fill the login context as a successful login does.
class TestFixture
{
public:
    struct Options
    {
        bool withReportDb = true;   // copy Report.db into the system folder
        bool openCon1 = true;       // open con1 on the copied SalesDB.db
        QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
    };

    // The delivered administrator.
    static inline const QString kAdminCode = QStringLiteral("admin");
    static inline const QString kAdminName = QStringLiteral("系统管理员");
    static inline const QString kAdminPassword = QStringLiteral("admin");

    TestFixture();
    explicit TestFixture(const Options &options);
    ~TestFixture();
    TestFixture(const TestFixture &) = delete;
    TestFixture &operator=(const TestFixture &) = delete;

    // False when the folders or databases could not be set up; errorString() says why.
    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QString programDir() const;   // with a trailing '/'
    QString systemDir() const;
    QString tempDir() const;
    QString programFile(const QString &name) const { return programDir() + name; }
    QString systemFile(const QString &name) const { return systemDir() + name; }
    // The folder holding the freshly built delivered databases.
    static QString templateDir();

    ScriptedMessageService &messages();
    FixedClock &clock();
    void setNow(const QDateTime &t);

    // con1 (reopened when closed).
    QSqlDatabase db() const;
    // Copies Report.db into the system folder (replacing one there) / removes it.
    bool installReportDb();
    bool removeReportDb();

    // Logs the delivered administrator in. False when the row is missing.
    bool loginAdmin();
    // Logs in the Employee row with this code (as the login does after a successful check: code,
    // name, rights strings, super-user flag). False when there is no such row. Disabled users and
    // passwords are not checked here.
    bool loginAs(const QString &code);

    // Small helpers for tests on con1: run a statement with bound values.
    bool exec(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr) const;
    // First column of the first row (invalid QVariant when there is none or the statement fails).
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;

private:
    void setUp(const Options &options);
    static bool copyFile(const QString &from, const QString &to, QString *error);

    QTemporaryDir m_root;
    QString m_error;
    FixedClock *m_clock = nullptr;                   // owned by Clock
    ScriptedMessageService *m_messages = nullptr;    // owned by MessageService
};
