#pragma once
#include <QString>

// Where the program finds its files. The program folder holds Sale, Update, SalesDB.db, SendDB.db,
// the ini files and the shipped pages; the system folder is a per-user data folder (it holds Report.db).
// Tests point all three at a temporary directory.
class AppPaths
{
public:
    // Folders end with a '/' so callers can append a file name, as the program has always done.
    static QString programDir();
    static QString systemDir();
    static QString tempDir();

    static QString programFile(const QString &name) { return programDir() + name; }
    static QString systemFile(const QString &name) { return systemDir() + name; }

    // Redirection for tests; an empty text restores the default.
    static void setProgramDir(const QString &dir);
    static void setSystemDir(const QString &dir);
    static void setTempDir(const QString &dir);
};
