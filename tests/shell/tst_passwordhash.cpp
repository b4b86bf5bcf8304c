/*
 * Tests PasswordHash: hashing a password into text of four $-separated parts (scheme, iteration
 * count, salt and key), checking an attempt against that text, and recognising well-formed stored
 * text. Round-trip rows hash a password and verify an attempt against the result. Malformed stored
 * texts are built by changing one part of a real hash, and each must fail both isHashed and
 * verify. Every hash uses the lowest accepted iteration count except one check of the default
 * strength.
 */
#include "shell/PasswordHash.h"

#include <QtTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void verify_data();
    void verify();
    void freshSaltEveryTime();
    void storedTextsThatNeverVerify_data();
    void storedTextsThatNeverVerify();
    void tamperedHashFails();
};

// Tests use the lowest accepted iteration count so they stay quick; the format is the same.
static const int kFast = PasswordHash::kMinIterations;

void TestPasswordHash::verify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("expected");

    QTest::newRow("right") << "admin"
                           << "admin" << true;
    QTest::newRow("wrong") << "admin"
                           << "admim" << false;
    QTest::newRow("case differs") << "Secret1"
                                  << "secret1" << false;
    // Passwords are not trimmed, so a trailing blank makes a different password.
    QTest::newRow("trailing blank matters") << "abc"
                                            << "abc " << false;
    QTest::newRow("prefix only") << "abcdef"
                                 << "abc" << false;
    // An empty password hashes and verifies like any other.
    QTest::newRow("empty matches empty") << ""
                                         << "" << true;
    QTest::newRow("empty is not a password") << "abc"
                                             << "" << false;
    QTest::newRow("chinese right") << "密码一二三"
                                   << "密码一二三" << true;
    QTest::newRow("chinese wrong") << "密码一二三"
                                   << "密码一二" << false;
    // $ separates the parts of the stored text, but the password itself is only hashed, so it may
    // contain $.
    QTest::newRow("dollar inside") << "a$b$c"
                                   << "a$b$c" << true;
}

void TestPasswordHash::verify()
{
    QFETCH(QString, password);
    QFETCH(QString, attempt);
    QFETCH(bool, expected);
    // A fresh hash for each row, so every row checks a full round trip.
    const QString stored = PasswordHash::hash(password, kFast);
    QVERIFY(PasswordHash::isHashed(stored));
    QCOMPARE(PasswordHash::verify(attempt, stored), expected);
}

void TestPasswordHash::freshSaltEveryTime()
{
    const QString a = PasswordHash::hash(QStringLiteral("same"), kFast);
    const QString b = PasswordHash::hash(QStringLiteral("same"), kFast);
    // A new random salt makes two hashes of the same password differ, yet each one verifies.
    QVERIFY(a != b);
    // This prefix requires kFast to be 1000.
    QVERIFY(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    QVERIFY(PasswordHash::verify(QStringLiteral("same"), a));
    QVERIFY(PasswordHash::verify(QStringLiteral("same"), b));
    // The default strength is what new passwords get.
    QVERIFY(PasswordHash::hash(QStringLiteral("x"))
                .startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::kDefaultIterations)));
}

void TestPasswordHash::storedTextsThatNeverVerify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("attempt");

    // p holds the scheme, count, salt and key of a valid hash; each row below changes one of them.
    const QString good = PasswordHash::hash(QStringLiteral("pw"), kFast);
    const QStringList p = good.split(QLatin1Char('$'));
    // Stored clear text is never compared with the attempt, even when the two are equal.
    QTest::newRow("clear text equal to the attempt") << "admin"
                                                     << "admin";
    QTest::newRow("empty stored, empty attempt") << ""
                                                 << "";
    QTest::newRow("garbage") << "not-a-hash"
                             << "pw";
    QTest::newRow("other scheme") << QStringList{"pbkdf2-sha1", p[1], p[2], p[3]}.join('$') << "pw";
    // The scheme name is matched with case.
    QTest::newRow("scheme upper case") << QStringList{"PBKDF2-SHA256", p[1], p[2], p[3]}.join('$') << "pw";
    QTest::newRow("missing part") << QStringList{p[0], p[1], p[2]}.join('$') << "pw";
    QTest::newRow("extra part") << good + "$00"
                                << "pw";
    // "+1000" is refused even though it parses to the same number.
    QTest::newRow("signed iterations") << QStringList{p[0], "+1000", p[2], p[3]}.join('$') << "pw";
    QTest::newRow("too few iterations") << QStringList{p[0], "1", p[2], p[3]}.join('$') << "pw";
    // Counts above an upper bound are refused, just as counts below kMinIterations are.
    QTest::newRow("absurd iterations") << QStringList{p[0], "999999999", p[2], p[3]}.join('$') << "pw";
    QTest::newRow("salt not hex") << QStringList{p[0], p[1], "zz" + p[2].mid(2), p[3]}.join('$') << "pw";
    QTest::newRow("key too short") << QStringList{p[0], p[1], p[2], p[3].left(62)}.join('$') << "pw";
    QTest::newRow("key odd length") << QStringList{p[0], p[1], p[2], p[3] + "0"}.join('$') << "pw";
    // Stored text is not trimmed before parsing.
    QTest::newRow("leading blank") << " " + good << "pw";
}

void TestPasswordHash::storedTextsThatNeverVerify()
{
    QFETCH(QString, stored);
    QFETCH(QString, attempt);
    QVERIFY(!PasswordHash::isHashed(stored));
    QVERIFY(!PasswordHash::verify(attempt, stored));
}

void TestPasswordHash::tamperedHashFails()
{
    const QString good = PasswordHash::hash(QStringLiteral("pw"), kFast);
    QStringList p = good.split(QLatin1Char('$'));
    // Flip the last hex digit of the key, then of the salt; then change the iteration count.
    QString key = p[3];
    // A change of one hex digit in the key must be enough to fail.
    key[key.size() - 1] = key.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    QVERIFY(!PasswordHash::verify(QStringLiteral("pw"), QStringList{p[0], p[1], p[2], key}.join('$')));
    QString salt = p[2];
    salt[0] = salt.startsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    QVERIFY(!PasswordHash::verify(QStringLiteral("pw"), QStringList{p[0], p[1], salt, p[3]}.join('$')));
    // 1001 is an accepted count, but it derives a different key from the same salt.
    QVERIFY(!PasswordHash::verify(QStringLiteral("pw"), QStringList{p[0], "1001", p[2], p[3]}.join('$')));
    // Upper-case hex of the same values is the same hash.
    QVERIFY(
        PasswordHash::verify(QStringLiteral("pw"), QStringList{p[0], p[1], p[2].toUpper(), p[3].toUpper()}.join('$')));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
