// Sizes and progress as the update window writes them, the settings file, and the checksum file.
#include "shell/UpdateCheck.h"
#include "updater/UpdateFormat.h"
#include "updater/UpdateSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdateFormat : public QObject
{
    Q_OBJECT

private slots:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // -1 means the size is unknown, while zero still gets a unit.
        QTest::newRow("unknown") << qint64(-1) << QStringLiteral("未知");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0 KB");
        // 1023999 bytes is 999.999 KB, which rounds to 1000 KB at two decimals. The switch to MB
        // comes at 1024000 bytes (1000 KB), not at 1024 KB, and gives 0.9765625 MB, shown as 0.98.
        QTest::newRow("rounded up to a whole KB") << qint64(1023999) << QStringLiteral("1000 KB");
        QTest::newRow("first size in MB") << qint64(1024000) << QStringLiteral("0.98 MB");
        QTest::newRow("one decimal") << qint64(1536) << QStringLiteral("1.5 KB");
        QTest::newRow("third decimal dropped") << qint64(1029) << QStringLiteral("1 KB"); // 1.0048828
        QTest::newRow("two decimals") << qint64(1038) << QStringLiteral("1.01 KB");       // 1.0136718
        QTest::newRow("whole MB") << qint64(5 * 1024 * 1024) << QStringLiteral("5 MB");
        // 123456789 / 1048576 = 117.737..., shown as 117.74.
        QTest::newRow("large") << qint64(123456789) << QStringLiteral("117.74 MB");
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UpdateFormat::sizeText(bytes), text);
    }

    void number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 1234567.0 << false << QStringLiteral("1234567");
        QTest::newRow("grouped") << 1234567.0 << true << QStringLiteral("1,234,567");
        QTest::newRow("three digits") << 999.0 << true << QStringLiteral("999");
        // At most two decimals, with grouping only in the integer part.
        QTest::newRow("grouped decimals") << 12345.675 << true << QStringLiteral("12,345.68");
        // 0.125 is exact in binary, so this is a true tie, and it rounds up.
        QTest::newRow("half away from zero") << 0.125 << false << QStringLiteral("0.13");
        QTest::newRow("negative") << -1234.5 << true << QStringLiteral("-1,234.5");
        // A value that rounds to zero is written without a minus sign.
        QTest::newRow("rounds to zero") << -0.001 << false << QStringLiteral("0");
    }
    void number()
    {
        QFETCH(double, value);
        QFETCH(bool, thousands);
        QFETCH(QString, text);
        QCOMPARE(UpdateFormat::number(value, thousands), text);
    }

    void progressText()
    {
        QCOMPARE(UpdateFormat::progressText(2097152, 1024), QStringLiteral("共 2,097,152 字节，已下载 1,024 字节"));
        // An unknown total (-1) shows the unknown word in place of a number, while the downloaded
        // count stays grouped.
        QCOMPARE(UpdateFormat::progressText(-1, 5000), QStringLiteral("共 未知 字节，已下载 5,000 字节"));
    }

    void settingsFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Update.ini"));
        // A missing file yields the defaults rather than a failure.
        const UpdateSettings defaults = UpdateSettings::load(ini); // no file
        QCOMPARE(defaults.probeSites, (QList<QUrl>{UpdateCheck::kProbeSite1, UpdateCheck::kProbeSite2}));
        QCOMPARE(defaults.probeTimeoutMs, 3000);
        QCOMPARE(defaults.httpTimeoutMs, 5000);
        QVERIFY(defaults.baseUrl.isEmpty());

        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // ProbeSite2 is empty and HttpTimeout is not a number.
        f.write("[Update]\nProbeSite1=http://127.0.0.1:8081/\nProbeSite2=\nProbeTimeout=250\nHttpTimeout=abc\n");
        f.close();
        const UpdateSettings s = UpdateSettings::load(ini);
        // The empty ProbeSite2 is dropped rather than kept as an empty URL, which leaves one probe
        // site.
        QCOMPARE(s.probeSites, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8081/"))});
        QCOMPARE(s.probeTimeoutMs, 250);
        QCOMPARE(s.httpTimeoutMs, 5000); // unreadable: the default
    }
};

QTEST_MAIN(TestUpdateFormat)
#include "tst_updateformat.moc"
