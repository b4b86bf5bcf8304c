#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

class FixedClock;
class ScriptedMessageService;

// A fresh program folder for one test of the platform layer, undone when the fixture goes out of scope:
//  - a temporary program folder with copies of the delivered SalesDB.db and SendDB.db, a system
//    folder with Report.db (unless asked not to) and a temporary folder; AppPaths points at them;
//  - a fixed clock (2026-12-14 10:00:00 unless set otherwise);
//  - the scripted message service (messages()) recording every box and answering questions;
//  - con1 opened on the copy.
// It uses the platform library only, so the platform's tests link nothing of the program's own code
// (a platform file that reaches into shell/ fails to link there). Tests of the program use TestFixture,
// which adds the login.
class PlatformFixture
{
public:
    struct Options
    {
        bool withReportDb = true; // copy Report.db into the system folder
        bool openCon1 = true;     // open con1 on the copied SalesDB.db
        QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
    };

    PlatformFixture();
    explicit PlatformFixture(const Options &options);
    virtual ~PlatformFixture();
    PlatformFixture(const PlatformFixture &) = delete;
    PlatformFixture &operator=(const PlatformFixture &) = delete;

    // False when the folders or databases could not be set up; errorString() says why.
    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QString programDir() const; // with a trailing '/'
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

    // Small helpers for tests on con1: run a statement with bound values.
    bool exec(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr) const;
    // First column of the first row (invalid QVariant when there is none or the statement fails).
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const;

private:
    void setUp(const Options &options);
    static bool copyFile(const QString &from, const QString &to, QString *error);

    QTemporaryDir m_root;
    QString m_error;
    FixedClock *m_clock = nullptr;                // owned by Clock
    ScriptedMessageService *m_messages = nullptr; // owned by MessageService
};
