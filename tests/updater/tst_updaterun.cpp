// The update steps against an HTTP server on this machine: what is fetched, what is installed, what is
// refused, and that a refused or failed run leaves the installed program exactly as it was.
#include "LocalUpdateServer.h"

#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "updater/UpdateRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using Outcome = UpdateRun::Outcome;
using File = LocalUpdateServer::File;
using Mode = LocalUpdateServer::Mode;
Q_DECLARE_METATYPE(LocalUpdateServer::File)

namespace {
const QString kOld = QStringLiteral("2.0.1.4001");
const QString kNew = QStringLiteral("2.0.1.5000");

QByteArray sha256Line(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + "  Sale\n";
}

const QByteArray kOldProgram = LocalUpdateServer::programBytes(kOld, 200 * 1024, 'o');
const QByteArray kNewProgram = LocalUpdateServer::programBytes(kNew, 700 * 1024, 'n');
constexpr auto ok = &LocalUpdateServer::ok;

struct RunRecord
{
    Outcome outcome = Outcome::Running;
    QStringList lines;
    QList<UpdateRun::Icon> icons;
    QString detail;
};
} // namespace

class TestUpdateRun : public QObject
{
    Q_OBJECT

private:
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
        return s;
    }

    RunRecord runOnce(UpdateRun &run, bool start = true)
    {
        RunRecord r;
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

    RunRecord runOnce(const UpdateSettings &s)
    {
        UpdateRun run(s, programDir());
        return runOnce(run);
    }

    void writeOldProgram(QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup)
    {
        QFile f(program());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kOldProgram);
        f.close();
        QVERIFY(f.setPermissions(perms));
    }

    QByteArray installedBytes() const
    {
        QFile f(program());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The old program is there, unchanged, and nothing was left behind or started.
    void verifyUntouched()
    {
        QCOMPARE(installedBytes(), kOldProgram);
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        QVERIFY(m_launcher->calls().isEmpty());
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_launcher = &RecordingLauncher::installNew();
        m_server = new LocalUpdateServer;
        writeOldProgram();
    }

    void cleanup()
    {
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete m_server;
        delete m_dir;
        Launcher::install(nullptr);
    }

    void protocol_data()
    {
        QTest::addColumn<File>("version");
        QTest::addColumn<File>("sale");
        QTest::addColumn<File>("checksum");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("lastLine");

        const File noChecksum{"not found", 404, Mode::Normal, {}, -1};
        const File newer = ok(kNew.toLatin1());
        const File sale = ok(kNewProgram);

        QTest::newRow("no newer version") << ok(kOld.toLatin1()) << sale << noChecksum << Outcome::Latest
                                          << "正在连接升级服务器...";
        QTest::newRow("newer version installed")
            << newer << sale << noChecksum << Outcome::Installed << "主程序升级成功，正在启动...";
        QTest::newRow("newer version with matching checksum")
            << newer << sale << ok(sha256Line(kNewProgram)) << Outcome::Installed << "主程序升级成功，正在启动...";
        QTest::newRow("size not announced, transfer ended cleanly")
            << newer << File{kNewProgram, 200, Mode::NoLength, {}, -1} << noChecksum << Outcome::Installed
            << "主程序升级成功，正在启动...";
        QTest::newRow("truncated download")
            << newer << File{kNewProgram, 200, Mode::Truncated, {}, -1} << noChecksum << Outcome::Incomplete
            << "下载的文件大小不符，更新中止！";
        QTest::newRow("size not announced, download truncated")
            << newer << File{kNewProgram, 200, Mode::Truncated, {}, -1} << noChecksum << Outcome::Incomplete
            << "下载的文件大小不符，更新中止！";
        QTest::newRow("download smaller than announced")
            << newer << File{kNewProgram, 200, Mode::Normal, {}, kNewProgram.size() + 10} << noChecksum
            << Outcome::Incomplete << "下载的文件大小不符，更新中止！";
        QTest::newRow("download larger than announced")
            << newer << File{kNewProgram, 200, Mode::Normal, {}, 1000} << noChecksum << Outcome::Incomplete
            << "下载的文件大小不符，更新中止！";
        QTest::newRow("size not announced, connection lost")
            << newer << File{kNewProgram, 200, Mode::NoLength, {}, -1} << noChecksum << Outcome::ChecksumMismatch
            << "下载的文件校验失败，更新中止！";
        QTest::newRow("empty program") << newer << ok(QByteArray()) << noChecksum << Outcome::Incomplete
                                       << "下载的文件大小不符，更新中止！";
        QTest::newRow("wrong checksum") << newer << sale << ok(sha256Line("something else")) << Outcome::ChecksumMismatch
                                        << "下载的文件校验失败，更新中止！";
        QTest::newRow("unreadable checksum file")
            << newer << sale << ok("not a digest\n") << Outcome::ChecksumMismatch << "下载的文件校验失败，更新中止！";
        QTest::newRow("checksum file fails") << newer << sale << File{"boom", 500, Mode::Normal, {}, -1}
                                             << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("version file 404") << File{"no", 404, Mode::Normal, {}, -1} << sale << noChecksum
                                          << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("program 404") << newer << File{"no", 404, Mode::Normal, {}, -1} << noChecksum
                                     << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("version file redirected")
            << File{"", 302, Mode::Normal, "Location: /elsewhere/Version.ini\r\n", -1} << sale << noChecksum
            << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("program redirected")
            << newer << File{"", 302, Mode::Normal, "Location: /elsewhere/Sale\r\n", -1} << noChecksum
            << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("server stalls") << File{"", 200, Mode::Stall, {}, -1} << sale << noChecksum
                                       << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("download stalls") << newer << File{kNewProgram, 200, Mode::StallBody, {}, -1} << noChecksum
                                         << Outcome::DownloadFailed << "文件下载失败，更新中止！";
    }

    void protocol()
    {
        QFETCH(File, version);
        QFETCH(File, sale);
        QFETCH(File, checksum);
        QFETCH(Outcome, outcome);
        QFETCH(QString, lastLine);
        m_server->files.insert("/Version.ini", version);
        m_server->files.insert("/Sale", sale);
        m_server->files.insert("/Sale.sha256", checksum);
        if (QByteArray(QTest::currentDataTag()) == "size not announced, download truncated") {
            // HEAD gives no size; only the download's own Content-Length tells the file is short.
            m_server->files["/Sale"].headLength = LocalUpdateServer::kNoLength;
        }
        if (QByteArray(QTest::currentDataTag()) == "size not announced, connection lost") {
            // Without a size only the checksum can tell a cut transfer from a whole one.
            m_server->files["/Sale"].body = kNewProgram.left(kNewProgram.size() / 2);
            m_server->files.insert("/Sale.sha256", ok(sha256Line(kNewProgram)));
        }

        const RunRecord r = runOnce(settings(1500));
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.lines.value(0), QStringLiteral("正在检测网络，请稍后..."));
        QCOMPARE(r.lines.last(), lastLine);
        // Every line but the failure's and the in-progress ones carries the done icon.
        for (int i = 0; i < r.lines.size(); ++i) {
            const bool busy = r.lines[i].startsWith(QStringLiteral("正在"));
            const bool failed = i == r.lines.size() - 1 && outcome != Outcome::Installed && outcome != Outcome::Latest;
            QCOMPARE(r.icons[i], failed ? UpdateRun::Icon::Failed : busy ? UpdateRun::Icon::Busy : UpdateRun::Icon::Done);
        }
        // Redirects are never followed.
        for (const QByteArray &request : m_server->requests)
            QVERIFY(!request.contains("/elsewhere"));

        if (outcome != Outcome::Installed) {
            verifyUntouched();
            if (outcome == Outcome::Latest)
                QCOMPARE(m_server->requests, QList<QByteArray>{"GET /Version.ini"});
            return;
        }
        QCOMPARE(installedBytes(), kNewProgram);
        QCOMPARE(VersionMarker::getFileVersion(program()), kNew);
        // The new program has the old one's permissions and nothing else is left in the folder.
        QCOMPARE(QFile::permissions(program()) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadGroup | QFile::ExeGroup);
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        QCOMPARE(m_launcher->calls().size(), 1);
        const RecordingLauncher::Call call = m_launcher->calls().first();
        QCOMPARE(call.kind, RecordingLauncher::Kind::Program);
        QCOMPARE(call.target, program());
        QVERIFY(call.arguments.isEmpty());
        QCOMPARE(call.workingDir, programDir());
        QCOMPARE(r.lines.mid(1, 6), (QStringList{QStringLiteral("因特网连接连接成功..."),
                                                  QStringLiteral("正在连接升级服务器..."),
                                                  QStringLiteral("升级服务器连接成功..."),
                                                  QStringLiteral("获取升级文件大小，")
                                                      + (sale.mode == Mode::NoLength ? QStringLiteral("未知")
                                                                                     : QStringLiteral("700 KB")),
                                                  QStringLiteral("正在下载文件，请稍后..."),
                                                  QStringLiteral("文件下载完毕，正在替换主程序...")}));
    }

    void serverDown()
    {
        UpdateSettings s = settings();
        s.baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(LocalUpdateServer::closedPort());
        const RunRecord r = runOnce(s);
        QCOMPARE(r.outcome, Outcome::ServerFailed);
        QCOMPARE(r.lines.last(), QStringLiteral("升级服务器连接失败，更新中止！"));
        QVERIFY(!r.detail.isEmpty());
        verifyUntouched();
    }

    void notAnHttpAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty (database not read)") << QString();
        QTest::newRow("local file") << QStringLiteral("file:///etc/");
        QTest::newRow("no host") << QStringLiteral("http://:280/");
    }
    void notAnHttpAddress()
    {
        QFETCH(QString, base);
        UpdateSettings s = settings();
        s.baseUrl = base;
        QCOMPARE(runOnce(s).outcome, Outcome::ServerFailed);
        QVERIFY(m_server->requests.isEmpty());
        verifyUntouched();
    }

    void internetProbe_data()
    {
        QTest::addColumn<bool>("firstUp");
        QTest::addColumn<bool>("secondUp");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("first site answers") << true << false << Outcome::Latest;
        QTest::newRow("only the second site answers") << false << true << Outcome::Latest;
        QTest::newRow("neither answers") << false << false << Outcome::NoInternet;
    }
    void internetProbe()
    {
        QFETCH(bool, firstUp);
        QFETCH(bool, secondUp);
        QFETCH(Outcome, outcome);
        m_server->files.insert("/Version.ini", ok(kOld.toLatin1()));
        const QUrl down(QStringLiteral("http://127.0.0.1:%1/").arg(LocalUpdateServer::closedPort()));
        UpdateSettings s = settings();
        s.probeSites = {firstUp ? QUrl(m_server->baseUrl()) : down, secondUp ? QUrl(m_server->baseUrl()) : down};
        const RunRecord r = runOnce(s);
        QCOMPARE(r.outcome, outcome);
        if (outcome == Outcome::NoInternet) {
            QCOMPARE(r.lines, (QStringList{QStringLiteral("正在检测网络，请稍后..."),
                                           QStringLiteral("因特网连接失败，更新被中止！")}));
            QVERIFY(m_server->requests.isEmpty());
        }
        verifyUntouched();
    }

    void noProbeSitesSkipsTheTest()
    {
        m_server->files.insert("/Version.ini", ok(kOld.toLatin1()));
        UpdateSettings s = settings();
        s.probeSites.clear();
        QCOMPARE(runOnce(s).outcome, Outcome::Latest);
    }

    void targetCannotBeReplaced_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only program folder") << true;
        QTest::newRow("a folder in the program's place") << false;
    }
    void targetCannotBeReplaced()
    {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        if (!readOnlyFolder) {
            QVERIFY(QFile::remove(program()));
            QVERIFY(QDir(programDir()).mkpath(QStringLiteral("Sale/keep")));
        }
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        m_server->files.insert("/Sale", ok(kNewProgram));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        const RunRecord r = runOnce(settings());
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.outcome, Outcome::ReplaceFailed);
        QCOMPARE(r.lines.last(), QStringLiteral("替换主程序失败，更新中止！"));
        QVERIFY(!r.detail.isEmpty());
        if (readOnlyFolder) {
            verifyUntouched();
        } else {
            QVERIFY(QFileInfo(programDir() + QStringLiteral("Sale/keep")).isDir());
            QVERIFY(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            QVERIFY(m_launcher->calls().isEmpty());
        }
    }

    void startFailureIsReported()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        m_server->files.insert("/Sale", ok(kNewProgram));
        m_launcher->queueResult(false);
        const RunRecord r = runOnce(settings());
        QCOMPARE(r.outcome, Outcome::StartFailed);
        QCOMPARE(r.lines.last(), QStringLiteral("启动主程序失败，请手动启动！"));
        QCOMPARE(installedBytes(), kNewProgram);
    }

    // A download that ends while the run is held is neither checked nor installed until it is released;
    // a cancel instead leaves everything as it was.
    void holdAndCancel_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("released") << false;
        QTest::newRow("cancelled") << true;
    }
    void holdAndCancel()
    {
        QFETCH(bool, cancel);
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        m_server->files.insert("/Sale", ok(kNewProgram));
        UpdateRun run(settings(), programDir());
        QSignalSpy progress(&run, &UpdateRun::downloadProgress);
        run.hold(); // held from the start, so the end of the transfer cannot slip in before
        run.start();
        // The whole file arrives and the transfer ends meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().first().toLongLong() == kNewProgram.size(),
                                 20000);
        QTest::qWait(200);
        QCOMPARE(run.outcome(), Outcome::Running);
        QVERIFY(run.isDownloading());
        QCOMPARE(installedBytes(), kOldProgram);
        if (cancel) {
            run.cancel();
            QCOMPARE(run.outcome(), Outcome::Cancelled);
            QVERIFY(!run.isDownloading());
            verifyUntouched();
        } else {
            run.release();
            QTRY_COMPARE_WITH_TIMEOUT(run.outcome(), Outcome::Installed, 20000);
            QCOMPARE(installedBytes(), kNewProgram);
        }
    }

    void cancelDuringTransfer()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        m_server->files.insert("/Sale", File{kNewProgram, 200, Mode::StallBody, {}, -1});
        UpdateRun run(settings(), programDir());
        QSignalSpy progress(&run, &UpdateRun::downloadProgress);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);
        run.cancel();
        QTest::qWait(100);
        QCOMPARE(run.outcome(), Outcome::Cancelled);
        verifyUntouched();
    }
};

QTEST_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
