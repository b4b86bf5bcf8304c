/*
 * Tests TimeClient, which fetches a 32-bit big-endian count of seconds from a time server over TCP
 * and decodes it to a UTC time. It also tests ClockSync, which passes a fetched time to the
 * installed ClockSetter and words failures for the user. FakeTimeServer on the loopback address
 * plays the server, writing its chunks one by one so that split, short, missing and never-ending
 * answers can be staged. The cases cover the counter's wrap, the plausibility floor, each failure
 * with its text, and when ClockSync starts, sets the clock and deletes itself.
 */
#include "platform/os/ClockSetter.h"
#include "platform/os/TimeClient.h"
#include "shell/ClockSync.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

namespace {
// The counter as the server sends it, most significant byte first: 1 becomes 00 00 00 01.
QByteArray counterBytes(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A time server on 127.0.0.1: sends `chunks` one event-loop turn apart, then closes unless told to hang.
class FakeTimeServer : public QObject
{
public:
    // Each element goes out in its own write, 10 ms after the one before.
    QList<QByteArray> chunks;
    // Keeps the connection open after the last chunk instead of closing it, so only the client's
    // time-out can end the request.
    bool hang = false;
    // Accepted connections; request() expects exactly one, so a fetch must not reconnect.
    int connections = 0;

    FakeTimeServer()
    {
        // No port is given, so the system picks a free one, read back through port(); a failing
        // QVERIFY here only records the failure and leaves the constructor.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, as one newConnection signal can stand for several.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                send(s, 0);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    // Writes and flushes chunk i so it leaves on its own, then schedules chunk i + 1 with the
    // socket as the timer's context; past the last chunk it disconnects unless hang is set, so
    // with no chunks the server closes at once or stays silent.
    void send(QTcpSocket *s, int i)
    {
        if (i < chunks.size()) {
            s->write(chunks[i]);
            s->flush();
            QTimer::singleShot(10, s, [this, s, i] { send(s, i + 1); });
        } else if (!hang) {
            s->disconnectFromHost();
        }
    }
    QTcpServer m_server;
};

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// What the fake server answers where the client keeps its default earliest plausible time (the day the
// program was built): a fixed time would be refused by every build made after it.
QDateTime afterBuild() { return QDateTime(TimeClient::buildDate().addDays(1), QTime(10, 0), Qt::UTC); }
} // namespace

class TestTimeClient : public QObject
{
    Q_OBJECT
private slots:
    void decoding_data();
    void decoding();
    void plausibility_data();
    void plausibility();
    void request_data();
    void request();
    void refusedConnection();
    void clockSync_data();
    void clockSync();
    void syncNowReportsRefusedClock();
    void failureNamesServerAndCause_data();
    void failureNamesServerAndCause();
    void socketErrorKinds_data();
    void socketErrorKinds();
};

// Counters from 0x80000000 up read in the first era and those below it in the second: 0xFFFFFFFF
// and 0 are one second apart across the wrap, and 0x80000000 gives the earliest time decode
// returns.
void TestTimeClient::decoding_data()
{
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<QDateTime>("time");
    QTest::newRow("2026") << 4006231200u << utc(2026, 12, 14, 10);
    QTest::newRow("last second of the first era") << 0xFFFFFFFFu << utc(2036, 2, 7, 6, 28, 15);
    QTest::newRow("wrap to the second era") << 0u << utc(2036, 2, 7, 6, 28, 16);
    QTest::newRow("2040 past the wrap") << 136186304u << utc(2040, 6, 1, 12);
    QTest::newRow("first second of the first era read") << 0x80000000u << utc(1968, 1, 20, 3, 14, 8);
}

// Encode must undo decode for every row, choosing the era the same way.
void TestTimeClient::decoding()
{
    QFETCH(quint32, raw);
    QFETCH(QDateTime, time);
    QCOMPARE(TimeClient::decode(raw), time);
    QCOMPARE(TimeClient::encode(time), raw);
}

// Judged against a floor of 2024-01-01: zero decodes to 2036, after the floor, so plausible has to
// refuse a zero counter on its own account, not by date.
void TestTimeClient::plausibility_data()
{
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("zero counter") << 0u << false;
    QTest::newRow("2000 is before the build") << 3155673600u << false;
    QTest::newRow("2026") << 4006231200u << true;
    QTest::newRow("2040") << 136186304u << true;
}

void TestTimeClient::plausibility()
{
    QFETCH(quint32, raw);
    QFETCH(bool, plausible);
    // The build date that serves as the default floor must be a real, recent date.
    QVERIFY(TimeClient::buildDate() > QDate(2020, 1, 1));
    QCOMPARE(TimeClient::plausible(raw, QDate(2024, 1, 1)), plausible);
}

// The three-byte row is one byte short of a counter; with no chunks the server either closes at
// once or, with hang, says nothing until the time-out. With the line kept open, the client must
// finish on the fourth byte rather than wait for a close.
void TestTimeClient::request_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("time");
    const QByteArray t2026 = counterBytes(4006231200u);
    QTest::newRow("whole answer") << QList<QByteArray>{t2026} << false << true << utc(2026, 12, 14, 10);
    QTest::newRow("answer in two pieces")
        << QList<QByteArray>{t2026.left(2), t2026.mid(2)} << false << true << utc(2026, 12, 14, 10);
    QTest::newRow("answer past 2036") << QList<QByteArray>{counterBytes(136186304u)} << false << true
                                      << utc(2040, 6, 1, 12);
    QTest::newRow("answer, server keeps the line open")
        << QList<QByteArray>{t2026} << true << true << utc(2026, 12, 14, 10);
    QTest::newRow("zero refused") << QList<QByteArray>{counterBytes(0)} << false << false << QDateTime();
    QTest::newRow("old time refused") << QList<QByteArray>{counterBytes(3155673600u)} << false << false << QDateTime();
    QTest::newRow("short answer") << QList<QByteArray>{QByteArray("\xee\xca\x3c", 3)} << false << false << QDateTime();
    QTest::newRow("no answer at all") << QList<QByteArray>{} << false << false << QDateTime();
    QTest::newRow("silent server times out") << QList<QByteArray>{} << true << false << QDateTime();
}

void TestTimeClient::request()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, hang);
    QFETCH(bool, ok);
    QFETCH(QDateTime, time);

    FakeTimeServer server;
    server.chunks = chunks;
    server.hang = hang;
    TimeClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(server.port());
    // A short time-out keeps the silent-server row brief, and the 2024 floor replaces the
    // build-date default so the fixed 2026 answers pass.
    client.setTimeoutMs(300);
    client.setEarliestPlausible(QDate(2024, 1, 1));
    QSignalSpy spy(&client, &TimeClient::finished);
    // fetch() returns the result itself yet must emit finished exactly once and end not busy; on
    // failure the time is an invalid QDateTime and the error text is set.
    const TimeClient::Result r = client.fetch();
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.time, time);
    if (!ok)
        QVERIFY(!r.error.isEmpty());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!client.isBusy());
    QCOMPARE(server.connections, 1);
}

void TestTimeClient::refusedConnection()
{
    quint16 port;
    {
        // Listening and then dropping the listener leaves a port where nothing listens, so the
        // connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    TimeClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    const TimeClient::Result r = client.fetch();
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());

    // A host of blanks fails too.
    client.setHost(QStringLiteral("  "));
    QVERIFY(!client.fetch().ok);
}

// Only an exact upper-case Y starts a job; with no server name the job starts but never reaches
// the setter, and a refusing setter is called once while the job reports false.
void TestTimeClient::clockSync_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("useServer");
    QTest::addColumn<bool>("setterAccepts");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("setterCalls");
    QTest::addColumn<bool>("clockSet");
    QTest::newRow("option off") << "N" << true << true << false << 0 << false;
    QTest::newRow("lower-case y is off") << "y" << true << true << false << 0 << false;
    QTest::newRow("empty cache (login cancelled)") << "" << true << true << false << 0 << false;
    QTest::newRow("on, server answers") << "Y" << true << true << true << 1 << true;
    QTest::newRow("on, no server name") << "Y" << false << true << true << 0 << false;
    QTest::newRow("on, no right to set the clock") << "Y" << true << false << true << 1 << false;
}

void TestTimeClient::clockSync()
{
    QFETCH(QString, flag);
    QFETCH(bool, useServer);
    QFETCH(bool, setterAccepts);
    QFETCH(bool, started);
    QFETCH(int, setterCalls);
    QFETCH(bool, clockSet);

    // The recording setter becomes the installed ClockSetter; install(nullptr) at the end takes it
    // out so later rows see none.
    RecordingClockSetter &setter = RecordingClockSetter::installNew();
    setter.setResult(setterAccepts);
    FakeTimeServer server;
    // No floor is set here, so the answer must pass the build-date default, which afterBuild does.
    server.chunks = {counterBytes(TimeClient::encode(afterBuild()))};

    ClockSync *job =
        ClockSync::startIfEnabled(flag, useServer ? QStringLiteral("127.0.0.1") : QString(), nullptr, server.port());
    QCOMPARE(job != nullptr, started);
    if (job) {
        QPointer<ClockSync> guard(job);
        QSignalSpy done(job, &ClockSync::done);
        QVERIFY(done.wait(5000));
        // done carries whether the clock was set; QTRY_VERIFY keeps the event loop turning until
        // the job has deleted itself and the guard is cleared.
        QCOMPARE(done.first().first().toBool(), clockSet);
        QTRY_VERIFY(guard.isNull()); // the job frees itself
    }
    QCOMPARE(setter.calls().size(), setterCalls);
    if (setterCalls)
        QCOMPARE(setter.calls().first(), afterBuild());
    ClockSetter::install(nullptr);
}

void TestTimeClient::syncNowReportsRefusedClock()
{
    RecordingClockSetter &setter = RecordingClockSetter::installNew();
    FakeTimeServer server;
    server.chunks = {counterBytes(TimeClient::encode(afterBuild()))};
    QString error;
    // syncNow runs the whole sync at once, returning whether the clock was set and filling error
    // otherwise; the second call fetches the time but the setter refuses, so the setter is reached
    // both times.
    QVERIFY(ClockSync::syncNow(QStringLiteral("127.0.0.1"), &error, server.port()));
    setter.setResult(false);
    QVERIFY(!ClockSync::syncNow(QStringLiteral("127.0.0.1"), &error, server.port()));
    QCOMPARE(error, QStringLiteral("同步失败！已从服务器 127.0.0.1 取得时间，但没有修改系统时间的权限，时间未改变。"));
    QCOMPARE(setter.calls().size(), 2);
    ClockSetter::install(nullptr);
}

// Refused has no server at all; a hanging server with nothing to send times out; two bytes then a
// close is NoAnswer; the year-2000 counter is below the build-date floor and so Implausible.
void TestTimeClient::failureNamesServerAndCause_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("cause");
    QTest::newRow("refused") << QList<QByteArray>{} << false << false << int(TimeClient::Failure::Refused)
                             << QStringLiteral("服务器拒绝连接（该服务器没有提供时间服务）");
    QTest::newRow("silent server") << QList<QByteArray>{} << true << true << int(TimeClient::Failure::TimedOut)
                                   << QStringLiteral("连接超时（0.3秒内没有应答）");
    QTest::newRow("closed without answer")
        << QList<QByteArray>{QByteArray("\xee\xca", 2)} << false << true << int(TimeClient::Failure::NoAnswer)
        << QStringLiteral("服务器没有返回时间就断开了连接");
    QTest::newRow("year 2000") << QList<QByteArray>{counterBytes(3155673600u)} << false << true
                               << int(TimeClient::Failure::Implausible) << QStringLiteral("服务器返回的时间不正确");
}

// A failed request names the server asked and the cause, in the words of the message the user reads.
void TestTimeClient::failureNamesServerAndCause()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, hang);
    QFETCH(bool, serverUp);
    QFETCH(int, failure);
    QFETCH(QString, cause);
    quint16 port = 0;
    std::unique_ptr<FakeTimeServer> server;
    if (serverUp) {
        server = std::make_unique<FakeTimeServer>();
        server->chunks = chunks;
        server->hang = hang;
        port = server->port();
    } else {
        QTcpServer probe; // a port just given up: nothing listens there
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    TimeClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.setTimeoutMs(300);
    const TimeClient::Result r = client.fetch();
    QVERIFY(!r.ok);
    QCOMPARE(int(r.failure), failure);
    // failureMessage trims the host and states the time-out from timeoutMs, 300 ms reading as 0.3
    // seconds; head, server, cause and advice are joined with CR LF.
    QCOMPARE(ClockSync::failureMessage(QStringLiteral(" 127.0.0.1 "), r, client.timeoutMs()),
             QStringLiteral("同步失败！服务器：127.0.0.1\r\n原因：") + cause
                 + QStringLiteral("。\r\n请尝试更换服务器或稍后再试。"));
}

void TestTimeClient::socketErrorKinds_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("cause");
    QTest::newRow("unknown host") << int(QAbstractSocket::HostNotFoundError) << int(TimeClient::Failure::UnknownHost)
                                  << QStringLiteral("找不到该服务器（域名无法解析，请检查服务器名称和网络连接）");
    QTest::newRow("refused") << int(QAbstractSocket::ConnectionRefusedError) << int(TimeClient::Failure::Refused)
                             << QStringLiteral("服务器拒绝连接（该服务器没有提供时间服务）");
    // Without a time-out argument failureMessage states 2.5 seconds, and a Network failure quotes
    // r.error in brackets.
    QTest::newRow("socket time-out") << int(QAbstractSocket::SocketTimeoutError) << int(TimeClient::Failure::TimedOut)
                                     << QStringLiteral("连接超时（2.5秒内没有应答）");
    QTest::newRow("network down") << int(QAbstractSocket::NetworkError) << int(TimeClient::Failure::Network)
                                  << QStringLiteral("网络错误（Network unreachable）");
}

// Each socket error is one kind of failure, told in its own words (a name look-up is not made here: the
// machine may have no name service at all).
void TestTimeClient::socketErrorKinds()
{
    QFETCH(int, error);
    QFETCH(int, failure);
    QFETCH(QString, cause);
    // The result is built by hand, with failureOf mapping the raw socket error, so no connection
    // is made.
    TimeClient::Result r;
    r.error = QStringLiteral("Network unreachable");
    r.failure = TimeClient::failureOf(QAbstractSocket::SocketError(error));
    QCOMPARE(int(r.failure), failure);
    QCOMPARE(ClockSync::failureMessage(QStringLiteral("ntp.ntsc.ac.cn"), r),
             QStringLiteral("同步失败！服务器：ntp.ntsc.ac.cn\r\n原因：") + cause
                 + QStringLiteral("。\r\n请尝试更换服务器或稍后再试。"));
}

QTEST_GUILESS_MAIN(TestTimeClient)
#include "tst_timeclient.moc"
