// Only a program its maker has signed is installed: the signature file beside the program on the server,
// the maker's public key in the update program, and the signing script the maker uses.
#include "UpdateTestBase.h"

#include "platform/os/Launcher.h"
#include "updater/ReleaseSignature.h"
#include "updater/UpdateRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = UpdateRun::Outcome;
using File = LocalUpdateServer::File;

using namespace UpdateTest;

namespace {
const QString kUnsigned = QStringLiteral("升级文件没有发布者签名，更新中止！");
const QString kBadSignature = QStringLiteral("升级文件的签名无效，更新中止！");
const QString kNoKey = QStringLiteral("无法验证升级文件的发布者，更新中止！");

// A P-256 public key: a real key, of the wrong kind.
const QByteArray kEcKey = "-----BEGIN PUBLIC KEY-----\n"
                          "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE95wa1EEnxUqcjWPSlk+m98KRBmXP\n"
                          "UcDcsPzN7yELCxfbGeRR8bVCq7edRVes3TTisYqm27qdDeGR2xmj1BBvBQ==\n"
                          "-----END PUBLIC KEY-----\n";

QByteArray sha512(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha512); }
QByteArray flipped(QByteArray data, qsizetype at)
{
    data[at] = char(data.at(at) ^ 0x01);
    return data;
}
} // namespace

class TestUpdateSigned : public UpdateTestBase
{
    Q_OBJECT

private slots:
    void init()
    {
        setUp(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_server->files.insert("/Version.ini", LocalUpdateServer::ok(kNew.toLatin1()));
        m_server->files.insert("/Sale", LocalUpdateServer::ok(newProgram()));
    }

    void cleanup() { tearDown(); }

    // An unsigned or wrongly signed program is refused with the reason, and it is never run, not even for
    // the trial start: the old program stays, exactly as it was. What cannot be checked is not downloaded.
    void onlyTheMakersProgramIsRun_data()
    {
        QTest::addColumn<QByteArray>("signature"); // the server's Sale.sig; null: none (404)
        QTest::addColumn<QByteArray>("key");       // the key the update program carries
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("downloaded");

        const QByteArray good = TestSigning::sign(newProgram());
        const QByteArray key = TestSigning::publicKey();
        const QString mismatch = QStringLiteral("Sale 与签名文件 Sale.sig 不符：文件不是发布者签发的，或已被改动");
        QTest::newRow("signed by the maker")
            << good << key << Outcome::Installed << QStringLiteral("主程序升级成功，正在启动...") << QString() << true;
        QTest::newRow("no signature file")
            << QByteArray() << key << Outcome::Unsigned << kUnsigned
            << QStringLiteral("服务器上没有 Sale 的签名文件 Sale.sig（HTTP 404）") << false;
        QTest::newRow("signed with another key")
            << TestSigning::sign(newProgram(), QStringLiteral("test-other-key.pem")) << key << Outcome::BadSignature
            << kBadSignature << mismatch << true;
        QTest::newRow("the maker's signature of the old program")
            << TestSigning::sign(oldProgram()) << key << Outcome::BadSignature << kBadSignature << mismatch << true;
        QTest::newRow("one bit of the signature changed")
            << flipped(good, 40) << key << Outcome::BadSignature << kBadSignature << mismatch << true;
        QTest::newRow("signature cut short") << good.left(63) << key << Outcome::BadSignature << kBadSignature
                                             << QStringLiteral("签名文件 Sale.sig 应为 64 字节，实为 63 字节") << false;
        QTest::newRow("signature as text") << good.toBase64() << key << Outcome::BadSignature << kBadSignature
                                           << QStringLiteral("签名文件 Sale.sig 应为 64 字节，实为 88 字节") << false;
        QTest::newRow("empty signature file") << QByteArray("") << key << Outcome::BadSignature << kBadSignature
                                              << QStringLiteral("签名文件 Sale.sig 应为 64 字节，实为 0 字节") << false;
        QTest::newRow("program built without a key")
            << good << QByteArray() << Outcome::NoKey << kNoKey
            << QStringLiteral("本程序未设定发布者公钥，无法验证升级文件") << false;
        QTest::newRow("key of another kind") << good << kEcKey << Outcome::NoKey << kNoKey
                                             << QStringLiteral("本程序的发布者公钥不是 Ed25519 公钥") << false;
        QTest::newRow("key that is no key")
            << good << QByteArray("-----BEGIN PUBLIC KEY-----\nAAAA\n") << Outcome::NoKey << kNoKey
            << QStringLiteral("本程序的发布者公钥无法读取") << false;
        QTest::newRow("another maker's key")
            << good << TestSigning::otherPublicKey() << Outcome::BadSignature << kBadSignature << mismatch << true;
    }
    void onlyTheMakersProgramIsRun()
    {
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, key);
        QFETCH(Outcome, outcome);
        QFETCH(QString, lastLine);
        QFETCH(QString, detail);
        QFETCH(bool, downloaded);
        if (!signature.isNull())
            m_server->files.insert("/Sale.sig", LocalUpdateServer::ok(signature));
        UpdateSettings s = settings();
        s.publisherKey = key;
        // Started at all, the program would name a child of its in this file.
        QTemporaryDir elsewhere;
        const QString pidFile = elsewhere.filePath(QStringLiteral("started"));
        qputenv("UPDATE_TEST_TRIAL", "fork-answer");
        qputenv("UPDATE_TEST_CHILD_PID", QFile::encodeName(pidFile));
        const RunRecord r = runOnce(s);
        qunsetenv("UPDATE_TEST_TRIAL");
        qunsetenv("UPDATE_TEST_CHILD_PID");

        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.lines.value(r.lines.size() - 1), lastLine);
        QCOMPARE(r.detail, detail);
        QCOMPARE(m_server->count("GET /Sale"), downloaded ? 1 : 0);
        QCOMPARE(m_server->count("GET /Sale.sig"), outcome == Outcome::NoKey ? 0 : 1);
        if (outcome == Outcome::Installed) {
            QCOMPARE(installedBytes(), newProgram());
            QCOMPARE(m_launcher->calls().size(), 1);
            return;
        }
        QVERIFY2(!QFile::exists(pidFile), "the refused program was started");
        QCOMPARE(installedBytes(), oldProgram());
        QCOMPARE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Sale")});
        QVERIFY(m_launcher->calls().isEmpty());
    }

    // What the maker's signing script writes is what the update program accepts, and only for the file
    // it signed.
    void signingScriptMakesTheSignature()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl command is not installed");
        QTemporaryDir release;
        const QString sale = release.filePath(QStringLiteral("Sale"));
        QFile f(sale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(newProgram());
        f.close();
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(UPDATE_TEST_SOURCE_DIR "/scripts/sign-release"),
                                              TestSigning::keyPath(QStringLiteral("test-release-key.pem")), sale});
        QVERIFY(script.waitForFinished(30000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
        QFile sig(sale + QStringLiteral(".sig"));
        QVERIFY(sig.open(QIODevice::ReadOnly));
        const QByteArray signature = sig.readAll();

        QString why;
        QVERIFY2(ReleaseSignature::verify(sha512(newProgram()), signature, TestSigning::publicKey(),
                                          QStringLiteral("Sale"), &why),
                 qPrintable(why));
        QVERIFY(!ReleaseSignature::verify(sha512(flipped(newProgram(), 100)), signature, TestSigning::publicKey(),
                                          QStringLiteral("Sale"), &why));
        m_server->files.insert("/Sale.sig", LocalUpdateServer::ok(signature));
        QCOMPARE(runOnce(settings()).outcome, Outcome::Installed);
        QCOMPARE(installedBytes(), newProgram());
    }

    // The script never signs with a public key or anything else that is not an Ed25519 private key.
    void signingScriptRefusesOtherKeys()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl command is not installed");
        QTemporaryDir release;
        const QString sale = release.filePath(QStringLiteral("Sale"));
        QFile f(sale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(newProgram().left(4096));
        f.close();
        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(UPDATE_TEST_SOURCE_DIR "/scripts/sign-release"),
                                              TestSigning::keyPath(QStringLiteral("test-release-key.pub")), sale});
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 1);
        QVERIFY(!QFile::exists(sale + QStringLiteral(".sig")));
    }
};

UPDATE_TEST_MAIN(TestUpdateSigned)
#include "tst_updatesigned.moc"
