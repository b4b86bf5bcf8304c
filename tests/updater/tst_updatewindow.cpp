// The update window: the server address it reads, what it shows for each way a run ends, the question
// when it is closed during a download, and "开始" after a failure.
#include "UpdateTestBase.h"

#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/os/VersionMarker.h"
#include "platform/widgets/MessageService.h"
#include "shell/UpdateCheck.h"
#include "updater/ProgramCheck.h"
#include "updater/UpdateFormat.h"
#include "updater/UpdateWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using Answer = MessageService::Answer;
using File = LocalUpdateServer::File;
using Mode = LocalUpdateServer::Mode;

using namespace UpdateTest;

namespace {
constexpr auto ok = &LocalUpdateServer::ok;
} // namespace

class TestUpdateWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    ScriptedMessageService *m_msg = nullptr;
    RecordingLauncher *m_launcher = nullptr;
    LocalUpdateServer *m_server = nullptr;

    QString program() const { return AppPaths::programFile(QStringLiteral("Sale")); }

    QByteArray installedBytes() const
    {
        QFile f(program());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // SalesDB.db in the program folder with the settings rows given (a null text: no such row).
    void writeDatabase(const QString &server, const QString &port)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(AppPaths::programFile(QStringLiteral("SalesDB.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE DataBaseInfo (ID INTEGER PRIMARY KEY, A_Value TEXT)")));
            const QPair<int, QString> rows[] = {{1128, QStringLiteral("Y")}, {1146, server}, {1147, port}};
            for (const auto &[id, value] : rows) {
                if (value.isNull())
                    continue;
                q.prepare(QStringLiteral("INSERT INTO DataBaseInfo (ID, A_Value) VALUES (?, ?)"));
                q.addBindValue(id);
                q.addBindValue(value);
                QVERIFY(q.exec());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    }

    UpdateSettings settings() const
    {
        UpdateSettings s;
        s.baseUrl = m_server->baseUrl();
        s.probeSites = {QUrl(m_server->baseUrl())};
        s.httpTimeoutMs = 3000;
        s.publisherKey = TestSigning::publicKey();
        return s;
    }

    // The server offers `sale` as the program, with its signature by the private key in `keyFile` (none
    // when it is empty).
    void serveProgram(const File &sale, const QString &keyFile = QStringLiteral("test-release-key.pem"))
    {
        m_server->files.insert("/Sale", sale);
        if (!keyFile.isEmpty())
            m_server->files.insert("/Sale.sig", LocalUpdateServer::ok(TestSigning::sign(sale.body, keyFile)));
    }

    static QStringList lines(TFrmUpdate &w)
    {
        QStringList out;
        auto *list = w.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    static QPushButton *startButton(TFrmUpdate &w) { return w.findChild<QPushButton *>(QStringLiteral("BitBtn1")); }

    // Waits until the run has ended and the window has dealt with its end.
    static void waitForEnd(TFrmUpdate &w)
    {
        QTRY_VERIFY_WITH_TIMEOUT(w.run() && w.run()->outcome() != UpdateRun::Outcome::Running, 20000);
        QTest::qWait(50); // the window takes the end from its event queue
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        AppPaths::setProgramDir(m_dir->path());
        m_msg = &ScriptedMessageService::installNew();
        m_launcher = &RecordingLauncher::installNew();
        m_server = new LocalUpdateServer;
        QFile f(program());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(oldProgram());
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

    void cleanup()
    {
        delete m_server;
        delete m_dir;
        AppPaths::setProgramDir(QString());
        MessageService::install(nullptr);
        Launcher::install(nullptr);
    }

    void layout()
    {
        TFrmUpdate w(settings());
        QCOMPARE(w.windowTitle(), QStringLiteral("翎澈送货单系统在线升级"));
        QCOMPARE(w.size(), QSize(442, 234));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("升级进度："));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("下载数据量："));
        QCOMPARE(w.findChild<QTreeWidget *>(QStringLiteral("ListView1"))->geometry(), QRect(126, 22, 307, 132));
        QCOMPARE(w.findChild<QProgressBar *>(QStringLiteral("Gauge1"))->geometry(), QRect(126, 176, 307, 17));
        QCOMPARE(startButton(w)->text(), QStringLiteral("开始"));
        QVERIFY(startButton(w)->isDefault());
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("退出"));
    }

    void serverAddressFromTheDatabase_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("base");
        const QString def = UpdateCheck::kDefaultServer;
        QTest::newRow("rows blank") << QStringLiteral("") << QStringLiteral("  ") << def + QStringLiteral(":280/");
        QTest::newRow("rows missing") << QString() << QString() << def + QStringLiteral(":280/");
        QTest::newRow("port 8080") << QStringLiteral("http://upd.example") << QStringLiteral("8080")
                                   << QStringLiteral("http://upd.example:8080/");
    }
    void serverAddressFromTheDatabase()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, base);
        writeDatabase(server, port);
        TFrmUpdate w;
        QCOMPARE(w.updateBaseUrl(), base);
        QVERIFY(m_msg->boxes().isEmpty());
    }

    void databaseMissing()
    {
        TFrmUpdate w;
        QVERIFY(w.updateBaseUrl().isEmpty());
        QCOMPARE(m_msg->boxes().size(), 1);
        const ScriptedMessageService::Box box = m_msg->boxes().first();
        QCOMPARE(box.caption, QStringLiteral("错误"));
        QCOMPARE(box.icon, MessageService::Icon::Error);
        QVERIFY(box.text.startsWith(QStringLiteral("连接数据库失败，原因：\r\n")));
        QVERIFY(box.text.size() > QStringLiteral("连接数据库失败，原因：\r\n").size());
    }

    void latestVersionClosesWithAMessage()
    {
        m_server->files.insert("/Version.ini", ok(kOld.toLatin1()));
        TFrmUpdate w(settings());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("系统已经是最新版本，此时无需再升级！")});
        QCOMPARE(m_msg->boxes().first().caption, QStringLiteral("提示"));
        QVERIFY(m_launcher->calls().isEmpty());
        QCOMPARE(installedBytes(), oldProgram());
    }

    void installedStartsSaleAndCloses()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        TFrmUpdate w(settings());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
        QCOMPARE(installedBytes(), newProgram());
        QCOMPARE(m_launcher->calls().size(), 1);
        QCOMPARE(m_launcher->calls().first().target, program());
        QVERIFY(m_msg->boxes().isEmpty());
        const QString progress = w.findChild<QLabel *>(QStringLiteral("Label2"))->text();
        const QString size = UpdateFormat::number(double(newProgram().size()), true);
        QCOMPARE(progress, QStringLiteral("共 %1 字节，已下载 %1 字节").arg(size));
    }

    // A failure leaves the window open with "开始" enabled; "开始" runs every step again on a cleared list.
    void failureOffersStartAgain()
    {
        m_server->files.insert("/Version.ini", File{"no", 404, Mode::Normal, {}, -1});
        TFrmUpdate w(settings());
        w.show();
        waitForEnd(w);
        QVERIFY(w.isVisible());
        QVERIFY(startButton(w)->isEnabled());
        QCOMPARE(lines(w).last(), QStringLiteral("升级服务器连接失败，更新中止！"));

        m_server->files.insert("/Version.ini", ok(kOld.toLatin1()));
        QTest::mouseClick(startButton(w), Qt::LeftButton);
        QVERIFY(!startButton(w)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
        QCOMPARE(lines(w).first(), QStringLiteral("正在检测网络，请稍后..."));
        QVERIFY(!lines(w).contains(QStringLiteral("升级服务器连接失败，更新中止！")));
    }

    void failedDownloadIsAFailedStep()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(File{newProgram(), 200, Mode::StallBody, {}, -1});
        UpdateSettings s = settings();
        s.httpTimeoutMs = 800;
        TFrmUpdate w(s);
        w.show();
        waitForEnd(w);
        QVERIFY(w.isVisible());
        QVERIFY(startButton(w)->isEnabled());
        QCOMPARE(lines(w).last(), QStringLiteral("文件下载失败，更新中止！"));
        QCOMPARE(installedBytes(), oldProgram());
        QVERIFY(m_launcher->calls().isEmpty());
    }

    void failedReplacementIsShown()
    {
        QVERIFY(QFile::remove(program()));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Sale/keep")));
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(newProgram()));
        TFrmUpdate w(settings());
        w.show();
        waitForEnd(w);
        QVERIFY(w.isVisible());
        QVERIFY(startButton(w)->isEnabled());
        QCOMPARE(lines(w).last(), QStringLiteral("替换主程序失败，更新中止！"));
        QCOMPARE(m_msg->boxes().size(), 1);
        QCOMPARE(m_msg->boxes().first().icon, MessageService::Icon::Error);
        QVERIFY(m_msg->boxes().first().text.startsWith(QStringLiteral("替换主程序失败，原程序未作改动。原因：\r\n")));
        QVERIFY(m_launcher->calls().isEmpty());
    }

    // A download that fails a check shows the check's own reason under the failure line, not only the
    // general failure; a reason longer than the list is wide goes on over the next lines, each within it.
    void failedCheckShowsItsReason_data()
    {
        QTest::addColumn<QByteArray>("download");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("keyFile");
        const QString maker = QStringLiteral("test-release-key.pem");
        const QString notAProgram = QStringLiteral("下载的文件不是本机可运行的程序，更新中止！");
        QTest::newRow("32-bit program") << TestPrograms::otherClass(kNew) << notAProgram
                                        << QStringLiteral("原因：下载的程序不适用于本机：程序为 32 位，本机为 64 位")
                                        << maker;
        QTest::newRow("program of another processor")
            << TestPrograms::otherMachine(kNew) << notAProgram
            << QStringLiteral(
                   "原因：下载的程序不适用于本机：处理器为 AArch64（机器类型 183），本机为 x86-64（机器类型 62）")
            << maker;
        QTest::newRow("program that ends with an error")
            << TestPrograms::systemProgram(QStringLiteral("/bin/false"), kNew)
            << QStringLiteral("下载的程序无法启动，更新中止！") << QStringLiteral("原因：程序以代码 1 结束") << maker;
        QTest::newRow("unsigned program")
            << newProgram() << QStringLiteral("升级文件没有发布者签名，更新中止！")
            << QStringLiteral("原因：服务器上没有 Sale 的签名文件 Sale.sig（HTTP 404）") << QString();
        QTest::newRow("program signed by someone else")
            << newProgram() << QStringLiteral("升级文件的签名无效，更新中止！")
            << QStringLiteral("原因：Sale 与签名文件 Sale.sig 不符：文件不是发布者签发的，或已被改动")
            << QStringLiteral("test-other-key.pem");
    }
    void failedCheckShowsItsReason()
    {
        QFETCH(QByteArray, download);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QFETCH(QString, keyFile);
        // The rows are written for the machine these tests run on.
        if (ProgramCheck::elfKindOf(QStringLiteral("/proc/self/exe"))->machine != 62)
            QSKIP("written for an x86-64 machine");
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(ok(download), keyFile);
        TFrmUpdate w(settings());
        w.show();
        waitForEnd(w);
        QVERIFY(w.isVisible());
        QVERIFY(startButton(w)->isEnabled());
        const QStringList shown = lines(w);
        const qsizetype at = shown.indexOf(failure);
        QVERIFY(at >= 0);
        QCOMPARE(shown.mid(at + 1).join(QString()), reason);
        auto *list = w.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QFontMetrics metrics(list->font());
        for (const QString &line : shown.mid(at + 1))
            QVERIFY2(metrics.horizontalAdvance(line) <= list->columnWidth(0) - list->iconSize().width(),
                     qPrintable(line));
        QCOMPARE(installedBytes(), oldProgram());
        QVERIFY(m_launcher->calls().isEmpty());
    }

    // Closing during a download asks; No goes on with the download, Yes ends without touching Sale.
    void closeDuringDownload()
    {
        m_server->files.insert("/Version.ini", ok(kNew.toLatin1()));
        serveProgram(File{newProgram(), 200, Mode::StallBody, {}, -1});
        UpdateSettings s = settings();
        s.httpTimeoutMs = 60000;
        TFrmUpdate w(s);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.run() && w.run()->isDownloading(), 20000);

        m_msg->queueAnswer(Answer::No);
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("文件未下载完毕，是否现在退出吗？")});
        QCOMPARE(m_msg->boxes().first().icon, MessageService::Icon::Question);
        QTest::qWait(50);
        QVERIFY(w.run()->isDownloading());

        m_msg->queueAnswer(Answer::Yes);
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.run()->outcome(), UpdateRun::Outcome::Cancelled);
        QCOMPARE(installedBytes(), oldProgram());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        QVERIFY(m_launcher->calls().isEmpty());
    }

    void closeWhenNoDownloadRuns()
    {
        m_server->files.insert("/Version.ini", File{"", 200, Mode::Stall, {}, -1});
        TFrmUpdate w(settings());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->count("GET /Version.ini") == 1, 20000);
        w.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.run()->outcome(), UpdateRun::Outcome::Cancelled);
        QVERIFY(m_msg->boxes().isEmpty());
    }
};

UPDATE_TEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
