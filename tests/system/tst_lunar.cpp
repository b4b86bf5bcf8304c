/*
 * Tests the lunar calendar functions over their range, 1901 to 2050, against single values and
 * against a data file. A lunar date is coded as month * 100 + day, with a leap month written as a
 * negative month, so leap 9, day 1 is -901. Dates outside the range give 0 and empty names. The
 * table rows are compared byte for byte, the names are checked at month and year boundaries and at
 * leap months, and a final test walks every day of the range.
 */
#include "system/LunarCalendar.h"
#include "system/LunarTables.h"

#include <QFile>
#include <QTest>

using namespace DateCn;

class TestLunar : public QObject
{
    Q_OBJECT
private slots:
    void publishedRows_data();
    void publishedRows();
    void termRows_data();
    void termRows();
    void codes_data();
    void codes();
    void names_data();
    void names();
    void festivalsAndTerms_data();
    void festivalsAndTerms();
    void yearNames_data();
    void yearNames();
    void signs_data();
    void signs();
    void everyMonthAgreesWithFixture();
};

void TestLunar::publishedRows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1901") << 1901 << QByteArray::fromHex("0B52BA00");
    QTest::newRow("2014") << 2014 << QByteArray::fromHex("81AAD509");
    QTest::newRow("2020") << 2020 << QByteArray::fromHex("87BA5504");
    QTest::newRow("2033") << 2033 << QByteArray::fromHex("81A5750B");
    QTest::newRow("2034") << 2034 << QByteArray::fromHex("0B52B600");
    QTest::newRow("2050") << 2050 << QByteArray::fromHex("882AD803");
}

void TestLunar::publishedRows()
{
    QFETCH(int, year);
    QFETCH(QByteArray, bytes);
    // Rows are indexed from kFirstYear, so 1901 is row 0; each row is compared as raw bytes.
    const auto &row = LunarTables::kYearTable[year - LunarTables::kFirstYear];
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(row.data()), int(row.size())), bytes);
}

void TestLunar::termRows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1901") << 1901 << QByteArray::fromHex("96B496A69797787979697877");
    QTest::newRow("2014") << 2014 << QByteArray::fromHex("A5B496A5A696888878788787");
    QTest::newRow("2050") << 2050 << QByteArray::fromHex("A5C3A5B5A6A6878878788787");
}

void TestLunar::termRows()
{
    QFETCH(int, year);
    QFETCH(QByteArray, bytes);
    const auto &row = LunarTables::kTermTable[year - LunarTables::kFirstYear];
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(row.data()), int(row.size())), bytes);
}

void TestLunar::codes_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("code");
    // 1 January 1901 is 冬月十一, so the code is 1111.
    QTest::newRow("1901-01-01") << QDate(1901, 1, 1) << 1111;
    QTest::newRow("new year 2014") << QDate(2014, 1, 31) << 101;
    QTest::newRow("leap 9 of 2014") << QDate(2014, 10, 24) << -901;
    // A leap month that began in the year before keeps its negative code: 2034-01-01 is day 11 of
    // leap 11, so -1111.
    QTest::newRow("2034 in leap 11") << QDate(2034, 1, 1) << -1111;
    QTest::newRow("leap 11 of 2033") << QDate(2033, 12, 22) << -1101;
    QTest::newRow("2050-12-31") << QDate(2050, 12, 31) << 1118;
    // One day outside either end of the range gives 0.
    QTest::newRow("2051") << QDate(2051, 1, 1) << 0;
    QTest::newRow("1900") << QDate(1900, 12, 31) << 0;
}

void TestLunar::codes()
{
    QFETCH(QDate, date);
    QFETCH(int, code);
    QCOMPARE(LunarDateCode(date), code);
}

void TestLunar::names_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("1901-01-01") << QDate(1901, 1, 1) << "冬月"
                                << "十一";
    QTest::newRow("leap 11") << QDate(2033, 12, 22) << "闰冬"
                             << "初一";
    QTest::newRow("still leap 11") << QDate(2034, 1, 1) << "闰冬"
                                   << "十一";
    QTest::newRow("new year") << QDate(2014, 1, 31) << "正月"
                              << "初一";
    QTest::newRow("腊月 2014") << QDate(2014, 1, 1) << "腊月"
                               << "初一";
    // A leap month is named with 闰 before the month, and its day names are those of an ordinary
    // month.
    QTest::newRow("leap 9 keeps its day name") << QDate(2014, 11, 21) << "闰九"
                                               << "廿九";
    QTest::newRow("2051 empty") << QDate(2051, 1, 1) << ""
                                << "";
}

void TestLunar::names()
{
    QFETCH(QDate, date);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QCOMPARE(LunarMonthName(date), month);
    QCOMPARE(LunarDayName(date), day);
    // LunarDayText agrees with LunarDayName on each of these dates, the empty result outside the
    // range included.
    QCOMPARE(LunarDayText(date), day);
}

void TestLunar::festivalsAndTerms_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("solar");
    QTest::addColumn<QString>("term");
    QTest::newRow("除夕") << QDate(2014, 1, 30) << "除夕"
                          << ""
                          << "";
    QTest::newRow("春节") << QDate(2014, 1, 31) << "春节"
                          << ""
                          << "";
    // A day can have a lunar and a solar festival at once, and each function reports its own.
    QTest::newRow("元宵 and 情人") << QDate(2014, 2, 14) << "元宵节"
                                   << "情人节"
                                   << "";
    // A solar term can fall on a festival day as well.
    QTest::newRow("中秋 on 白露") << QDate(2014, 9, 8) << "中秋节"
                                  << ""
                                  << "白露";
    QTest::newRow("母亲节") << QDate(2014, 5, 11) << ""
                            << "母亲节"
                            << "";
    QTest::newRow("青年节 only") << QDate(2014, 5, 4) << ""
                                 << "青年节"
                                 << "";
    QTest::newRow("父亲节") << QDate(2014, 6, 15) << ""
                            << "父亲节"
                            << "";
    QTest::newRow("感恩节") << QDate(2014, 11, 27) << ""
                            << "感恩节"
                            << "";
    QTest::newRow("小寒") << QDate(2014, 1, 5) << ""
                          << ""
                          << "小寒";
    QTest::newRow("大寒") << QDate(2014, 1, 20) << ""
                          << ""
                          << "大寒";
    QTest::newRow("no term") << QDate(2014, 1, 6) << ""
                             << ""
                             << "";
    // The first term in the range falls on 1901-01-06.
    QTest::newRow("1901 first term") << QDate(1901, 1, 6) << ""
                                     << ""
                                     << "小寒";
    // The last day of the range has none of the three, and a day outside it gives empty strings.
    QTest::newRow("end of range") << QDate(2050, 12, 31) << ""
                                  << ""
                                  << "";
    QTest::newRow("outside") << QDate(2051, 1, 5) << ""
                             << ""
                             << "";
}

void TestLunar::festivalsAndTerms()
{
    QFETCH(QDate, date);
    QFETCH(QString, lunar);
    QFETCH(QString, solar);
    QFETCH(QString, term);
    QCOMPARE(LunarFestival(date), lunar);
    QCOMPARE(SolarFestival(date.day(), date), solar);
    QCOMPARE(SolarTermName(date), term);
}

void TestLunar::yearNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("animal");
    QTest::addColumn<QString>("stem");
    // The animal and the stem change at the lunar new year, 2014-01-31, not on 1 January.
    QTest::newRow("before new year") << QDate(2014, 1, 30) << "巳蛇"
                                     << "癸";
    QTest::newRow("new year") << QDate(2014, 1, 31) << "午马"
                              << "甲";
    QTest::newRow("2019") << QDate(2019, 6, 1) << "亥猪"
                          << "己";
    // Past the range, 1 January 2051 still gets a year name, 辛未.
    QTest::newRow("outside keeps the year") << QDate(2051, 1, 1) << "未羊"
                                            << "辛";
}

void TestLunar::yearNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, animal);
    QFETCH(QString, stem);
    QCOMPARE(AnimalYearName(date), animal);
    QCOMPARE(HeavenlyStemName(date), stem);
}

void TestLunar::signs_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sign");
    // The sign changes between 19 and 20 January and between 21 and 22 December.
    QTest::newRow("01-19") << QDate(2014, 1, 19) << "摩羯座";
    QTest::newRow("01-20") << QDate(2014, 1, 20) << "水瓶座";
    QTest::newRow("12-21") << QDate(2014, 12, 21) << "射手座";
    QTest::newRow("12-22") << QDate(2014, 12, 22) << "摩羯座";
}

void TestLunar::signs()
{
    QFETCH(QDate, date);
    QFETCH(QString, sign);
    QCOMPARE(ConstellationName(date), sign);
    // ConstellationNameOfDay takes the day and the first of the month, and it must agree with
    // ConstellationName.
    QCOMPARE(ConstellationNameOfDay(date.day(), QDate(date.year(), date.month(), 1)), sign);
}

// Every day from 1901 to 2050 against the first days of the lunar months as another source gives them.
void TestLunar::everyMonthAgreesWithFixture()
{
    // Each data line holds the ISO date of a month's first day and that month's number, negative
    // for a leap month; empty lines and lines starting with # are skipped.
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/tests/system/data/lunar_months.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QPair<QDate, int>> starts;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        starts.append({QDate::fromString(parts[0], Qt::ISODate), parts[1].toInt()});
    }
    // Needing more than 1800 starts stops a short file from passing.
    QVERIFY(starts.size() > 1800);
    QDate d(1901, 1, 1);
    int idx = -1; // the month before the first start in the file began in 1900
    int checked = 0;
    for (; d <= QDate(2050, 12, 31); d = d.addDays(1)) {
        // idx moves to the last start on or before d, which works only if the file lists the
        // starts in date order.
        while (idx + 1 < starts.size() && starts[idx + 1].first <= d)
            ++idx;
        if (idx < 0)
            continue;
        const int month = starts[idx].second;
        // The lunar day is the number of days since the month started, plus one.
        const int day = int(starts[idx].first.daysTo(d)) + 1;
        // For example, the start of leap 9 in 2014 has month -9, so its first day is expected as
        // -9 * 100 - 1 = -901.
        const int expected = month > 0 ? month * 100 + day : month * 100 - day;
        // QFAIL stops at the first wrong day and names it with both codes.
        if (LunarDateCode(d) != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                 .arg(d.toString(Qt::ISODate))
                                 .arg(LunarDateCode(d))
                                 .arg(expected)));
        ++checked;
    }
    // The range has 54,787 days, so more than 54000 checked days means the file covers nearly all
    // of it.
    QVERIFY(checked > 54000);
}

// These tests need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLunar)
#include "tst_lunar.moc"
