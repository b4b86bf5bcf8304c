/*
 * Tests the start-up path: the run's outcomes, the data module's handling of good and unusable
 * SalesDB.db files, the update check's address building and version comparison, the HTTP fetcher's
 * failures, and the Chinese Qt texts. StartupSequence takes a reachability probe and an HTTP
 * fetcher. The scripted classes below answer for the network and record what was asked, so each
 * test can count probes and fetches. A slot first builds a TestFixture, then writes the
 * DataBaseInfo rows it needs and closes con1, so that the run opens the database itself. Shared
 * state lives in the TDM1 singleton, the installed Launcher and LoginContext; cleanup clears the
 * first two after each slot.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetField.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "shell/AboutBox.h"
#include "shell/DataModule.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslation.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"
#include "tests/common/TestFixture.h"

#include <DeliveredSchema.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers isReachable from a queue, one entry per call, and logs every site asked. With answers
// {false, true}, the first call gives false, the second true, and any later call true once the
// queue is empty.
class ScriptedProbe : public ReachabilityProbe
{
public:
    QList<bool> answers; // per call; missing answers are "reachable"
    QList<QUrl> asked;
    bool isReachable(const QUrl &site) override
    {
        asked << site;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
};

// Gives the same reply to every get and logs each URL and timeout, so a test can check the
// version-file address and the 5000 ms limit the run passes.
class ScriptedHttp : public HttpFetcher
{
public:
    Result reply{true, QByteArray("0.0.0.0"), {}};
    QList<QUrl> asked;
    QList<int> timeouts;
    Result get(const QUrl &url, int timeoutMs) override
    {
        asked << url;
        timeouts << timeoutMs;
        return reply;
    }
};

// A one-shot HTTP server on 127.0.0.1: answers every request with the given raw response (or never).
class LocalHttpServer : public QObject
{
public:
    QByteArray response; // empty: accept and never answer
    QTcpServer server;
    // One entry per readyRead chunk, so a request that arrives in pieces spreads over several
    // entries; only the first one is checked.
    QList<QByteArray> requests;
    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port; url() reads it back from serverPort().
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection signal can stand for
            // several sockets.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    const QByteArray data = s->readAll();
                    requests << data;
                    // Answers once a chunk holds the blank line that ends the headers, then closes
                    // the socket so the reader sees the body end.
                    if (!response.isEmpty() && data.contains("\r\n\r\n")) {
                        s->write(response);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path);
    }
    static QByteArray ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }
};

// The program's own version: written into the program file and also served as the "same version"
// answer.
const QString kVersion = QStringLiteral("2.0.1.4001");

void writeProgramFile(const TestFixture &fx)
{
    // A program file carrying the version marker, as the built Sale does.
    QFile f(fx.programFile(QStringLiteral("Sale")));
    f.open(QIODevice::WriteOnly);
    // The version text sits right after the marker, closed by a \x01 byte, with filler bytes on
    // both sides.
    f.write(QByteArray("ELF....")
            + "\x01"
              "LCSaleFileVersion="
            + kVersion.toLatin1() + "\x01" + QByteArray(64, 'z'));
}

} // namespace

// Every slot builds its own fixture; the data module and launcher a slot leaves behind are removed
// in cleanup.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void noDatabase();
    void unusableDatabase_data();
    void unusableDatabase();
    void dataModuleDataSets();
    void decisionPaths_data();
    void decisionPaths();
    void baseAddress_data();
    void baseAddress();
    void isLatestVersion_data();
    void isLatestVersion();
    void httpTimeout();
    void pauseLetsEventsRun();
    void splashClosedAfterStart();
    void qtTextsInChinese();
};

void TestStartup::cleanup()
{
    // A run that reaches the main window leaves the data module alive; deleting a null instance
    // does nothing.
    delete TDM1::instance();
    // Removes the RecordingLauncher that decisionPaths installs, so no later slot records into it.
    Launcher::install(nullptr);
}

// With con1 left closed and SalesDB.db removed, the run must stop at the first status line. It
// shows one error box, does not create the file and never probes the network.
void TestStartup::noDatabase()
{
    TestFixture::Options o;
    o.openCon1 = false;
    TestFixture fx(o);
    QVERIFY(fx.isValid());
    QVERIFY(QFile::remove(fx.programFile(QStringLiteral("SalesDB.db"))));
    ScriptedProbe probe;
    ScriptedHttp http;
    StartupSequence s(probe, http);
    s.setShowSplash(false);
    s.setPause([] {});
    QCOMPARE(s.run(), StartupSequence::Outcome::NoDatabase);
    QVERIFY(!s.takeMainWindow());
    QVERIFY(!TFMain::instance());
    QCOMPARE(fx.messages().boxes().size(), 1);
    const auto box = fx.messages().boxes().first();
    QVERIFY(box.text.startsWith(QStringLiteral("连接数据库失败，原因：\r")));
    // The reason after the fixed prefix must not be empty.
    QVERIFY(box.text.size() > QStringLiteral("连接数据库失败，原因：\r").size());
    QCOMPARE(box.caption, QStringLiteral("错误"));
    QCOMPARE(box.icon, MessageService::Icon::Error);
    QVERIFY(!QFile::exists(fx.programFile(QStringLiteral("SalesDB.db")))); // never created
    QCOMPARE(s.statusLines(), QStringList{QStringLiteral("正在尝试连接数据库.....")});
    QVERIFY(probe.asked.isEmpty());
}

// A SalesDB.db that is not a database of this system, or of a newer version, stops the start with a
// plain Chinese reason naming what is wrong; SQLite's English text appears only as the detail line.
void TestStartup::unusableDatabase_data()
{
    // Damage keys read by unusableDatabase: empty, text, drop, foreign and newer.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("0-byte file") << "empty" << QStringLiteral("数据库文件是空文件（0字节），不是本系统的数据库");
    QTest::newRow("not a database") << "text" << QStringLiteral("数据库文件已损坏或不是数据库文件。\n详细信息：");
    QTest::newRow("missing tables") << "drop"
                                    << QStringLiteral("不是本系统的数据库，或已损坏：缺少数据表 Employee、SysLog。");
    // A new file holding only a Notes table has none of the system's tables, so the list of
    // missing tables starts with DataBaseInfo.
    QTest::newRow("another program's database") << "foreign" << QStringLiteral("缺少数据表 DataBaseInfo、");
    // user_version 99 is set above kSalesDBVersion, so the file counts as coming from a newer
    // program.
    QTest::newRow("newer version")
        << "newer" << QStringLiteral("的版本（99）比本程序能使用的版本（%1）新").arg(DeliveredSchema::kSalesDBVersion);
}

void TestStartup::unusableDatabase()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    TestFixture fx;
    QVERIFY(fx.isValid());
    const QString file = fx.programFile(QStringLiteral("SalesDB.db"));
    // "drop" and "newer" change the file through the fixture's open connection before every
    // connection is closed.
    if (damage == QLatin1String("drop")) {
        QVERIFY(fx.exec(QStringLiteral("Drop Table Employee")));
        QVERIFY(fx.exec(QStringLiteral("Drop Table SysLog")));
    } else if (damage == QLatin1String("newer")) {
        QVERIFY(fx.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    // Closes every connection before the file is truncated or rewritten below, so none still holds
    // the old file.
    Database::closeAll();
    // "empty" leaves 0 bytes, "text" writes 4096 'x' bytes, and "foreign" starts from an empty
    // file and builds a table of its own.
    if (damage == QLatin1String("empty") || damage == QLatin1String("text") || damage == QLatin1String("foreign")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == QLatin1String("text"))
            f.write(QByteArray(4096, 'x'));
    }
    if (damage == QLatin1String("foreign")) {
        // Uses a separately named connection so con1 is not involved. The handle is cleared before
        // removeDatabase, because Qt warns when a connection still in use is removed.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("Create Table Notes (x)")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }
    // Snapshot of the bytes before TDM1 opens the file, used to prove the failed start wrote
    // nothing; an empty array if the file cannot be read.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // Building the data module attempts the connection and shows the error box itself.
    TDM1 dm;
    QVERIFY(!dm.isCon1Connected());
    QCOMPARE(fx.messages().boxes().size(), 1);
    const auto box = fx.messages().boxes().first();
    QCOMPARE(box.caption, QStringLiteral("错误"));
    QVERIFY2(box.text.startsWith(QStringLiteral("连接数据库失败，原因：\r")), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(dm.connectError().isEmpty(), false);
    // English only under the Chinese reason (the file's name and the tables' names aside).
    QString head = box.text.section(QStringLiteral("\n详细信息："), 0, 0);
    head.remove(QDir::toNativeSeparators(file));
    // Longest names first, so "xsfh" does not leave "_content" of "xsfh_content" behind.
    QStringList tables = DeliveredSchema::kSalesDBTables;
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &t : tables)
        head.remove(t);
    QVERIFY2(!head.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))), qPrintable(head));
    // The file is left as it was.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// TDM1 registers itself as the instance, loads the company name into LoginContext, and gives its
// data sets Chinese labels, visibility and read-only flags.
void TestStartup::dataModuleDataSets()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.exec(QStringLiteral("Update Company Set CPName = ?"), {QStringLiteral("丙公司")}));
    TDM1 dm;
    QCOMPARE(TDM1::instance(), &dm);
    QVERIFY(dm.isCon1Connected());
    QCOMPARE(LoginContext::instance().CurCompanyName, QStringLiteral("丙公司"));
    QVERIFY(dm.Rmd_CpInfo()->isActive());
    QCOMPARE(dm.Qry_CpInfo->asString(QStringLiteral("CPName")), QStringLiteral("丙公司"));

    // The ? is bound by position from the list; row 1128 must exist in DataBaseInfo.
    dm.Qry_TempQuery->open(QStringLiteral("Select * From DataBaseInfo Where ID = ?"), {1128});
    QCOMPARE(dm.Qry_TempQuery->recordCount(), 1);

    for (int round = 0; round < 2; ++round) { // labels survive a second open
        dm.Qry_ReportAll->open();
        QCOMPARE(dm.Qry_ReportAll->fieldByName(QStringLiteral("A_Code"))->displayLabel(), QStringLiteral("样式编号"));
        QCOMPARE(dm.Qry_ReportAll->fieldByName(QStringLiteral("A_ModifyDate"))->displayLabel(),
                 QStringLiteral("最后修改日期"));
        QVERIFY(dm.Qry_ReportAll->fieldByName(QStringLiteral("A_ID"))->isReadOnly());

        // Attaches the report database to con1 so Qry_Report can select from report.ReportInfo; it
        // runs in both rounds and must succeed again the second time.
        QVERIFY(Database::attachReportDb(Database::con1()));
        dm.Qry_Report->open(QStringLiteral("Select * From report.ReportInfo"));
        DataSetField *name = dm.Qry_Report->fieldByName(QStringLiteral("A_ReportName"));
        QCOMPARE(name->displayLabel(), QStringLiteral("样式名称"));
        QVERIFY(name->isVisible());
        QVERIFY(dm.Qry_Report->fieldByName(QStringLiteral("A_Memo"))->isVisible());
        QVERIFY(!dm.Qry_Report->fieldByName(QStringLiteral("A_ModifyMaker"))->isVisible());
        QCOMPARE(dm.Qry_Report->fieldByName(QStringLiteral("A_ReportContent"))->displayLabel(),
                 QStringLiteral("样式文件"));
        QVERIFY(dm.Qry_Report->fieldByName(QStringLiteral("A_ID"))->isReadOnly());
        dm.Qry_Report->close();
    }
}

// row1128 is the value of the update switch; probes and fetches are the expected call counts, and
// outcome is the expected run result.
void TestStartup::decisionPaths_data()
{
    QTest::addColumn<QString>("row1128");
    QTest::addColumn<QList<bool>>("probeAnswers");
    QTest::addColumn<bool>("httpOk");
    QTest::addColumn<QByteArray>("serverVersion");
    QTest::addColumn<int>("answer");  // -1: no question expected, else MessageService::Answer
    QTest::addColumn<int>("outcome"); // StartupSequence::Outcome
    QTest::addColumn<int>("probes");
    QTest::addColumn<int>("fetches");

    const int none = -1, yes = int(MessageService::Answer::Yes), no = int(MessageService::Answer::No);
    const int ready = int(StartupSequence::Outcome::MainWindowReady);
    const int update = int(StartupSequence::Outcome::UpdateStarted);
    const QByteArray same = kVersion.toLatin1();
    QTest::newRow("check off") << "N" << QList<bool>{} << true << same << none << ready << 0 << 0;
    // Only an exact "Y" turns the check on, so "y" leads to no probe and no fetch.
    QTest::newRow("lower-case y: off") << "y" << QList<bool>{} << true << QByteArray("9") << none << ready << 0 << 0;
    QTest::newRow("same version") << "Y" << QList<bool>{true} << true << same << none << ready << 1 << 1;
    // The comparison is exact and does not trim: "2.0.1.4001\r\n" differs from the program's
    // version, so the run asks, and "No" still gives the main window.
    QTest::newRow("version with line break is new, declined") << "Y" << QList<bool>{true} << true << same + "\r\n"
                                                              << no << ready << 1 << 1;
    QTest::newRow("new version accepted")
        << "Y" << QList<bool>{true} << true << QByteArray("2.0.2.1") << yes << update << 1 << 1;
    // The first site fails, so a second site is probed; once one answers, the version file is
    // fetched once.
    QTest::newRow("first probe fails, second works")
        << "Y" << QList<bool>{false, true} << true << QByteArray("2.0.2.1") << no << ready << 2 << 1;
    // Both probes fail, so nothing is fetched and no question is asked.
    QTest::newRow("no internet") << "Y" << QList<bool>{false, false} << true << QByteArray("2.0.2.1") << none << ready
                                 << 2 << 0;
    // A failed fetch asks nothing and the start goes on to the main window.
    QTest::newRow("http fails") << "Y" << QList<bool>{true} << false << QByteArray() << none << ready << 1 << 1;
}

void TestStartup::decisionPaths()
{
    QFETCH(QString, row1128);
    QFETCH(QList<bool>, probeAnswers);
    QFETCH(bool, httpOk);
    QFETCH(QByteArray, serverVersion);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QFETCH(int, probes);
    QFETCH(int, fetches);

    TestFixture::Options o;
    o.openCon1 = false;
    TestFixture fx(o);
    QVERIFY(fx.isValid());
    writeProgramFile(fx);
    {
        QString err;
        QVERIFY(Database::openCon1(&err));
        QVERIFY(DataBaseInfo::write(Database::con1(), 1128, row1128));
        QVERIFY(DataBaseInfo::write(Database::con1(), 1146, QStringLiteral("http://127.0.0.1")));
        QVERIFY(DataBaseInfo::write(Database::con1(), 1147, QStringLiteral("8080")));
        QVERIFY(fx.exec(QStringLiteral("Update Company Set CPName = ?"), {QStringLiteral("甲公司")}));
        Database::close(Database::kCon1);
    }
    RecordingLauncher &launcher = RecordingLauncher::installNew();
    ScriptedProbe probe;
    probe.answers = probeAnswers;
    ScriptedHttp http;
    // A failed fetch carries ok false and the error text "timed out"; a good one has an empty
    // error.
    http.reply = HttpFetcher::Result{httpOk, serverVersion, httpOk ? QString() : QStringLiteral("timed out")};
    // An answer is queued only for rows that expect the new-version question; -1 means none.
    if (answer >= 0)
        fx.messages().queueAnswer(MessageService::Answer(answer));

    StartupSequence s(probe, http);
    s.setShowSplash(false);
    // A pause that does nothing keeps the run from waiting on the event loop.
    s.setPause([] {});
    QCOMPARE(int(s.run()), outcome);
    QCOMPARE(probe.asked.size(), probes);
    if (probes > 0)
        QCOMPARE(probe.asked.first(), UpdateCheck::kProbeSite1);
    QCOMPARE(http.asked.size(), fetches);
    if (fetches) {
        QCOMPARE(http.asked.first(), QUrl(QStringLiteral("http://127.0.0.1:8080/Version.ini")));
        QCOMPARE(http.timeouts.first(), 5000);
    }

    if (answer >= 0) {
        QCOMPARE(fx.messages().boxes().size(), 1);
        const auto box = fx.messages().boxes().first();
        QCOMPARE(box.text, QStringLiteral("发现新版本，是否立即更新？"));
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.buttons, MessageService::Buttons::YesNo);
        // The question has no owner window, because no main window exists yet when it is asked.
        QCOMPARE(box.owner, nullptr);
    } else {
        QVERIFY(fx.messages().boxes().isEmpty());
    }

    QStringList lines{QStringLiteral("正在尝试连接数据库....."), QStringLiteral("连接数据库成功，正在登陆.....")};
    // The update-check status line appears only when the switch is an exact "Y".
    if (row1128 == QLatin1String("Y"))
        lines << QStringLiteral("正在检测版本更新，请稍后...");
    // After an accepted update, only the Update program is started, with no arguments. There is no
    // main window, and the data module is already deleted.
    if (outcome == int(StartupSequence::Outcome::UpdateStarted)) {
        QCOMPARE(s.statusLines(), lines);
        QCOMPARE(launcher.calls().size(), 1);
        QCOMPARE(launcher.calls().first().kind, RecordingLauncher::Kind::Program);
        QCOMPARE(launcher.calls().first().target, fx.programFile(QStringLiteral("Update")));
        QVERIFY(launcher.calls().first().arguments.isEmpty());
        QVERIFY(!s.takeMainWindow());
        QVERIFY(!TDM1::instance()); // the data module is gone before the program ends
    } else {
        lines << QStringLiteral("系统即将启动.....");
        QCOMPARE(s.statusLines(), lines);
        QVERIFY(launcher.calls().isEmpty());
        std::unique_ptr<TFMain> main = s.takeMainWindow();
        QVERIFY(main);
        QCOMPARE(TFMain::instance(), main.get());
        QCOMPARE(LoginContext::instance().CurCompanyName, QStringLiteral("甲公司"));
        QCOMPARE(main->windowTitle(), QStringLiteral("甲公司 送货单管理系统 V2014"));
        QVERIFY(LoginContext::instance().SkipCloseConfirm);
        QCOMPARE(LoginContext::instance().AppParmFile, fx.programFile(QStringLiteral("AppParm.ini")));
        QCOMPARE(main->reportVariable(QStringLiteral("公司名称")), QStringLiteral("甲公司"));
    }
}

void TestStartup::baseAddress_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("base");
    QTest::newRow("both set") << "http://up.example"
                              << "81"
                              << "http://up.example:81/";
    QTest::newRow("blanks kept") << "  http://up.example "
                                 << " 81"
                                 << "  http://up.example : 81/";
    QTest::newRow("blank port") << "http://up.example"
                                << "  "
                                << "http://up.example:280/";
    QTest::newRow("blank server") << " "
                                  << "" << UpdateCheck::kDefaultServer + ":280/";
}

void TestStartup::baseAddress()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, base);
    const QHash<int, QString> rows{{1128, "Y"}, {1146, server}, {1147, port}};
    QCOMPARE(UpdateCheck::baseAddress(rows), base);
    QCOMPARE(UpdateCheck::versionFileUrl(base), base + "Version.ini");
    QVERIFY(UpdateCheck::isEnabled(rows));
    // An empty row table means the check is off.
    QVERIFY(!UpdateCheck::isEnabled({}));
}

void TestStartup::isLatestVersion_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("programFile");
    QTest::addColumn<int>("state");
    const int latest = int(TDM1::VersionState::Latest), newer = int(TDM1::VersionState::NewVersion),
              failed = int(TDM1::VersionState::Failed);
    QTest::newRow("equal") << LocalHttpServer::ok(kVersion.toLatin1()) << true << latest;
    QTest::newRow("line break") << LocalHttpServer::ok(kVersion.toLatin1() + "\n") << true << newer;
    QTest::newRow("newer") << LocalHttpServer::ok("2.0.2.0") << true << newer;
    QTest::newRow("no program file: 0.0.0.0") << LocalHttpServer::ok(kVersion.toLatin1()) << false << newer;
    QTest::newRow("0.0.0.0 without program") << LocalHttpServer::ok("0.0.0.0") << false << latest;
    // A 404 answer gives Failed, not a version compared against its body "no!".
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!") << true
                               << failed;
    // The 302 is not followed to its Location, so the result is Failed.
    QTest::newRow("redirect not followed")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n") << true
        << failed;
}

void TestStartup::isLatestVersion()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, programFile);
    QFETCH(int, state);
    TestFixture fx;
    QVERIFY(fx.isValid());
    if (programFile)
        writeProgramFile(fx);
    fx.messages().clear();
    TDM1 dm;
    LocalHttpServer server;
    server.response = response;
    NetworkHttpFetcher http;
    QString error;
    QCOMPARE(int(dm.IsLatestVersion(server.url(QStringLiteral("Version.ini")), http, &error)), state);
    // The error text is filled exactly when the state is Failed.
    QCOMPARE(error.isEmpty(), state != int(TDM1::VersionState::Failed));
    QVERIFY(!server.requests.isEmpty());
    QVERIFY(server.requests.first().startsWith("GET /Version.ini "));
}

// The fetcher must fail with an error when no answer comes within 300 ms, when the connection is
// refused, and when the URL cannot be used.
void TestStartup::httpTimeout()
{
    LocalHttpServer silent; // accepts, never answers
    NetworkHttpFetcher http;
    const auto r = http.get(QUrl(silent.url(QStringLiteral("Version.ini"))), 300);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // Nothing listens on this port any more: refused.
    quint16 port;
    {
        // The system hands out a free port, and it is released when s goes out of scope at the end
        // of the block.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        port = s.serverPort();
    }
    const auto refused = http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/Version.ini").arg(port)), 1000);
    QVERIFY(!refused.ok);
    QVERIFY(!http.get(QUrl(QStringLiteral("not a url")), 1000).ok);
}

void TestStartup::pauseLetsEventsRun()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // Pending events are processed before it returns, so a zero-delay timer has already fired.
    StartupSequence::pauseUntilNextTick();
    QVERIFY(ran);
}

// With the splash left on, each pause checks that the visible about box's Label7 shows the latest
// status line. This path expects three pauses, and no TFrmAbout may remain after the run.
void TestStartup::splashClosedAfterStart()
{
    TestFixture::Options o;
    o.openCon1 = false;
    TestFixture fx(o);
    QVERIFY(fx.isValid());
    ScriptedProbe probe;
    ScriptedHttp http;
    StartupSequence s(probe, http);
    int pauses = 0;
    bool splashSeen = false;
    s.setPause([&] {
        ++pauses;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<TFrmAbout *>(w); about && about->isVisible())
                splashSeen = about->findChild<QLabel *>("Label7")->text() == s.statusLines().last();
    });
    QCOMPARE(s.run(), StartupSequence::Outcome::MainWindowReady);
    QCOMPARE(pauses, 3);
    QVERIFY(splashSeen);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFrmAbout *>(w));
    QVERIFY(s.takeMainWindow());
    // No display name is set: the window system would append it to every caption ("提示 — ...").
    // Unset, the display name follows the application name.
    const QString name = QCoreApplication::applicationName();
    // The display name tracks the application name while none is set; the old name is put back so
    // later slots see it unchanged.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);
}

// Once Qt's translation is installed, standard texts must differ from their English source and
// contain a character at or above U+4E00, the start of the CJK Unified Ideographs block.
void TestStartup::qtTextsInChinese()
{
    // Standard buttons, the file dialog and the colour chooser: English until Qt's translation is loaded.
    const std::pair<const char *, const char *> texts[] = {
        {"QPlatformTheme", "Cancel"}, {"QFileDialog", "Look in:"}, {"QColorDialog", "Select Color"}};
    QVERIFY(QtTranslation::install(*QCoreApplication::instance()));
    for (const auto &[context, text] : texts) {
        const QString shown = QCoreApplication::translate(context, text);
        QVERIFY2(shown != QLatin1String(text), text);
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.unicode() >= 0x4E00; }), text);
    }
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().monthName(12), QStringLiteral("十二月"));

    // The file dialog the program shows: Qt's own, its list naming types in Chinese and dates as the
    // program writes them, whatever language the system is set to.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("单据")));
    QFile file(dir.filePath(QStringLiteral("说明.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("打开"), dir.path());
    // prepare must force Qt's own dialog; only then is its QFileSystemModel reachable through the
    // proxy model.
    InteractiveFileDialogs::prepare(dialog);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto *proxy = dialog.proxyModel();
    QVERIFY(proxy);
    auto *files = qobject_cast<QFileSystemModel *>(proxy->sourceModel());
    QVERIFY(files);
    // Maps a file's source index for the given column through the dialog's proxy and returns the
    // text the list shows.
    auto cell = [&](const QString &name, int column) {
        const QModelIndex source = files->index(dir.filePath(name), column);
        return proxy->mapFromSource(source).data().toString();
    };
    // The file model fills in asynchronously, so this polls until the file is indexed and its type
    // column has text.
    QTRY_VERIFY(files->index(dir.filePath(QStringLiteral("说明.txt"))).isValid()
                && !cell(QStringLiteral("说明.txt"), 2).isEmpty());
    QCOMPARE(cell(QStringLiteral("单据"), 2), QStringLiteral("文件夹"));
    const QString type = cell(QStringLiteral("说明.txt"), 2);
    QVERIFY2(std::any_of(type.cbegin(), type.cend(), [](QChar c) { return c.unicode() >= 0x4E00; }), qPrintable(type));
    // The date column must read as yyyy-MM-dd hh:mm, whatever the system locale.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"))
                 .match(cell(QStringLiteral("说明.txt"), 3))
                 .hasMatch(),
             qPrintable(cell(QStringLiteral("说明.txt"), 3)));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
