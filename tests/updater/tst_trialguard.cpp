// The guard of a trial start: nothing the tried program starts survives the trial, not even when the
// update program itself is killed in the middle of it.
#include "TestPrograms.h"

#include "updater/ProgramCheck.h"
#include "updater/TrialGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
bool writeProgram(const QString &path, const QByteArray &bytes, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(perms);
}
// The pids a forking trial wrote: the lingering process's, then its own; empty until both are there.
QList<qint64> readPids(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() != 2 || lines.at(1).isEmpty())
        return {};
    return {lines.at(0).toLongLong(), lines.at(1).toLongLong()};
}
constexpr QFile::Permissions kRunnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
} // namespace

class TestTrialGuard : public QObject
{
    Q_OBJECT

private slots:
    // The update program is killed while the downloaded program is tried: the trial, whatever it started
    // and the guard all end.
    void updaterKilledDuringTheTrial_data()
    {
        QTest::addColumn<QByteArray>("trial");
        QTest::newRow("child in the trial's session") << QByteArray("fork-hang");
        QTest::newRow("child in its own session") << QByteArray("setsid-hang");
        QTest::newRow("orphaned grandchild in its own session") << QByteArray("daemon-hang");
    }
    void updaterKilledDuringTheTrial()
    {
        QFETCH(QByteArray, trial);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral(".Sale_Update.Tr1aL0"));
        QVERIFY(writeProgram(program, TestPrograms::program(QStringLiteral("2.0.1.5000")), kRunnable));
        const QString pidFile = dir.filePath(QStringLiteral("pids"));

        QProcess updater;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("UPDATE_TEST_TRIAL"), QString::fromLatin1(trial));
        env.insert(QStringLiteral("UPDATE_TEST_CHILD_PID"), pidFile);
        updater.setProcessEnvironment(env);
        updater.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--test-run-trial"), program});
        QVERIFY(updater.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(readPids(pidFile).size(), 2, 20000);
        const qint64 lingering = readPids(pidFile).at(0);
        const qint64 tried = readPids(pidFile).at(1);
        QVERIFY(lingering > 0 && tried > 0);
        QVERIFY(TestPrograms::isAlive(lingering));
        QVERIFY(TestPrograms::isAlive(tried));

        updater.kill(); // SIGKILL: the update program can do nothing more
        QVERIFY(updater.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!TestPrograms::isAlive(lingering), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!TestPrograms::isAlive(tried), 10000);
        // Nothing else of the trial either, the guard included (its command line names the program).
        QTRY_COMPARE_WITH_TIMEOUT(TestPrograms::processesNaming(program), QList<qint64>(), 10000);
    }

    // The guard passes on what the trial did: its output and exit code, a crash as a crash, and the
    // reason when the program cannot be run at all.
    void guardReportsTheTrial_data()
    {
        QTest::addColumn<QByteArray>("trial");
        QTest::addColumn<bool>("runnable");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("answers") << QByteArray() << true << true << QStringLiteral("2.0.1.5000");
        QTest::newRow("crashes") << QByteArray("crash") << true << false << QStringLiteral("程序异常终止");
        QTest::newRow("cannot be run") << QByteArray() << false << false
                                       << QStringLiteral("程序无法执行：%1").arg(qt_error_string(EACCES));
    }
    void guardReportsTheTrial()
    {
        QFETCH(QByteArray, trial);
        QFETCH(bool, runnable);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Sale"));
        QVERIFY(writeProgram(program, TestPrograms::program(QStringLiteral("2.0.1.5000")),
                             runnable ? kRunnable : QFile::ReadOwner | QFile::WriteOwner));
        qputenv("UPDATE_TEST_TRIAL", trial);
        ProgramTrial t(program, dir.path(), 10000);
        QSignalSpy finished(&t, &ProgramTrial::finished);
        t.start();
        QVERIFY(finished.wait(20000));
        qunsetenv("UPDATE_TEST_TRIAL");
        QCOMPARE(finished.first().at(0).toBool(), ok);
        // The program answers with the version it was built with; the marker's is for the file reader.
        QCOMPARE(finished.first().at(1).toString(), ok ? VersionMarker::ownVersion() : text);
    }

    // The built update program is the guard when started as one: a child that leaves for its own session
    // ends with the trial.
    void builtUpdateGuards()
    {
        const QString update = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Update");
        if (!QFileInfo::exists(update))
            QSKIP("Update is not built");
        QProcess guard;
        guard.start(update, {QString::fromLatin1(TrialGuard::kArgument), QStringLiteral("/bin/sh"),
                             QStringLiteral("-c"), QStringLiteral("setsid sleep 300 >/dev/null & echo $!")});
        QVERIFY(guard.waitForFinished(10000));
        QCOMPARE(guard.exitStatus(), QProcess::NormalExit);
        QCOMPARE(guard.exitCode(), 0);
        const qint64 child = guard.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(child > 0);
        QVERIFY(!TestPrograms::isAlive(child));
    }
};

UPDATE_TEST_MAIN(TestTrialGuard)
#include "tst_trialguard.moc"
