#include "platform/db/CompactCells.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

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
    void textRunStopsAtTheFirstRowWithoutText_data();
    void textRunStopsAtTheFirstRowWithoutText();
    void valueSetAgainKeepsItsCell_data();
    void valueSetAgainKeepsItsCell();
    void rowsKeptComeBackAsTheyWere();
    void queryReadThroughTheDriverAlike();
    void largeReadKeepsEveryRowThroughGrowthAndSqueeze();

private:
    QSqlDatabase m_db;
};

namespace {
// `back` is `value` exactly: the same type, NULL apart from empty text, -0.0 apart from 0.0.
void compareExactly(const QVariant &back, const QVariant &value)
{
    QCOMPARE(back.metaType(), value.metaType());
    QCOMPARE(back.isNull(), value.isNull());
    if (value.typeId() == QMetaType::Double) {
        // Bit for bit, so that NaN is NaN and -0.0 is not 0.0.
        const double b = back.toDouble(), v = value.toDouble();
        QVERIFY2(std::memcmp(&b, &v, sizeof b) == 0, qPrintable(QString::number(b) + " " + QString::number(v)));
        return;
    }
    QCOMPARE(back, value);
    if (value.typeId() == QMetaType::QString)
        QCOMPARE(back.toString().isNull(), value.toString().isNull());
}
} // namespace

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
    QTest::newRow("largest real") << QVariant(1e308);
    QTest::newRow("not a number") << QVariant(std::nan(""));
    QTest::newRow("2^31") << QVariant(qlonglong(2147483648LL));
    QTest::newRow("-2^31") << QVariant(qlonglong(-2147483648LL));
    QTest::newRow("2^53 + 1") << QVariant(qlonglong((1LL << 53) + 1));
    QTest::newRow("-2^53") << QVariant(qlonglong(-(1LL << 53)));
    QTest::newRow("largest whole") << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("smallest whole") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("ten-digit amount") << QVariant(1234567890.12);
    QTest::newRow("just past small real") << QVariant(268435456.0);
    QTest::newRow("just below small real") << QVariant(-268435457.0);
    QTest::newRow("half past small") << QVariant(268435455.5);
    QTest::newRow("long name") << QVariant(QStringLiteral("深圳市南山区科技园精密五金塑胶制品有限公司"));
    QTest::newRow("spec") << QVariant(QStringLiteral("SUS304 Φ12×150mm 镜面抛光 带防滑纹 ±0.02"));
    QTest::newRow("empty text") << QVariant(QString(QLatin1StringView("")));
    QTest::newRow("text of 40000 characters") << QVariant(QString(40000, QChar(u'货')));
    QTest::newRow("longest text with a short length") << QVariant(QString(32767, QChar(u'货')));
    QTest::newRow("shortest text with a long length") << QVariant(QString(32768, QChar(u'货')));
    QTest::newRow("text of 65537 characters") << QVariant(QString(65537, QChar(u'A')));
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null text in a value") << QVariant(QString());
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
    compareExactly(cells.value(1, 1), value);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cells.isText(1, 1), value.typeId() == QMetaType::QString && !value.toString().isNull());
    const QList<QVariant> row = cells.values(1);
    QCOMPARE(row.size(), 3);
    QCOMPARE(row.at(0), QVariant(QStringLiteral("A1")));
    compareExactly(row.at(1), value);
    QCOMPARE(row.at(2), QVariant(QStringLiteral("规格1")));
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
    QTest::newRow("only a byte order mark") << QByteArray("\xef\xbb\xbf");
    QTest::newRow("cut at the end") << QByteArray("AB\xe7\x94");
    QTest::newRow("bad byte inside") << QByteArray("A\xff\x42");
    QTest::newRow("outside the basic plane") << QByteArray("\xf0\x9f\x93\xa6 box");
    QTest::newRow("40000 characters") << QStringLiteral("货").repeated(40000).toUtf8();
    QTest::newRow("32767 characters") << QStringLiteral("货").repeated(32767).toUtf8();
    QTest::newRow("32768 characters") << QStringLiteral("货").repeated(32768).toUtf8();
    QTest::newRow("65537 plain characters") << QByteArray(65537, 'A');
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

// A drop-down offers the rows whose first text is not empty; the run of such rows is told from the
// cells alone, so it must stop where reading the text would find it empty, whatever the kind of value.
void TestCompactCells::textRunStopsAtTheFirstRowWithoutText_data()
{
    QTest::addColumn<QString>("stopper"); // the SQL of the value in row 2
    QTest::addColumn<int>("run");
    QTest::newRow("a text: no stop") << "'KH00003'" << 4;
    QTest::newRow("empty text") << "''" << 2;
    QTest::newRow("NULL") << "NULL" << 2;
    QTest::newRow("whole number") << "20260615" << 2;
    QTest::newRow("real number") << "12.375" << 2;
    QTest::newRow("only a byte order mark") << "CAST(X'EFBBBF' AS TEXT)" << 2;
}

void TestCompactCells::textRunStopsAtTheFirstRowWithoutText()
{
    QFETCH(QString, stopper);
    QFETCH(int, run);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The driver reads the first row itself; the rest come straight from SQLite's cells.
    QVERIFY2(q.exec(QStringLiteral("SELECT 1, '基准客户1' UNION ALL SELECT 2, 'DN110×5.3×6000' UNION ALL SELECT 3, %1 "
                                   "UNION ALL SELECT 4, '深圳市南山区科技园' ORDER BY 1")
                        .arg(stopper)),
             qPrintable(q.lastError().text()));
    CompactCells cells;
    cells.reset(2);
    QSqlError error;
    cells.appendRows(q, &error);
    QVERIFY(!error.isValid());
    QCOMPARE(cells.rowCount(), 4);
    QCOMPARE(cells.textRun(1), run);
    int read = 0; // the run as reading each row's text finds it
    while (read < cells.rowCount() && !cells.text(read, 1).isEmpty())
        ++read;
    QCOMPARE(read, run);
    QCOMPARE(cells.textRun(1, 3), 1);
    QCOMPARE(cells.textRun(1, 4), 0);
    QCOMPARE(cells.textRun(0), 0); // numbers
    QCOMPARE(cells.textRun(2), 0); // no such column
    // A row put later holds a value like one read.
    cells.setValue(3, 1, QVariant(QString()));
    QCOMPARE(cells.textRun(1, 3), 0);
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

void TestCompactCells::valueSetAgainKeepsItsCell_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("then");
    const QVariant name(QStringLiteral("深圳市南山区科技园精密五金塑胶制品有限公司"));
    QTest::newRow("the same name") << name << QVariant(QString(name.toString()));
    QTest::newRow("renamed") << name << QVariant(QStringLiteral("深圳市南山区科技园精密五金塑胶制品有限公司门市部"));
    QTest::newRow("empty text, then NULL")
        << QVariant(QString(QLatin1StringView(""))) << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("NULL, then empty text")
        << QVariant(QMetaType::fromType<QString>()) << QVariant(QString(QLatin1StringView("")));
    QTest::newRow("NULL, then a null text in a value")
        << QVariant(QMetaType::fromType<QString>()) << QVariant(QString());
    QTest::newRow("0.0, then -0.0") << QVariant(0.0) << QVariant(-0.0);
    QTest::newRow("-0.0, then 0.0") << QVariant(-0.0) << QVariant(0.0);
    QTest::newRow("the same price") << QVariant(0.068) << QVariant(0.068);
    QTest::newRow("whole, then the same as real") << QVariant(qlonglong(20)) << QVariant(20.0);
    QTest::newRow("real, then the same as whole") << QVariant(1234567890.0) << QVariant(qlonglong(1234567890));
    QTest::newRow("the same large whole")
        << QVariant(qlonglong(9007199254740993LL)) << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("blob, then empty blob") << QVariant(QByteArray("")) << QVariant(QByteArray());
    QTest::newRow("text, then the number of its digits") << QVariant(QStringLiteral("12")) << QVariant(qlonglong(12));
}

void TestCompactCells::valueSetAgainKeepsItsCell()
{
    // A row read again as it was (the usual case after a save) changes nothing and adds nothing; any
    // other value, however close, is taken exactly.
    QFETCH(QVariant, first);
    QFETCH(QVariant, then);
    CompactCells cells;
    cells.reset(2);
    cells.appendRow();
    cells.setValue(0, 0, QStringLiteral("备注：月结30天，含税13%，送货至东莞市长安镇仓库"));
    cells.setValue(0, 1, first);
    cells.squeeze();
    const QStringView before = cells.text(0, 1);
    cells.setValue(0, 1, then);
    compareExactly(cells.value(0, 1), then);
    if (QTest::currentTestFailed())
        return;
    if (first.typeId() == QMetaType::QString && then.typeId() == QMetaType::QString && first == then
        && !first.toString().isEmpty())
        QCOMPARE(cells.text(0, 1).constData(), before.constData());
    QCOMPARE(cells.text(0, 0), QStringView(u"备注：月结30天，含税13%，送货至东莞市长安镇仓库"));
}

void TestCompactCells::rowsKeptComeBackAsTheyWere()
{
    // Texts repeated down a column (kept once), texts that are not, every kind of number, NULL, empty
    // text and a blob; rows read, then one added and changed after the squeeze.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 599) "
                                  "SELECT '件', '广州市白云区鹤龙街道精品服装批发商行' || k, k * 1234567.068, "
                                  "k - 300, CASE WHEN k % 3 THEN NULL ELSE '' END, "
                                  "CASE WHEN k % 5 THEN 9223372036854775807 - k ELSE x'00ff' END FROM n")));
    CompactCells cells;
    cells.reset(6);
    QSqlError error;
    cells.appendRows(q, &error);
    QVERIFY(!error.isValid());
    cells.squeeze();
    const int added = cells.appendRow();
    cells.setValue(added, 0, QStringLiteral("佛山市顺德区乐从镇家具材料有限公司门市部"));
    cells.setValue(added, 2, -0.0);
    cells.setValue(5, 1, QStringLiteral("中山市小榄镇五金制品厂"));
    cells.setValue(5, 0, QVariant(QString()));
    QList<QList<QVariant>> before;
    for (int r = 0; r < cells.rowCount(); ++r)
        before << cells.values(r);
    const QList<int> kept = {added, 599, 5, 0, 300, 5};
    cells.keepRows(kept);
    QCOMPARE(cells.rowCount(), int(kept.size()));
    QCOMPARE(cells.columnCount(), 6);
    for (int r = 0; r < kept.size(); ++r)
        for (int c = 0; c < 6; ++c) {
            compareExactly(cells.value(r, c), before.at(kept.at(r)).at(c));
            if (QTest::currentTestFailed())
                return;
        }
    // Rows added after keep their own values and leave the others as they are.
    const int more = cells.appendRow();
    cells.setValue(more, 1, QStringLiteral("东莞市长安镇精密模具配件有限公司"));
    QCOMPARE(cells.text(more, 1), QStringView(u"东莞市长安镇精密模具配件有限公司"));
    QCOMPARE(cells.text(3, 1), QStringView(u"广州市白云区鹤龙街道精品服装批发商行0"));
    QCOMPARE(cells.text(1, 0), QStringView(u"件"));
}

void TestCompactCells::queryReadThroughTheDriverAlike()
{
    // A query its statement cannot serve (here one that may scroll back) is read through the driver, to the
    // same values.
    const QString sql = QStringLiteral(
        "SELECT '深圳市南山区科技园华南五金交电批发有限公司', 40275134.25, 150000, 0.068, NULL, '', x'00ff', "
        "'货' || hex(zeroblob(20000))");
    CompactCells direct, driver;
    for (CompactCells *cells : {&direct, &driver}) {
        QSqlQuery q(m_db);
        q.setForwardOnly(cells == &direct);
        QVERIFY(q.exec(sql));
        cells->reset(8);
        QSqlError error;
        QCOMPARE(cells->appendRows(q, &error), 0);
        QVERIFY(!error.isValid());
        QCOMPARE(cells->rowCount(), 1);
    }
    for (int c = 0; c < 8; ++c) {
        compareExactly(driver.value(0, c), direct.value(0, c));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestCompactCells::largeReadKeepsEveryRowThroughGrowthAndSqueeze()
{
    // Enough rows that the cells and the text grow many times and past some megabytes before they are
    // given back their unused room: every row still reads as SQLite gives it, before and after, and rows
    // added or kept afterwards leave the others as they were.
    constexpr int kRows = 150'000;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT printf('KH%06d', i), '深圳市南山区科技园北区' || i || '号厂房三楼', i * 1000003, "
            "(i % 977) * 12.3456, CASE WHEN i % 7 = 0 THEN NULL ELSE printf('DN%d×%d.%d×4000', 100 + i % 60, "
            "i % 9, i % 10) END FROM n")
            .arg(kRows - 1);
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    CompactCells cells;
    cells.reset(5);
    QSqlError error;
    QCOMPARE(cells.appendRows(q, &error), 0);
    QVERIFY(!error.isValid());
    QCOMPARE(cells.rowCount(), kRows);
    const auto expected = [](int i) {
        return QList<QVariant>{
            QString::asprintf("KH%06d", i),
            QStringLiteral("深圳市南山区科技园北区%1号厂房三楼").arg(i),
            QVariant(qlonglong(i) * 1000003),
            QVariant((i % 977) * 12.3456),
            i % 7 == 0 ? QVariant(QMetaType::fromType<QString>())
                       : QVariant(QStringLiteral("DN%1×%2.%3×4000").arg(100 + i % 60).arg(i % 9).arg(i % 10)),
        };
    };
    const QList<int> probes = {0, 1, 4095, 4096, 65535, 65536, 99999, 123457, kRows - 1};
    const auto check = [&](const CompactCells &c, int row, int as) {
        const QList<QVariant> want = expected(as);
        for (int col = 0; col < want.size(); ++col)
            compareExactly(c.value(row, col), want.at(col));
    };
    for (const int row : probes)
        check(cells, row, row);
    cells.squeeze();
    for (const int row : probes)
        check(cells, row, row);
    const int added = cells.appendRow();
    cells.setValue(added, 1, QStringLiteral("广州市天河区体育西路一百零八号"));
    QCOMPARE(cells.value(added, 1).toString(), QStringLiteral("广州市天河区体育西路一百零八号"));
    for (const int row : probes)
        check(cells, row, row);
    cells.keepRows({kRows - 1, 4096, 0});
    QCOMPARE(cells.rowCount(), 3);
    check(cells, 0, kRows - 1);
    check(cells, 1, 4096);
    check(cells, 2, 0);
}

QTEST_GUILESS_MAIN(TestCompactCells)
#include "tst_compactcells.moc"
