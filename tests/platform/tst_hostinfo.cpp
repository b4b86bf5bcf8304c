/*
 * Tests HostInfo's choice of an IPv4 address, its name lookups and its folder queries, and the
 * Launcher that opens URLs and files and starts programs. chooseIPv4 gets both address lists as
 * arguments, so its table rows need no network; the other lookups use the machine's real names.
 * AppPaths overrides steer HostInfo's folders. RecordingLauncher, once installed as Launcher's
 * instance, records calls instead of making them, until Launcher::install(nullptr) brings back a
 * DesktopLauncher. The last test runs a real shell through DesktopLauncher to see that arguments
 * arrive unchanged.
 */
#include "platform/os/AppPaths.h"
#include "platform/os/HostInfo.h"
#include "platform/os/Launcher.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QtTest>

using Addresses = QList<QHostAddress>;

namespace {
Addresses addrs(const QStringList &texts)
{
    Addresses out;
    for (const QString &t : texts)
        out.append(QHostAddress(t));
    return out;
}
} // namespace

class TestHostInfo : public QObject
{
    Q_OBJECT

private slots:
    void chooseIPv4_data()
    {
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QString>("expected");
        // The rule the rows spell out: take the first IPv4 answer, with IPv6 skipped and
        // IPv4-mapped addresses unwrapped. If that answer is loopback (any 127 address), take the
        // first local address that is neither loopback nor link-local, then a link-local one, and
        // otherwise keep the loopback.
        const QStringList lan{"192.168.1.20", "10.0.0.5"};
        QTest::newRow("plain answer") << QStringList{"192.168.1.30", "10.1.1.1"} << lan << "192.168.1.30";
        QTest::newRow("IPv6 first") << QStringList{"fe80::1", "2001:db8::1", "172.16.0.9"} << lan << "172.16.0.9";
        QTest::newRow("IPv4-mapped IPv6") << QStringList{"::ffff:10.9.8.7"} << lan << "10.9.8.7";
        QTest::newRow("loopback: first local") << QStringList{"127.0.1.1"} << lan << "192.168.1.20";
        QTest::newRow("loopback: link-local passed over")
            << QStringList{"127.0.0.1"} << QStringList{"169.254.3.4", "::1", "10.0.0.5"} << "10.0.0.5";
        QTest::newRow("loopback: only link-local")
            << QStringList{"127.0.0.1"} << QStringList{"169.254.3.4"} << "169.254.3.4";
        QTest::newRow("loopback: local loopbacks skipped")
            << QStringList{"127.0.1.1"} << QStringList{"127.0.0.1", "10.2.2.2"} << "10.2.2.2";
        QTest::newRow("loopback: nothing else") << QStringList{"127.0.1.1"} << QStringList{} << "127.0.1.1";
        // ::1 is IPv6, so no IPv4 answer exists and the result is empty even though local IPv4
        // addresses do.
        QTest::newRow("only IPv6") << QStringList{"::1", "2001:db8::1"} << lan << "";
        QTest::newRow("no answer") << QStringList{} << lan << "";
    }
    void chooseIPv4()
    {
        QFETCH(QStringList, resolved);
        QFETCH(QStringList, local);
        QFETCH(QString, expected);
        QCOMPARE(HostInfo::chooseIPv4(addrs(resolved), addrs(local)), expected);
    }

    void resolvesNames()
    {
        QCOMPARE(HostInfo::firstIPv4(QString()), QString());
        QCOMPARE(HostInfo::firstIPv4(QStringLiteral("   ")), QString());
        // An address literal resolves to itself.
        QCOMPARE(HostInfo::firstIPv4(QStringLiteral("10.20.30.40")), QStringLiteral("10.20.30.40"));
        // localhost is loopback: the answer is an IPv4 address of this machine in dotted form.
        const QString own = HostInfo::firstIPv4(QStringLiteral("localhost"));
        QHostAddress parsed;
        QVERIFY2(parsed.setAddress(own) && parsed.protocol() == QAbstractSocket::IPv4Protocol, qPrintable(own));
        QVERIFY(!HostInfo::computerName().isEmpty());
        // Both calls must agree, so ownIPv4 gives the same answer as resolving the computer name.
        QCOMPARE(HostInfo::ownIPv4(), HostInfo::firstIPv4(HostInfo::computerName()));
    }

    void foldersFollowAppPaths()
    {
        QTemporaryDir dir;
        AppPaths::setTempDir(dir.path());
        AppPaths::setSystemDir(dir.path() + "/sys");
        // HostInfo returns the AppPaths value with a trailing slash added.
        QCOMPARE(HostInfo::tempDir(), dir.path() + "/");
        QCOMPARE(HostInfo::systemDir(), dir.path() + "/sys/");
        AppPaths::setTempDir(QString());
        AppPaths::setSystemDir(QString());
        // With the overrides cleared some default folder is returned, still ending in a slash.
        QVERIFY(HostInfo::tempDir().endsWith('/'));
    }

    void recordingLauncher()
    {
        // installNew makes the recorder the object Launcher::instance() returns. The queued false
        // answers only the first call; the two later calls report true.
        RecordingLauncher &r = RecordingLauncher::installNew();
        r.queueResult(false);
        Launcher &l = Launcher::instance();
        QCOMPARE(l.openUrl(QUrl(QStringLiteral("https://example.com/q?kw=送货单 a"))), false);
        QCOMPARE(l.openFile("/tmp/a b.xlsx"), true);
        QCOMPARE(l.startDetached("soffice", {"--calc", "a b; rm -rf x"}, "/tmp"), true);
        QCOMPARE(r.calls().size(), 3);
        QCOMPARE(r.calls().at(0).kind, RecordingLauncher::Kind::Url);
        // The recorded URL target is percent-encoded, with the non-ASCII characters and the blank
        // included.
        QCOMPARE(r.calls().at(0).target, QStringLiteral("https://example.com/q?kw=%E9%80%81%E8%B4%A7%E5%8D%95%20a"));
        QCOMPARE(r.calls().at(1).kind, RecordingLauncher::Kind::File);
        QCOMPARE(r.calls().at(1).target, QStringLiteral("/tmp/a b.xlsx"));
        QCOMPARE(r.calls().at(2).arguments, (QStringList{"--calc", "a b; rm -rf x"}));
        QCOMPARE(r.calls().at(2).workingDir, QStringLiteral("/tmp"));
        // Installing nullptr puts a DesktopLauncher back as the instance.
        Launcher::install(nullptr);
        QVERIFY(dynamic_cast<DesktopLauncher *>(&Launcher::instance()));
    }

    // Arguments reach the program one by one, untouched by any shell.
    void desktopLauncherStartsPrograms()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("out.txt");
        DesktopLauncher l;
        const QString tricky = QStringLiteral("a b; echo injected > %1").arg(dir.filePath("bad"));
        // sh -c takes the next argument as $0 and the rest as $@, and printf writes each of them
        // followed by |. The file therefore shows whether tricky and $HOME arrived as single
        // words, unexpanded.
        QVERIFY(l.startDetached("/bin/sh", {"-c", "printf '%s|' \"$@\" > out.txt", "sh", tricky, "$HOME"}, dir.path()));
        const auto written = [&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The program runs on its own; wait until it has written its line.
        QTRY_COMPARE(written(), tricky + "|$HOME|");
        // No file named bad exists, so the ; and > inside the argument were never run by a shell.
        QVERIFY(!QFile::exists(dir.filePath("bad")));

        // Failure is reported for a missing program, an empty program name, a missing file and an
        // empty URL.
        QVERIFY(!l.startDetached(dir.filePath("no-such-program")));
        QVERIFY(!l.startDetached(QString()));
        QVERIFY(!l.openFile(dir.filePath("missing.xlsx")));
        QVERIFY(!l.openUrl(QUrl()));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHostInfo)
#include "tst_hostinfo.moc"
