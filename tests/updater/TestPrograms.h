#pragma once
// Real programs for the update tests. The test executable itself stands in for Sale: started with the
// version argument it answers as Sale does (through the same function), so a copy of it with a version
// marker appended is a program that runs on this machine and carries the version the test wants.
// UPDATE_TEST_TRIAL in the environment makes the answering copy misbehave: "hang" never ends, "crash"
// aborts, "chatter" prints without end; "fork-hang" and "fork-answer" first start a child that lives on
// for a minute, then never end or answer; "setsid-hang" and "setsid-answer" do the same with a child that
// leaves for a session of its own, and "daemon-hang" and "daemon-answer" with a grandchild in a session of
// its own whose parent has ended (a double fork). The file named by UPDATE_TEST_CHILD_PID gets the pid of
// the child (or grandchild) on its first line and the trial's own on the second.
//
// Started as `<test> --test-run-trial PROGRAM`, the executable stands in for the update program while it
// tries PROGRAM (through the same trial, for a minute), so a test can kill it in the middle.
#include "platform/os/VersionMarker.h"
#include "shell/UpdateCheck.h"
#include "updater/ProgramCheck.h"
#include "updater/TrialGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace TestPrograms {

// Called first thing in main(): true when this run is a copy answering the version argument.
inline bool answerAsProgram(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], UpdateCheck::kVersionArgument) != 0)
        return false;
    const QByteArray mode = qgetenv("UPDATE_TEST_TRIAL");
    if (mode.startsWith("fork-") || mode.startsWith("setsid-") || mode.startsWith("daemon-")) {
        // The lingering process is named through a pipe before the trial answers: it might be ended
        // before it could name itself.
        int named[2];
        if (::pipe(named) != 0)
            std::abort();
        const pid_t child = ::fork();
        if (child == 0) {
            if (!mode.startsWith("fork-"))
                ::setsid();
            pid_t lingering = ::getpid();
            if (mode.startsWith("daemon-")) {
                lingering = ::fork();
                if (lingering != 0) {
                    [[maybe_unused]] const ssize_t n = ::write(named[1], &lingering, sizeof lingering);
                    ::_exit(0); // the grandchild is left an orphan
                }
                ::setsid();
                lingering = ::getpid();
            } else {
                [[maybe_unused]] const ssize_t n = ::write(named[1], &lingering, sizeof lingering);
            }
            ::sleep(60);
            ::_exit(0);
        }
        pid_t lingering = 0;
        if (::read(named[0], &lingering, sizeof lingering) != ssize_t(sizeof lingering))
            std::abort();
        QFile pidFile(QString::fromLocal8Bit(qgetenv("UPDATE_TEST_CHILD_PID")));
        if (pidFile.open(QIODevice::WriteOnly))
            pidFile.write(QByteArray::number(qint64(lingering)) + '\n' + QByteArray::number(qint64(::getpid())));
        pidFile.close();
        if (mode.endsWith("-hang"))
            ::sleep(60);
    }
    if (mode == "hang")
        ::sleep(60);
    else if (mode == "crash")
        std::abort();
    else if (mode == "chatter")
        for (;;)
            std::fputs("2.0.1.5000\n", stdout);
    return UpdateCheck::answerVersionArgument(argc, argv);
}

// Whether the process `pid` is still there to do anything (one that ended but was not yet reaped by its
// parent counts as gone).
inline bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'Z' && text.at(close + 2) != 'X';
}

// The update program's stand-in for a test that kills it while it tries a program: runs the trial of
// argv[2] from its folder for up to a minute, then ends.
inline bool runTrialAsUpdater(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--test-run-trial") != 0)
        return false;
    QCoreApplication app(argc, argv);
    const QString program = QString::fromLocal8Bit(argv[2]);
    ProgramTrial trial(program, QFileInfo(program).absolutePath(), 60000);
    QObject::connect(&trial, &ProgramTrial::finished, &app, &QCoreApplication::quit);
    trial.start();
    app.exec();
    return true;
}

// The processes of the machine whose command line names `text` (an ended one not yet reaped does not count).
inline QList<qint64> processesNaming(const QString &text)
{
    QList<qint64> out;
    const QByteArray wanted = QFile::encodeName(text);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted) && isAlive(pid))
            out << pid;
    }
    return out;
}

inline QByteArray ownBytes()
{
    static const QByteArray bytes = [] {
        QFile f(QStringLiteral("/proc/self/exe"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// A runnable program of this machine marked with `version`.
inline QByteArray program(const QString &version) { return ownBytes() + VersionMarker::markerFor(version); }

// The same program with another processor named in its header.
inline QByteArray otherMachine(const QString &version)
{
    QByteArray p = program(version);
    const bool big = p.at(5) == 2;
    const int own = big ? (quint8(p.at(18)) << 8) | quint8(p.at(19)) : (quint8(p.at(19)) << 8) | quint8(p.at(18));
    const int other = own == 62 ? 183 : 62; // x86-64 <-> AArch64
    p[big ? 19 : 18] = char(other & 0xff);
    p[big ? 18 : 19] = char(other >> 8);
    return p;
}

// The same program with the other word size (32 or 64 bits) in its header, and the same processor.
inline QByteArray otherClass(const QString &version)
{
    QByteArray p = program(version);
    p[4] = char(p.at(4) == 1 ? 2 : 1);
    return p;
}

// A system program (an ELF of this machine) with a version marker appended.
inline QByteArray systemProgram(const QString &path, const QString &version)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() + VersionMarker::markerFor(version) : QByteArray();
}

// What the file at `path` prints when asked for its version; empty when it does not answer with 0.
inline QString answerOf(const QString &path)
{
    QProcess p;
    p.setProgram(path);
    p.setArguments({QString::fromLatin1(UpdateCheck::kVersionArgument)});
    p.start();
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLatin1(p.readAllStandardOutput().trimmed());
}

// The peak memory of this process so far, in KB.
inline qint64 peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace TestPrograms

// QTEST_MAIN for the update tests: the executable first answers the version argument when asked.
#define UPDATE_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (TrialGuard::isGuardCall(argc, argv))                                                                       \
            return TrialGuard::run(argc, argv);                                                                        \
        if (TestPrograms::answerAsProgram(argc, argv) || TestPrograms::runTrialAsUpdater(argc, argv))                  \
            return 0;                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
