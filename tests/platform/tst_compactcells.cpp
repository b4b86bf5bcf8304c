#include "platform/db/CompactCells.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

// Compact cells give back exactly what was put in or read: the same type, NULL apart from empty text,
// texts decoded as one text at a time, the cells around a value untouched.
class TestCompactCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesComeBackAsPut_data();
    void valuesComeBackAsPut();
    void textsReadAsEachIsDecoded_data();
    void textsReadAsEachIsDecoded();
    void rowsAddedAfterSqueezeKeepTheOthers();

private:
    QSqlDatabase m_db;
};

void TestCompactCells::initTestCase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cells"));
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
}

void TestCompactCells::cleanupTestCase()
{
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("cells"));
}

void TestCompactCells::valuesComeBackAsPut_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("amount") << QVariant(12345678.91);
    QTest::newRow("price") << QVariant(0.068);
    QTest::newRow("quantity") << QVariant(150000.5);
    QTest::newRow("whole number") << QVariant(qlonglong(1234567890123));
    QTest::newRow("negative") << QVariant(qlonglong(-98765432));
    QTest::newRow("largest small") << QVariant(qlonglong(268435455));
    QTest::newRow("just past small") << QVariant(qlonglong(268435456));
    QTest::newRow("smallest small") << QVariant(qlonglong(-268435456));
    QTest::newRow("just below small") << QVariant(qlonglong(-268435457));
    QTest::newRow("whole real") << QVariant(20.0);
    QTest::newRow("negative whole real") << QVariant(-3000.0);
    QTest::newRow("whole real past small") << QVariant(4294967296.0);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("huge real") << QVariant(1e300);
    QTest::newRow("long name") << QVariant(QStringLiteral("深圳市南山区科技园精密五金塑胶制品有限公司"));
    QTest::newRow("spec") << QVariant(QStringLiteral("SUS304 Φ12×150mm 镜面抛光 带防滑纹 ±0.02"));
    QTest::newRow("empty text") << QVariant(QString(QLatin1StringView("")));
    QTest::newRow("text of 40000 characters") << QVariant(QString(40000, QChar(u'货')));
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null whole number") << QVariant(QMetaType::fromType<qlonglong>());
    QTest::newRow("invalid") << QVariant();
    QTest::newRow("blob") << QVariant(QByteArray("\x00\xff\x10", 3));
    QTest::newRow("int") << QVariant(int(-1));
    QTest::newRow("yes") << QVariant(true);
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5));
}

void TestCompactCells::valuesComeBackAsPut()
{
    QFETCH(QVariant, value);
    CompactCells cells;
    cells.reset(3);
    // The value between two texts, in the middle one of three rows.
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cells.appendRow(), r);
        cells.setValue(r, 0, QStringLiteral("A%1").arg(r));
        cells.setValue(r, 1, r == 1 ? value : QVariant(qlonglong(r)));
        cells.setValue(r, 2, QStringLiteral("规格%1").arg(r));
    }
    const QVariant back = cells.value(1, 1);
    QCOMPARE(back.metaType(), value.metaType());
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back, value);
    if (value.typeId() == QMetaType::Double)
        QCOMPARE(std::signbit(back.toDouble()), std::signbit(value.toDouble()));
    if (value.typeId() == QMetaType::QString)
        QCOMPARE(back.toString().isNull(), value.toString().isNull());
    QCOMPARE(cells.isText(1, 1), value.typeId() == QMetaType::QString && !value.isNull());
    QCOMPARE(cells.values(1), (QList<QVariant>{QStringLiteral("A1"), value, QStringLiteral("规格1")}));
    QCOMPARE(cells.text(0, 2), QStringView(u"规格0"));
    QCOMPARE(cells.text(2, 0), QStringView(u"A2"));
    QCOMPARE(cells.value(2, 1), QVariant(qlonglong(2)));
    QVERIFY(!cells.value(3, 0).isValid());
    QVERIFY(!cells.value(0, 3).isValid());
}

void TestCompactCells::textsReadAsEachIsDecoded_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("latin") << QByteArray("CP000138");
    QTest::newRow("chinese") << QStringLiteral("东莞市长安镇精密模具配件有限公司").toUtf8();
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf\xe7\x94\xb2");
    QTest::newRow("cut at the end") << QByteArray("AB\xe7\x94");
    QTest::newRow("bad byte inside") << QByteArray("A\xff\x42");
    QTest::newRow("outside the basic plane") << QByteArray("\xf0\x9f\x93\xa6 box");
    QTest::newRow("40000 characters") << QStringLiteral("货").repeated(40000).toUtf8();
}

void TestCompactCells::textsReadAsEachIsDecoded()
{
    QFETCH(QByteArray, utf8);
    // 700 rows: the text repeats down one column (kept once) and alternates with the other texts in the
    // second, whose texts hardly repeat; a broken text must not run into the one after it. The driver
    // has read the first row already (through SQLite's own conversion), so the texts start on the second.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QVERIFY(q.prepare(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 699) "
                                     "SELECT CASE WHEN k THEN CAST(? AS TEXT) ELSE '首行' END, "
                                     "CASE WHEN k % 2 THEN CAST(? AS TEXT) ELSE '备注' || k END, '' FROM n")));
    q.addBindValue(utf8);
    q.addBindValue(utf8);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    CompactCells cells;
    cells.reset(3);
    QSqlError error;
    QCOMPARE(cells.appendRows(q, &error), 0);
    QVERIFY(!error.isValid());
    QCOMPARE(cells.rowCount(), 700);
    const QString want = QString::fromUtf8(utf8);
    QCOMPARE(cells.text(0, 0), QStringView(u"首行"));
    for (int r = 1; r < 700; ++r) {
        QCOMPARE(cells.value(r, 0), QVariant(want));
        QCOMPARE(cells.text(r, 0), QStringView(want));
        QCOMPARE(cells.value(r, 1).toString(), r % 2 ? want : QStringLiteral("备注%1").arg(r));
        QVERIFY(!cells.value(r, 2).toString().isNull());
        QCOMPARE(cells.value(r, 2).toString(), QString());
    }
}

void TestCompactCells::rowsAddedAfterSqueezeKeepTheOthers()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("SELECT 'KH00017', '广州市白云区鹤龙街道精品服装批发商行', 268.5, NULL")));
    CompactCells cells;
    cells.reset(4);
    QSqlError error;
    cells.appendRows(q, &error);
    cells.squeeze();
    QSqlQuery more(m_db);
    more.setForwardOnly(true);
    QVERIFY(more.exec(QStringLiteral("SELECT 'KH00018', '佛山市顺德区乐从镇家具材料有限公司门市部', 3, x'01'")));
    QCOMPARE(cells.appendRows(more, &error), 1);
    const int added = cells.appendRow();
    cells.setValue(added, 1, QStringLiteral("中山市小榄镇五金制品厂"));
    QCOMPARE(cells.rowCount(), 3);
    QCOMPARE(cells.text(0, 1), QStringView(u"广州市白云区鹤龙街道精品服装批发商行"));
    QCOMPARE(cells.text(1, 1), QStringView(u"佛山市顺德区乐从镇家具材料有限公司门市部"));
    QCOMPARE(cells.text(2, 1), QStringView(u"中山市小榄镇五金制品厂"));
    QCOMPARE(cells.value(0, 2), QVariant(268.5));
    QCOMPARE(cells.value(1, 2), QVariant(qlonglong(3)));
    QCOMPARE(cells.value(1, 3), QVariant(QByteArray("\x01")));
    QCOMPARE(cells.value(0, 3).metaType(), QMetaType::fromType<QString>());
    QVERIFY(cells.value(0, 3).isNull());
    // A new row's cells are NULL until set.
    QVERIFY(cells.value(2, 0).isNull());
    QCOMPARE(cells.value(2, 0).metaType(), QMetaType::fromType<QString>());
}

QTEST_GUILESS_MAIN(TestCompactCells)
#include "tst_compactcells.moc"
