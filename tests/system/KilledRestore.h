#pragma once
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "system/DataMaintenance.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

// A restore killed part-way, as a power cut or a kill leaves it: the test program starts itself again as
// a child that restores and dies at the step it is given. The test's main() hands such a start to
// killedRestoreChild() (see restoreTestMain()).
namespace KilledRestore {

inline constexpr char kChildFlag[] = "--restore-child";
// The child's exit code when it died at its step.
inline constexpr int kDiedAtStep = 86;

// Restores `backupFile` over the fixture's database in a child process that dies at `step`; returns the
// child's exit code (kDiedAtStep as it should be, -1 when it did not end in time).
inline int restoreKilledAt(TestFixture &fx, const QString &backupFile, DataMaintenance::RestoreStep step)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), fx.programDir(), backupFile, QString::number(int(step))});
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitCode();
}

// The child: arguments as restoreKilledAt() gives them.
inline int killedRestoreChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    AppPaths::setProgramDir(args.at(2));
    // The fixture's data folder beside the program folder: the working copies' ledger stays in the test.
    AppPaths::setSystemDir(QDir(args.at(2)).filePath(QStringLiteral("../system")));
    if (!Database::openCon1())
        return 2;
    const int stopAt = args.at(4).toInt();
    DataMaintenance::restore(args.at(3), args.at(2), QDateTime::currentDateTime(),
                             [stopAt](DataMaintenance::RestoreStep s) {
                                 if (int(s) == stopAt)
                                     ::_exit(kDiedAtStep); // as abrupt as a kill: no clean-up runs
                             });
    return 1;
}

// The main() of a test that kills restores: the child when started as one, else the test object's run.
template <typename Test> int restoreTestMain(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return killedRestoreChild(argc, argv);
    QApplication app(argc, argv);
    Test t;
    return QTest::qExec(&t, argc, argv);
}

// The hidden files of a folder (the working copies a restore or backup writes start with a dot).
inline QStringList hiddenIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return !n.startsWith('.'); }),
                names.end());
    return names;
}

} // namespace KilledRestore
