// The update steps against an HTTP server on this machine: what is fetched, what is installed, what is
// refused, and that a refused or failed run leaves the installed program exactly as it was and runnable.
#include "UpdateTestBase.h"

#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "shell/UpdateCheck.h"
#include "updater/UpdateFormat.h"
#include "updater/UpdateRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Outcome = UpdateRun::Outcome;
using File = LocalUpdateServer::File;
using Mode = LocalUpdateServer::Mode;
// Lets File travel in QTest data columns, which need a registered metatype.
Q_DECLARE_METATYPE(LocalUpdateServer::File)

using namespace UpdateTest;

namespace {

// The maker's signature of `data`, as the server offers it beside the program.
LocalUpdateServer::File signatureOf(const QByteArray &data) { return LocalUpdateServer::ok(TestSigning::sign(data)); }

// A pointer to LocalUpdateServer::ok, so rows can write ok(bytes) for a normal 200 answer.
constexpr auto ok = &LocalUpdateServer::ok;
// Answers the signature request with 404, which the run reports as Unsigned rather than as a
// server failure.
const File kNoSignature{"not found", 404, Mode::Normal, {}, -1, -1};
const File kSignTheBody{{}, 0, Mode::Normal, {}, -1, -1}; // stands for the maker's signature of the program served

} // namespace

class TestUpdateRun : public UpdateTestBase
{
    Q_OBJECT

private:
    // The server offers `sale` as the program, with the maker's signature of it.
    void serveProgram(const File &sale)
    {
        // The signature is made from sale.body, so a test that serves a different /Sale.sig must
        // insert it after this call.
        m_server->files.insert("/Sale", sale);
        m_server->files.insert("/Sale.sig", signatureOf(sale.body));
    }

    // The old program is there, unchanged and runnable, and nothing was left behind or started.
    void verifyUntouched()
    {
        // Comparing the bytes, the folder listing with hidden files, the launcher calls and the
        // program's own answer covers the content, any leftover download or side copy, any start,
        // and whether the program still runs.
        QCOMPARE(installedBytes(), oldProgram());
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        QVERIFY(m_launcher->calls().isEmpty());
        QCOMPARE(TestPrograms::answerOf(program()), VersionMarker::ownVersion());
    }

private slots:
    // Qt Test calls init before each test function and before each of its data rows, and cleanup
    // after, so every row starts from what setUp builds.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void protocol_data()
    {
        QTest::addColumn<File>("version");
        QTest::addColumn<File>("sale");
        QTest::addColumn<File>("signature");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("lastLine");

        // Built once from the new program's bytes; rows that need a mismatching signature make
        // their own.
        const File signature = signatureOf(newProgram());
        const File newer = ok(kNew.toLatin1());
        const File sale = ok(newProgram());

        // When the announced version is not newer, the run ends after the version check, so its
        // last line is the in-progress server line and no failure line follows.
        QTest::newRow("no newer version")
            << ok(kOld.toLatin1()) << sale << signature << Outcome::Latest << "正在连接升级服务器...";
        QTest::newRow("newer version installed")
            << newer << sale << signature << Outcome::Installed << "主程序升级成功，正在启动...";
        QTest::newRow("newer version, no signature file")
            << newer << sale << kNoSignature << Outcome::Unsigned << "升级文件没有发布者签名，更新中止！";
        // The fifth and sixth File fields are the lengths announced by the size query and by the
        // download (headLength, getLength). Here the size query withholds its length but the
        // download gives one, and that is enough to install.
        QTest::newRow("size not announced by the size query, announced by the download")
            << newer << File{newProgram(), 200, Mode::Normal, {}, LocalUpdateServer::kNoLength, -1} << signature
            << Outcome::Installed << "主程序升级成功，正在启动...";
        // Neither request announces a length, so even a transfer that ends normally is refused as
        // SizeRefused.
        QTest::newRow("size never announced, transfer ended cleanly")
            << newer << File{newProgram(), 200, Mode::NoLength, {}, -1} << signature << Outcome::SizeRefused
            << "服务器未告知升级文件大小，更新中止！";
        QTest::newRow("truncated download") << newer << File{newProgram(), 200, Mode::Truncated, {}, -1} << signature
                                            << Outcome::Incomplete << "下载的文件大小不符，更新中止！";
        // The data matches the row above; protocol() tells the two apart by tag and withholds the
        // size-query length for this row only.
        QTest::newRow("size not announced, download truncated")
            << newer << File{newProgram(), 200, Mode::Truncated, {}, -1} << signature << Outcome::Incomplete
            << "下载的文件大小不符，更新中止！";
        // The announcement is ten bytes more than what is served, and any mismatch between the
        // announced and received size counts as Incomplete.
        QTest::newRow("download smaller than announced")
            << newer << File{newProgram(), 200, Mode::Normal, {}, newProgram().size() + 10} << signature
            << Outcome::Incomplete << "下载的文件大小不符，更新中止！";
        QTest::newRow("download larger than announced")
            << newer << File{newProgram(), 200, Mode::Normal, {}, 1000} << signature << Outcome::Incomplete
            << "下载的文件大小不符，更新中止！";
        // Zero bytes are refused as Incomplete, even with a matching signature.
        QTest::newRow("empty program") << newer << ok(QByteArray()) << signatureOf(QByteArray()) << Outcome::Incomplete
                                       << "下载的文件大小不符，更新中止！";
        QTest::newRow("signature of another program")
            << newer << sale << signatureOf(oldProgram()) << Outcome::BadSignature << "升级文件的签名无效，更新中止！";
        // One extra newline is enough to refuse it, so the signature file's size must be exact.
        QTest::newRow("signature file of the wrong size") << newer << sale << ok(TestSigning::sign(newProgram()) + '\n')
                                                          << Outcome::BadSignature << "升级文件的签名无效，更新中止！";
        // A failing signature request is a server failure, unlike the 404 that means Unsigned.
        QTest::newRow("signature file fails") << newer << sale << File{"boom", 500, Mode::Normal, {}, -1}
                                              << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("version file 404") << File{"no", 404, Mode::Normal, {}, -1} << sale << signature
                                          << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("program 404") << newer << File{"no", 404, Mode::Normal, {}, -1} << signature
                                     << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        // A 302 counts as a failure, and the check after the run confirms the Location target was
        // never requested.
        QTest::newRow("version file redirected")
            << File{"", 302, Mode::Normal, "Location: /elsewhere/Version.ini\r\n", -1} << sale << signature
            << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("program redirected") << newer << File{"", 302, Mode::Normal, "Location: /elsewhere/Sale\r\n", -1}
                                            << signature << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        // A stalled version file ends as ServerFailed, while a stalled program body ends as
        // DownloadFailed, so the outcome names the step that hung.
        QTest::newRow("server stalls") << File{"", 200, Mode::Stall, {}, -1} << sale << signature
                                       << Outcome::ServerFailed << "升级服务器连接失败，更新中止！";
        QTest::newRow("download stalls") << newer << File{newProgram(), 200, Mode::StallBody, {}, -1} << signature
                                         << Outcome::DownloadFailed << "文件下载失败，更新中止！";
    }

    void protocol()
    {
        QFETCH(File, version);
        QFETCH(File, sale);
        QFETCH(File, signature);
        QFETCH(Outcome, outcome);
        QFETCH(QString, lastLine);
        m_server->files.insert("/Version.ini", version);
        serveProgram(sale);
        // Replaces the matching signature that serveProgram just inserted with the row's own.
        m_server->files.insert("/Sale.sig", signature);
        if (QByteArray(QTest::currentDataTag()) == "size not announced, download truncated") {
            // HEAD gives no size; only the download's own Content-Length tells the file is short.
            m_server->files["/Sale"].headLength = LocalUpdateServer::kNoLength;
        }

        // RunRecord carries the outcome, the window's lines and icons in order, and the detail
        // text for a failure.
        const RunRecord r = runOnce(settings(1500));
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.lines.value(0), QStringLiteral("正在检测网络，请稍后..."));
        QCOMPARE(r.lines.last(), lastLine);
        // Every line but the failure's and the in-progress ones carries the done icon.
        for (int i = 0; i < r.lines.size(); ++i) {
            const bool busy = r.lines[i].startsWith(QStringLiteral("正在"));
            const bool failed = i == r.lines.size() - 1 && outcome != Outcome::Installed && outcome != Outcome::Latest;
            QCOMPARE(r.icons[i], failed ? UpdateRun::Icon::Failed
                                 : busy ? UpdateRun::Icon::Busy
                                        : UpdateRun::Icon::Done);
        }
        // Redirects are never followed.
        for (const QByteArray &request : m_server->requests)
            QVERIFY(!request.contains("/elsewhere"));

        // Any outcome other than Installed must leave the program as it was. Latest must also have
        // asked for nothing beyond the version file, not even the program's size.
        if (outcome != Outcome::Installed) {
            verifyUntouched();
            if (outcome == Outcome::Latest)
                QCOMPARE(m_server->requests, QList<QByteArray>{"GET /Version.ini"});
            return;
        }
        QCOMPARE(installedBytes(), newProgram());
        QCOMPARE(VersionMarker::getFileVersion(program()), kNew);
        // The installed file's marker reads the new version, but running it gives the version it
        // was built with, so its answer equals ownVersion.
        QCOMPARE(TestPrograms::answerOf(program()), VersionMarker::ownVersion());
        // The new program has the old one's permissions and nothing else (no side copy) is left in the folder.
        QCOMPARE(QFile::permissions(program()) & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        // Exactly one start: the new program, with no arguments, in its own folder.
        QCOMPARE(m_launcher->calls().size(), 1);
        const RecordingLauncher::Call call = m_launcher->calls().first();
        QCOMPARE(call.kind, RecordingLauncher::Kind::Program);
        QCOMPARE(call.target, program());
        QVERIFY(call.arguments.isEmpty());
        QCOMPARE(call.workingDir, programDir());
        // The size line shows the unknown size whenever the size query gave no length, even if the
        // download later announced one.
        QCOMPARE(r.lines.mid(1, 6),
                 (QStringList{QStringLiteral("因特网连接连接成功..."), QStringLiteral("正在连接升级服务器..."),
                              QStringLiteral("升级服务器连接成功..."),
                              QStringLiteral("获取升级文件大小，")
                                  + UpdateFormat::sizeText(
                                      sale.headLength == LocalUpdateServer::kNoLength ? -1 : newProgram().size()),
                              QStringLiteral("正在下载文件，请稍后..."),
                              QStringLiteral("文件下载完毕，正在替换主程序...")}));
    }

    void serverDown()
    {
        UpdateSettings s = settings();
        // A port with nothing listening makes the connection fail, and detail must still carry a
        // reason.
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
        // None of these bases reaches the server: an empty base, a scheme that is not HTTP and a
        // missing host all fail before any request.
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
        // Each site is either the test server or a closed port, and one answering site is enough
        // to go on.
        s.probeSites = {firstUp ? QUrl(m_server->baseUrl()) : down, secondUp ? QUrl(m_server->baseUrl()) : down};
        const RunRecord r = runOnce(s);
        QCOMPARE(r.outcome, outcome);
        // With no internet the window shows just these two lines, and the update server gets no
        // request.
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
        // An empty probe list skips the internet test and goes straight to the version check.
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
        // The superuser can write into a read-only folder, so that row would not fail.
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        if (!readOnlyFolder) {
            QVERIFY(QFile::remove(program()));
            // A non-empty folder with the program's name takes its place, so it cannot be replaced
            // as a file.
            QVERIFY(QDir(programDir()).mkpath(QStringLiteral("Sale/keep")));
        }
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        UpdateSettings s = settings();
        s.sizeLimitFloor = 64 * 1024 * 1024; // no program file to measure the limit by
        const RunRecord r = runOnce(s);
        // Write permission is restored before any comparison can end the test early, so tearDown
        // can remove the folder.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.outcome, Outcome::ReplaceFailed);
        QCOMPARE(r.lines.last(), QStringLiteral("替换主程序失败，更新中止！"));
        QVERIFY(!r.detail.isEmpty());
        if (readOnlyFolder) {
            verifyUntouched();
        } else {
            // The folder and its content survive, and no download or side copy is left beside it.
            QVERIFY(QFileInfo(programDir() + QStringLiteral("Sale/keep")).isDir());
            QVERIFY(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            QVERIFY(m_launcher->calls().isEmpty());
        }
    }

    void startFailureIsReported()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        // The launcher's next start reports failure, so the run gets as far as starting the new
        // program.
        m_launcher->queueResult(false);
        const RunRecord r = runOnce(settings());
        QCOMPARE(r.outcome, Outcome::StartFailed);
        QCOMPARE(r.lines.last(), QStringLiteral("启动新程序失败，已恢复原程序！"));
        // The old program was kept aside and is back; the side copy is gone.
        QCOMPARE(m_launcher->calls().size(), 1);
        // The one call was the failed start; clearing it lets verifyUntouched require an empty
        // record.
        m_launcher->clear();
        verifyUntouched();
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
        serveProgram(ok(newProgram()));
        UpdateRun run(settings(), programDir());
        QSignalSpy progress(&run, &UpdateRun::downloadProgress);
        run.hold(); // held from the start, so the end of the transfer cannot slip in before
        run.start();
        // The whole file arrives and the transfer ends meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().first().toLongLong() == newProgram().size(),
                                 20000);
        // Extra time for any queued handling of the finished transfer; a held run must still not
        // move on.
        QTest::qWait(200);
        QCOMPARE(run.outcome(), Outcome::Running);
        QVERIFY(run.isDownloading());
        QCOMPARE(installedBytes(), oldProgram());
        if (cancel) {
            // cancel takes effect at once, so the outcome is Cancelled without waiting for events.
            run.cancel();
            QCOMPARE(run.outcome(), Outcome::Cancelled);
            QVERIFY(!run.isDownloading());
            verifyUntouched();
        } else {
            run.release();
            // Once released, the run checks and installs the file it already has.
            QTRY_COMPARE_WITH_TIMEOUT(run.outcome(), Outcome::Installed, 20000);
            QCOMPARE(installedBytes(), newProgram());
        }
    }

    void cancelDuringTransfer()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        // The program body stalls, so the transfer is still open when cancel comes.
        serveProgram(File{newProgram(), 200, Mode::StallBody, {}, -1});
        UpdateRun run(settings(), programDir());
        QSignalSpy progress(&run, &UpdateRun::downloadProgress);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);
        run.cancel();
        // Gives the aborted transfer's events time to run before checking that nothing was
        // installed.
        QTest::qWait(100);
        QCOMPARE(run.outcome(), Outcome::Cancelled);
        verifyUntouched();
    }
    // Hostile or broken servers and downloads: each is refused at its step, the old program stays in place
    // and runnable, and no body is held in memory.
    void hostile_data()
    {
        QTest::addColumn<File>("version");
        QTest::addColumn<File>("sale");
        QTest::addColumn<File>("signature");   // kSignTheBody: the maker signed what is served
        QTest::addColumn<QByteArray>("trial"); // how the downloaded copy misbehaves when tried
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("lastLine");

        const File newer = ok(kNew.toLatin1());
        const File sale = ok(newProgram());
        constexpr qint64 none = LocalUpdateServer::kNoLength;
        const QString notAProgram = QStringLiteral("下载的文件不是本机可运行的程序，更新中止！");
        const QString noStart = QStringLiteral("下载的程序无法启动，更新中止！");
        const QString serverFailed = QStringLiteral("升级服务器连接失败，更新中止！");
        // The login page is padded with 300 KB of spaces, so it is far from a short error text.
        QByteArray page = "<html><head><title>Login</title></head><body>Please sign in to use this network.";
        page += QByteArray(300 * 1024, ' ') + "</body></html>\n";

        // The missing signature decides the outcome here; the same page when signed is refused as
        // NotAProgram instead.
        QTest::newRow("web page instead of the program, unsigned")
            << newer << ok(page) << kNoSignature << QByteArray() << Outcome::Unsigned
            << "升级文件没有发布者签名，更新中止！";
        QTest::newRow("web page instead of the program, signed")
            << newer << ok(page) << kSignTheBody << QByteArray() << Outcome::NotAProgram << notAProgram;
        // Even a signed script that would print the new version is refused, because the file must
        // be a program for this machine and not merely answer.
        QTest::newRow("script that would answer")
            << newer << ok("#!/bin/sh\necho 2.0.1.5000\n" + QByteArray(4096, '#')) << kSignTheBody << QByteArray()
            << Outcome::NotAProgram << notAProgram;
        QTest::newRow("program of another processor") << newer << ok(TestPrograms::otherMachine(kNew)) << kSignTheBody
                                                      << QByteArray() << Outcome::NotAProgram << notAProgram;
        QTest::newRow("program of the other word size") << newer << ok(TestPrograms::otherClass(kNew)) << kSignTheBody
                                                        << QByteArray() << Outcome::NotAProgram << notAProgram;
        // These files pass the file checks but fail when tried: one exits with an error, one
        // prints no version.
        QTest::newRow("program that ends with an error")
            << newer << ok(TestPrograms::systemProgram(QStringLiteral("/bin/false"), kNew)) << kSignTheBody
            << QByteArray() << Outcome::NoStart << noStart;
        QTest::newRow("program that prints no version")
            << newer << ok(TestPrograms::systemProgram(QStringLiteral("/bin/echo"), kNew)) << kSignTheBody
            << QByteArray() << Outcome::NoStart << noStart;
        // The trial value makes the tried copy hang, crash or print without end, and each case
        // ends as NoStart within trialTimeoutMs.
        QTest::newRow("program that never ends")
            << newer << sale << kSignTheBody << QByteArray("hang") << Outcome::NoStart << noStart;
        QTest::newRow("program that crashes")
            << newer << sale << kSignTheBody << QByteArray("crash") << Outcome::NoStart << noStart;
        QTest::newRow("program that prints without end")
            << newer << sale << kSignTheBody << QByteArray("chatter") << Outcome::NoStart << noStart;
        // An endless body with no length is refused at the size step.
        QTest::newRow("endless download without Content-Length")
            << newer << File{"MZ", 200, Mode::Endless, {}, none, none} << kSignTheBody << QByteArray()
            << Outcome::SizeRefused << "服务器未告知升级文件大小，更新中止！";
        // hostile() replaces a getLength of 0 with ten times the limit, so here only the download
        // announces too much.
        QTest::newRow("Content-Length above the limit")
            << newer << File{"MZ", 200, Mode::Endless, {}, none, 0} << kSignTheBody << QByteArray()
            << Outcome::SizeRefused << QString(); // the line names the limit: checked below
        // Both requests announce ten times the limit.
        QTest::newRow("announced size above the limit")
            << newer << File{"MZ", 200, Mode::Endless, {}, 0, 0} << kSignTheBody << QByteArray() << Outcome::SizeRefused
            << QString();
        QTest::newRow("endless Version.ini") << File{"2.0.1.5000\n", 200, Mode::Endless, {}, none, none} << sale
                                             << kSignTheBody << QByteArray() << Outcome::ServerFailed << serverFailed;
        // 2LL << 30 is 2147483648 bytes, or 2 GiB, announced for a version file.
        QTest::newRow("Version.ini announcing 2 GB")
            << File{"2.0.1.5000\n", 200, Mode::Endless, {}, -1, 2LL << 30} << sale << kSignTheBody << QByteArray()
            << Outcome::ServerFailed << serverFailed;
        QTest::newRow("endless signature file")
            << newer << sale << File{"0123456789abcdef", 200, Mode::Endless, {}, none, none} << QByteArray()
            << Outcome::ServerFailed << serverFailed;
        // The version file trickles in slowly enough that the version request fails.
        QTest::newRow("trickled Version.ini")
            << File{kNew.toLatin1() + QByteArray(200, ' '), 200, Mode::Trickle, {}, -1, -1} << sale << kSignTheBody
            << QByteArray() << Outcome::ServerFailed << serverFailed;
        // The same trickle on the program is refused as TooSlow, with the rate floor named in the
        // last line.
        QTest::newRow("trickled download")
            << newer << File{newProgram(), 200, Mode::Trickle, {}, -1, -1} << kSignTheBody << QByteArray()
            << Outcome::TooSlow << "下载速度低于 1 KB/秒，更新中止！";
    }
    void hostile()
    {
        QFETCH(File, version);
        QFETCH(File, sale);
        QFETCH(File, signature);
        QFETCH(QByteArray, trial);
        QFETCH(Outcome, outcome);
        QFETCH(QString, lastLine);
        // The size limit the run applies, four times the installed program's size, as the expected
        // message below assumes.
        const qint64 limit = 4 * oldProgram().size();
        // Sizes that only make sense against the installed program: well above the limit.
        if (sale.getLength == 0)
            sale.getLength = 10 * limit;
        if (sale.headLength == 0)
            sale.headLength = 10 * limit;
        // Rows with no last line get the size-limit message, which names the limit through
        // sizeText.
        if (lastLine.isEmpty())
            lastLine = QStringLiteral("升级文件超过 %1，更新中止！").arg(UpdateFormat::sizeText(limit));
        m_server->files.insert("/Version.ini", version);
        serveProgram(sale);
        // kSignTheBody has status 0, so those rows get a real signature of whatever body they
        // serve, and only the content itself can cause the refusal.
        m_server->files.insert("/Sale.sig", signature.status == 0 ? signatureOf(sale.body) : signature);
        m_server->trickleMs = 100;

        // Limits small enough for the test to take a second or two, and no smaller than a normal
        // transfer on this machine needs.
        UpdateSettings s = settings(3000);
        s.smallFileLimitMs = 1000;
        s.rateWindowMs = 500;
        s.trialTimeoutMs = 1000;
        // The tried copy reads this to choose how to misbehave; it is unset right after the run so
        // it does not reach later tests.
        qputenv("UPDATE_TEST_TRIAL", trial);
        // Peak memory is taken before and after, so an endless body held in memory would show as
        // growth.
        const qint64 peakBefore = TestPrograms::peakMemoryKb();
        const RunRecord r = runOnce(s);
        qunsetenv("UPDATE_TEST_TRIAL");
        const qint64 peakAfter = TestPrograms::peakMemoryKb();

        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.lines.last(), lastLine);
        QCOMPARE(r.icons.last(), UpdateRun::Icon::Failed);
        QVERIFY2(!r.detail.isEmpty(), "the reason is kept for the window");
        verifyUntouched();
        // Endless bodies were cut off early, and nothing grew with them.
        QVERIFY2(m_server->bodyBytesSent < 64LL * 1024 * 1024, qPrintable(QString::number(m_server->bodyBytesSent)));
        // Growth is measured in KB, so 64 * 1024 is 64 MB.
        QVERIFY2(peakAfter - peakBefore < 64 * 1024,
                 qPrintable(QStringLiteral("%1 KB more").arg(peakAfter - peakBefore)));
    }

    // The download is never asked for when the size query already names too much.
    void tooLargeIsNotDownloaded()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        // The size query announces five times the installed size, above the four-times limit, so
        // the run stops before it asks for the program.
        serveProgram(File{newProgram(), 200, Mode::Normal, {}, 5 * oldProgram().size(), -1});
        QCOMPARE(runOnce(settings()).outcome, Outcome::SizeRefused);
        QCOMPARE(m_server->count("GET /Sale"), 0);
        verifyUntouched();
    }

    // A program that starts another one while it is tried leaves nothing running, however the other one
    // tries to get away (a session of its own, an orphan in one), whether the trial timed out or the
    // program answered.
    void trialEndsWhatItStarted_data()
    {
        QTest::addColumn<QByteArray>("trial");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("never answers") << QByteArray("fork-hang") << Outcome::NoStart;
        QTest::newRow("answers") << QByteArray("fork-answer") << Outcome::Installed;
        QTest::newRow("child in its own session, never answers") << QByteArray("setsid-hang") << Outcome::NoStart;
        QTest::newRow("child in its own session, answers") << QByteArray("setsid-answer") << Outcome::Installed;
        QTest::newRow("orphaned grandchild in its own session, never answers")
            << QByteArray("daemon-hang") << Outcome::NoStart;
        QTest::newRow("orphaned grandchild in its own session, answers")
            << QByteArray("daemon-answer") << Outcome::Installed;
    }
    void trialEndsWhatItStarted()
    {
        QFETCH(QByteArray, trial);
        QFETCH(Outcome, outcome);
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        QTemporaryDir elsewhere;
        // The pid file lives outside the program folder, so it does not count as a leftover there.
        const QString pidFile = elsewhere.filePath(QStringLiteral("child.pid"));
        UpdateSettings s = settings();
        // A trial that never answers waits out its limit, so that one is short; one that answers gets room
        // to start on a busy machine, where a program can take seconds to come up.
        s.trialTimeoutMs = outcome == Outcome::NoStart ? 1500 : 30000;
        qputenv("UPDATE_TEST_TRIAL", trial);
        qputenv("UPDATE_TEST_CHILD_PID", QFile::encodeName(pidFile));
        const RunRecord r = runOnce(s);
        qunsetenv("UPDATE_TEST_TRIAL");
        qunsetenv("UPDATE_TEST_CHILD_PID");
        // detail is printed on failure to show why the trial ended as it did.
        QVERIFY2(r.outcome == outcome, qPrintable(r.detail));
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line is the started child's pid and the second is the tried program's.
        const QList<QByteArray> pids = f.readAll().split('\n');
        const qint64 child = pids.value(0).toLongLong();
        const qint64 tried = pids.value(1).toLongLong();
        QVERIFY(child > 0 && tried > 0);
        // The child may take a moment to be ended after the run returns, but the tried program
        // must already be gone.
        QTRY_VERIFY_WITH_TIMEOUT(!TestPrograms::isAlive(child), 5000);
        QVERIFY(!TestPrograms::isAlive(tried));
        // No process is left whose command line names the program folder, and that includes the
        // guard.
        QCOMPARE(TestPrograms::processesNaming(programDir()), QList<qint64>());
        // Only a refused trial leaves the old program in place; an answering one gets installed.
        if (outcome == Outcome::NoStart)
            verifyUntouched();
    }

    // A download a killed update left behind goes at the next run; one another update is still working
    // on (it holds its lock) stays, and so does one just made (its writer may not have locked it yet).
    void abandonedDownloadRemovedByNextRun()
    {
        const QString dir = programDir();
        // Writes a 4 KB file and backdates its modification time by ageSeconds.
        const auto leave = [](const QString &path, int ageSeconds) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            QVERIFY(f.flush());
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        const QString killed = dir + QStringLiteral(".Sale_Update.a1B2c3");
        const QString working = dir + QStringLiteral(".Sale_Update.L0cked");
        const QString young = dir + QStringLiteral(".Sale_Update.n3wOne");
        // These names miss the download pattern (a longer suffix, no leading dot, another
        // program's name), and all must survive.
        const QStringList others = {dir + QStringLiteral(".Sale_Update.toolong7"), dir + QStringLiteral("Sale_Update"),
                                    dir + QStringLiteral(".Other.a1B2c3")};
        leave(killed, 3600);
        leave(working, 3600);
        leave(young, 0);
        for (const QString &o : others)
            leave(o, 3600);
        // A separate descriptor holds an exclusive flock on this file for the whole run, as a live
        // update would.
        const int held = ::open(QFile::encodeName(working).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        QVERIFY(::flock(held, LOCK_EX) == 0);
        m_server->files.insert("/Version.ini", ok(kOld.toLatin1()));
        QCOMPARE(runOnce(settings()).outcome, Outcome::Latest);
        ::close(held);
        QVERIFY(!QFile::exists(killed));
        for (const QString &kept : QStringList{working, young} + others)
            QVERIFY2(QFile::exists(kept), qPrintable(kept));
    }

    // The running update's own download is never taken for an abandoned one by a program starting
    // meanwhile, however long it has not been written: not while it arrives, not while it is tried.
    void ownDownloadKeptWhileRunning_data()
    {
        QTest::addColumn<bool>("duringTrial");
        QTest::newRow("while it arrives") << false;
        QTest::newRow("while it is tried") << true;
    }
    void ownDownloadKeptWhileRunning()
    {
        QFETCH(bool, duringTrial);
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        // Either the body stalls and keeps the download arriving, or it arrives and the hang trial
        // keeps it under trial.
        serveProgram(duringTrial ? ok(newProgram()) : File{newProgram(), 200, Mode::StallBody, {}, -1});
        UpdateSettings s = settings(60000);
        s.trialTimeoutMs = 20000;
        qputenv("UPDATE_TEST_TRIAL", duringTrial ? QByteArray("hang") : QByteArray());
        UpdateRun run(s, programDir());
        QSignalSpy progress(&run, &UpdateRun::downloadProgress);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);
        // isDownloading turning false while the run goes on means the trial step has begun.
        if (duringTrial)
            QTRY_VERIFY_WITH_TIMEOUT(!run.isDownloading(), 20000);
        const QStringList downloads =
            QDir(programDir()).entryList({QStringLiteral(".Sale_Update.*")}, QDir::Files | QDir::Hidden);
        // Exactly one download file is in the folder; its name is random, so it is found by
        // pattern.
        QCOMPARE(downloads.size(), 1);
        const QString download = programDir() + downloads.first();
        {
            QFile f(download);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Backdating it by a day means its age cannot be what keeps it.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-86400), QFileDevice::FileModificationTime));
        }
        // The same sweep a starting program runs removes nothing and reports nothing.
        QCOMPARE(UpdateCheck::removeAbandonedDownloads(programDir()), QStringList());
        QVERIFY(QFile::exists(download));
        QCOMPARE(run.outcome(), Outcome::Running);
        run.cancel();
        qunsetenv("UPDATE_TEST_TRIAL");
        QTest::qWait(100);
        verifyUntouched();
    }

    // A side copy left by an interrupted earlier run does not stop the next one, and goes with it.
    void staleSideCopyIsReplaced()
    {
        // A side copy from an interrupted run, named as the program plus .old.
        QFile side(program() + QStringLiteral(".old"));
        QVERIFY(side.open(QIODevice::WriteOnly));
        side.write("left over");
        side.close();
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        const RunRecord r = runOnce(settings());
        QVERIFY2(r.outcome == Outcome::Installed, qPrintable(r.detail));
        QCOMPARE(installedBytes(), newProgram());
        // After the install only the program remains, so the stale copy went with this run.
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
    }

    // Sale's start-up check reads the same version file: a long one is refused there too, without
    // being read into memory.
    void startupCheckRefusesALongVersionFile_data()
    {
        QTest::addColumn<File>("version");
        QTest::addColumn<bool>("accepted");
        constexpr qint64 none = LocalUpdateServer::kNoLength;
        QTest::newRow("short") << ok(kNew.toLatin1()) << true;
        QTest::newRow("endless") << File{"2.0.1.5000\n", 200, Mode::Endless, {}, none, none} << false;
        QTest::newRow("announcing 2 GB") << File{"2.0.1.5000\n", 200, Mode::Endless, {}, -1, 2LL << 30} << false;
    }
    void startupCheckRefusesALongVersionFile()
    {
        QFETCH(File, version);
        QFETCH(bool, accepted);
        m_server->files.insert("/Version.ini", version);
        NetworkHttpFetcher http;
        const qint64 peakBefore = TestPrograms::peakMemoryKb();
        // A direct fetch with a 3000 ms limit, outside UpdateRun.
        const HttpFetcher::Result r = http.get(QUrl(m_server->baseUrl() + QStringLiteral("Version.ini")), 3000);
        QCOMPARE(r.ok, accepted);
        if (accepted) {
            QCOMPARE(r.body, kNew.toLatin1());
        } else {
            // Refused with an error naming the 4096-byte cap, and no body is kept.
            QCOMPARE(r.error, QStringLiteral("版本文件超过 4096 字节"));
            QVERIFY(r.body.isEmpty());
        }
        // The server sent well under 64 MB and memory grew by less than 64 MB, so the endless body
        // was cut off.
        QVERIFY(m_server->bodyBytesSent < 64LL * 1024 * 1024);
        QVERIFY(TestPrograms::peakMemoryKb() - peakBefore < 64 * 1024);
    }

    // Sale answers the version argument, and only that exact command line, before anything else.
    void versionArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the argument alone") << QStringList{QStringLiteral("--print-version")} << true;
        QTest::newRow("no argument") << QStringList{} << false;
        QTest::newRow("with another argument")
            << QStringList{QStringLiteral("--print-version"), QStringLiteral("x")} << false;
        QTest::newRow("another argument") << QStringList{QStringLiteral("--version")} << false;
    }
    void versionArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, answered);
        // argv[0] is the program name, as a real main receives it.
        QList<QByteArray> texts{"Sale"};
        for (const QString &a : arguments)
            texts << a.toLatin1();
        // argv points into texts, which is complete by now and outlives the call, so the pointers
        // stay valid. The trailing null ends the array as in a real argv.
        QList<char *> argv;
        for (QByteArray &t : texts)
            argv << t.data();
        argv << nullptr;
        // A temporary FILE catches whatever the function prints.
        FILE *out = std::tmpfile();
        QVERIFY(out);
        QCOMPARE(UpdateCheck::answerVersionArgument(int(texts.size()), argv.data(), out), answered);
        std::rewind(out);
        // The buffer is zeroed and at most 127 bytes are read, so the text is always terminated.
        char buf[128] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
        std::fclose(out);
        // When answered, the output is the program's own version and a newline; otherwise nothing
        // at all is written.
        QCOMPARE(QByteArray(buf, qsizetype(n)),
                 answered ? VersionMarker::ownVersion().toLatin1() + '\n' : QByteArray());
    }

    // The built Sale answers without a display, so it opens no window (nor anything after it).
    void builtSaleAnswers()
    {
        const QString sale = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Sale");
        if (!QFileInfo::exists(sale))
            QSKIP("Sale is not built");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display variables and xcb forced, opening any window would fail, so a normal
        // exit with code 0 shows the version was answered before any window.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir->path());
        p.start(sale, {QStringLiteral("--print-version")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Compared with the marker read from the built file, that is, the version it was built
        // with.
        QCOMPARE(p.readAllStandardOutput(), VersionMarker::getFileVersion(sale).toLatin1() + '\n');
    }
};

UPDATE_TEST_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
