#pragma once
// What the update program's run tests share: the old and the new program (real programs of this machine
// marked with their versions), a program folder holding the old one, an HTTP server on this machine, a
// launcher that records what would be started, settings that point the update at that server, and a run
// recorded step by step.
#include "LocalUpdateServer.h"
#include "TestPrograms.h"
#include "TestSigning.h"

#include "platform/os/Launcher.h"
#include "updater/UpdateRun.h"

#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace UpdateTest {
inline const QString kOld = QStringLiteral("2.0.1.4001");
inline const QString kNew = QStringLiteral("2.0.1.5000");

inline const QByteArray &oldProgram()
{
    static const QByteArray p = TestPrograms::program(kOld);
    return p;
}
inline const QByteArray &newProgram()
{
    static const QByteArray p = TestPrograms::program(kNew);
    return p;
}

struct RunRecord
{
    UpdateRun::Outcome outcome = UpdateRun::Outcome::Running;
    QStringList lines;
    QList<UpdateRun::Icon> icons;
    QString detail;
};
} // namespace UpdateTest

class UpdateTestBase : public QObject
{
protected:
    QTemporaryDir *m_dir = nullptr;
    RecordingLauncher *m_launcher = nullptr;
    LocalUpdateServer *m_server = nullptr;

    QString programDir() const { return m_dir->path() + QLatin1Char('/'); }
    QString program() const { return programDir() + QStringLiteral("Sale"); }

    UpdateSettings settings(int httpTimeoutMs = 3000) const
    {
        UpdateSettings s;
        s.baseUrl = m_server->baseUrl();
        s.probeSites = {QUrl(m_server->baseUrl())};
        s.probeTimeoutMs = 2000;
        s.httpTimeoutMs = httpTimeoutMs;
        s.smallFileLimitMs = 10000;
        s.rateWindowMs = 10000;
        s.sizeLimitFloor = 0; // the limit is a few times the installed program
        s.trialTimeoutMs = 5000;
        s.publisherKey = TestSigning::publicKey();
        return s;
    }

    // A fresh folder holding the old program, a fresh server and launcher: each test's start.
    void setUp(QFile::Permissions programPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup)
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_launcher = &RecordingLauncher::installNew();
        m_server = new LocalUpdateServer;
        writeOldProgram(programPermissions);
    }
    void tearDown()
    {
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete m_server;
        delete m_dir;
        Launcher::install(nullptr);
    }

    void writeOldProgram(QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup)
    {
        QFile f(program());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(UpdateTest::oldProgram());
        f.close();
        QVERIFY(f.setPermissions(perms));
    }

    QByteArray installedBytes() const
    {
        QFile f(program());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    UpdateTest::RunRecord runOnce(UpdateRun &run, bool start = true)
    {
        UpdateTest::RunRecord r;
        connect(&run, &UpdateRun::stepAdded, this, [&r](const QString &text, UpdateRun::Icon icon) {
            r.lines << text;
            r.icons << icon;
        });
        QSignalSpy done(&run, &UpdateRun::finished);
        if (start)
            run.start();
        if (done.isEmpty())
            done.wait(20000);
        r.outcome = run.outcome();
        r.detail = run.detail();
        return r;
    }
    UpdateTest::RunRecord runOnce(const UpdateSettings &s)
    {
        UpdateRun run(s, programDir());
        return runOnce(run);
    }
};
