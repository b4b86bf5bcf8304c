/*
 * Checks a DES block cipher, and the string, hex and text helpers built on it, against published
 * known-answer vectors and against each other. Each data function fills a table, and QtTest feeds
 * its rows one at a time to the matching test through QFETCH. The block tests schedule a key once
 * and then crypt an eight-byte buffer in place. The string tests use whole-buffer helpers that
 * round lengths up to eight-byte blocks, reduce short or long keys to eight bytes, and read hex
 * back.
 */
#include "shell/DesCipher.h"

#include <QtTest>

class TestDes : public QObject
{
    Q_OBJECT

private slots:
    void publishedVectors_data();
    void publishedVectors();
    void stringLengths_data();
    void stringLengths();
    void keyText();
    void trailingZeroRefused();
    void roundTrip_data();
    void roundTrip();
    void hexReading();
    void hexPairValue_data();
    void hexPairValue();
};

void TestDes::publishedVectors_data()
{
    // All three columns hold upper-case hex text, so the test compares its own hex output after
    // toUpper.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Published known-answer vectors for single DES.
    QTest::newRow("zero key") << QByteArray("0000000000000000") << QByteArray("0000000000000000")
                              << QByteArray("8CA64DE9C1B123A7");
    QTest::newRow("all ones") << QByteArray("FFFFFFFFFFFFFFFF") << QByteArray("FFFFFFFFFFFFFFFF")
                              << QByteArray("7359B2163E4EDC58");
    QTest::newRow("3000..") << QByteArray("3000000000000000") << QByteArray("1000000000000001")
                            << QByteArray("958E6E627A05557B");
    QTest::newRow("1111..") << QByteArray("1111111111111111") << QByteArray("1111111111111111")
                            << QByteArray("F40379AB9E0EC533");
    QTest::newRow("0123 key") << QByteArray("0123456789ABCDEF") << QByteArray("1111111111111111")
                              << QByteArray("17668DFC7292532D");
    QTest::newRow("1111 key") << QByteArray("1111111111111111") << QByteArray("0123456789ABCDEF")
                              << QByteArray("8A5AE1F81AB8F2DD");
    QTest::newRow("FEDC key") << QByteArray("FEDCBA9876543210") << QByteArray("0123456789ABCDEF")
                              << QByteArray("ED39D950FA74BCC4");
    QTest::newRow("textbook") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF")
                              << QByteArray("85E813540F0AB405");
}

void TestDes::publishedVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The key is decoded once and used both for the block schedule and for the string helper
    // further down.
    const QByteArray k = QByteArray::fromHex(key);
    Des des;
    // DesKeySchedule has to run before any DesCryptBlock call; the raw key bytes pass through
    // keyFromText first.
    des.DesKeySchedule(Des::keyFromText(k));
    QByteArray block = QByteArray::fromHex(plain);
    // The block is encrypted in place, so decrypting the same buffer with the same schedule must
    // give back the plaintext. This checks both directions.
    des.DesCryptBlock(Des::Encrypt, reinterpret_cast<std::uint8_t *>(block.data()));
    QCOMPARE(block.toHex().toUpper(), cipher);
    des.DesCryptBlock(Des::Decrypt, reinterpret_cast<std::uint8_t *>(block.data()));
    QCOMPARE(block.toHex().toUpper(), plain);

    // The string form gives the same for one block of non-zero-ending text.
    if (!QByteArray::fromHex(plain).endsWith('\0'))
        QCOMPARE(Des::DesEncryptToHex(QByteArray::fromHex(plain), k), QString::fromLatin1(cipher));
}

void TestDes::stringLengths_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cipherBytes");
    // Cipher length is the text length rounded up to a multiple of eight: 0 gives 0, 1 and 8 give
    // 8, 9 gives 16, and 24 stays 24.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("1 byte") << QByteArray("a") << 8;
    QTest::newRow("8 bytes") << QByteArray("abcdefgh") << 8;
    QTest::newRow("9 bytes") << QByteArray("abcdefghi") << 16;
    QTest::newRow("24 bytes") << QByteArray("Now is the time for all ") << 24;
}

void TestDes::stringLengths()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cipherBytes);
    const QByteArray key = QByteArray::fromHex("0123456789ABCDEF");
    const QByteArray c = Des::DesEncryptString(text, key);
    // Hex output uses two digits per byte. Decrypting gives back exactly the input, so any padding
    // added on encrypt is dropped again.
    QCOMPARE(c.size(), cipherBytes);
    QCOMPARE(Des::DesEncryptToHex(text, key).size(), cipherBytes * 2);
    QCOMPARE(Des::DesDecryptString(c, key), text);
}

void TestDes::keyText()
{
    const QByteArray text("password");
    // ECB example of the standard's companion publication.
    QCOMPARE(Des::DesEncryptToHex(QByteArray("Now is the time for all "), QByteArray::fromHex("0123456789ABCDEF")),
             QStringLiteral("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"));
    // Short keys are zero-filled; bytes after the 8th do not count.
    QCOMPARE(Des::DesEncryptString(text, "abc"), Des::DesEncryptString(text, QByteArray("abc\0\0\0\0\0", 8)));
    // A key longer than eight bytes encrypts the same as its first eight bytes.
    QCOMPARE(Des::DesEncryptString(text, "71830517203958401317038051937061709"),
             Des::DesEncryptString(text, "71830517"));
    // Changing only the eighth key byte changes the result, so all eight bytes count.
    QVERIFY(Des::DesEncryptString(text, "71830517") != Des::DesEncryptString(text, "71830518"));
    // Empty key: all-zero key.
    QCOMPARE(Des::DesEncryptString(QByteArray::fromHex("0101010101010101"), QByteArray()),
             Des::DesEncryptString(QByteArray::fromHex("0101010101010101"), QByteArray(8, '\0')));
}

void TestDes::trailingZeroRefused()
{
    // raised proves that the exception actually left the call; without it a call that returned
    // normally would pass unnoticed.
    bool raised = false;
    try {
        // The explicit length 4 keeps the final zero byte in the text, which makes the helper
        // throw Des::Error instead of encrypting.
        Des::DesEncryptString(QByteArray("abc\0", 4), "key");
    } catch (const Des::Error &e) {
        raised = true;
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Error: the last char is NULL char."));
    }
    QVERIFY(raised);
    // Zeros inside the text survive.
    const QByteArray inner("a\0b\0c", 5);
    // The explicit length 5 keeps the inner zero bytes; they round-trip because only a zero in the
    // last position is refused.
    QCOMPARE(Des::DesDecryptString(Des::DesEncryptString(inner, "k"), "k"), inner);
}

void TestDes::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // The rows mix ASCII and Chinese text and keys, an empty text, and a text of several blocks.
    QTest::newRow("ascii") << QStringLiteral("admin123") << QStringLiteral("71830517203958401317038051937061709");
    QTest::newRow("chinese") << QStringLiteral("密码测试一下") << QStringLiteral("71830517203958401317038051937061709");
    QTest::newRow("chinese key") << QStringLiteral("abc") << QStringLiteral("钥匙");
    QTest::newRow("empty") << QString() << QStringLiteral("k");
    QTest::newRow("long") << QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz!@#$") << QStringLiteral("k");
}

void TestDes::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString hex = Des::encryptTextToHex(text, key);
    // Hex output is upper case and a whole number of 16-digit blocks. Decrypting must also accept
    // lower-case digits.
    QCOMPARE(hex, hex.toUpper());
    QCOMPARE(hex.size() % 16, 0);
    QCOMPARE(Des::decryptTextFromHex(hex, key), text);
    QCOMPARE(Des::decryptTextFromHex(hex.toLower(), key), text);
    // GBK counts two bytes per Chinese character.
    QCOMPARE(Des::DesEncryptString(Des::toGbk(text), Des::toGbk(key)).size(), (Des::toGbk(text).size() + 7) / 8 * 8);
}

void TestDes::hexReading()
{
    const QByteArray key("key");
    // Ten bytes need two blocks, which is 16 bytes or 32 hex digits.
    const QString hex = Des::DesEncryptToHex(QByteArray("abcdefghij"), key); // 32 digits
    // An odd final digit is ignored; bytes after the last whole block are ignored.
    QCOMPARE(Des::DesDecryptFromHex(hex + QLatin1Char('F'), key), QByteArray("abcdefghij"));
    // Four extra digits make two extra bytes, fewer than a block, so they are dropped.
    QCOMPARE(Des::DesDecryptFromHex(hex + QStringLiteral("ABCD"), key), QByteArray("abcdefghij"));
    // The first 16 digits are the first block alone and decrypt to its eight text bytes.
    QCOMPARE(Des::DesDecryptFromHex(hex.left(16), key), QByteArray("abcdefgh"));
    // Empty input decrypts to empty in both the hex form and the byte form.
    QCOMPARE(Des::DesDecryptFromHex(QString(), key), QByteArray());
    QCOMPARE(Des::DesDecryptString(QByteArray(), key), QByteArray());
    // A wrong key yields bytes, never an error.
    QVERIFY(Des::DesDecryptFromHex(hex, QByteArray("other")) != QByteArray("abcdefghij"));
}

void TestDes::hexPairValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    // Two characters are read as one byte. Non-hex characters are skipped, so G1 gives 1 and zz
    // gives 0.
    QTest::newRow("upper") << QStringLiteral("FF") << 255u;
    QTest::newRow("lower") << QStringLiteral("a0") << 160u;
    QTest::newRow("digits") << QStringLiteral("09") << 9u;
    QTest::newRow("junk skipped") << QStringLiteral("G1") << 1u;
    QTest::newRow("all junk") << QStringLiteral("zz") << 0u;
}

void TestDes::hexPairValue()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(Des::HexPairValue(text), value);
}

QTEST_GUILESS_MAIN(TestDes)
#include "tst_des.moc"
