// The date a typed text gives so far, and which texts may stand while a date is typed.
#include "platform/widgets/DateTyping.h"

#include <QtTest>

class TestDateTyping : public QObject
{
    Q_OBJECT
private slots:
    void dateSoFar_data();
    void dateSoFar();
    void mayStand_data();
    void mayStand();
};

void TestDateTyping::dateSoFar_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QDate>("expected");
    const QDate jan1(2026, 1, 1);
    const QDate dec31(2026, 12, 31);
    QTest::newRow("nothing yet") << "" << jan1 << jan1;
    QTest::newRow("year not complete") << "202" << jan1 << jan1;
    QTest::newRow("year") << "2025" << jan1 << QDate(2025, 1, 1);
    // A lone month digit 0 is not yet a month, so the base month stays.
    QTest::newRow("packed month, one digit of two") << "20250" << jan1 << QDate(2025, 1, 1);
    QTest::newRow("packed month") << "202503" << jan1 << QDate(2025, 3, 1);
    QTest::newRow("packed whole") << "20250315" << jan1 << QDate(2025, 3, 15);
    QTest::newRow("separated whole") << "2025-03-15" << jan1 << QDate(2025, 3, 15);
    QTest::newRow("short month and day") << "2025/3/9" << jan1 << QDate(2025, 3, 9);
    QTest::newRow("dots") << "2025.11.30" << jan1 << QDate(2025, 11, 30);
    // The base day 31 does not fit February 2026, so it is cut to 28; in 2028 the 29th exists and
    // stands.
    QTest::newRow("day cut to the month's last") << "2026-02" << dec31 << QDate(2026, 2, 28);
    QTest::newRow("leap day") << "2028-02-29" << dec31 << QDate(2028, 2, 29);
    // A complete but impossible day is not cut to the month's end: the base day 1 is kept instead.
    QTest::newRow("day beyond the month kept as before") << "2026-04-31" << jan1 << QDate(2026, 4, 1);
    // An out-of-range month leaves the whole base date untouched, day included.
    QTest::newRow("month 13 ignored") << "2026-13" << QDate(2026, 5, 20) << QDate(2026, 5, 20);
    QTest::newRow("month zero ignored") << "2026-0" << QDate(2026, 5, 20) << QDate(2026, 5, 20);
    // An empty month between separators is not a date form, so the base is returned.
    QTest::newRow("not a date form") << "2026--1" << jan1 << jan1;
}

void TestDateTyping::dateSoFar()
{
    QFETCH(QString, typed);
    QFETCH(QDate, base);
    QFETCH(QDate, expected);
    QCOMPARE(DateTyping::dateSoFar(typed, base), expected);
}

// Judging by the rows: digits stand up to eight, a separator only once the four-digit year is
// whole, and a part between separators must not be empty. A day longer than two digits and any
// letter are refused.
void TestDateTyping::mayStand_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stands");
    QTest::newRow("digits") << "2026121" << true;
    QTest::newRow("eight digits") << "20261215" << true;
    QTest::newRow("nine digits") << "202612151" << false;
    QTest::newRow("separator after the year") << "2026-" << true;
    QTest::newRow("separator before the year is whole") << "202-" << false;
    QTest::newRow("two separators") << "2026-12-" << true;
    QTest::newRow("empty month between separators") << "2026--" << false;
    QTest::newRow("three-digit day") << "2026-12-150" << false;
    QTest::newRow("a letter") << "2026a" << false;
}

void TestDateTyping::mayStand()
{
    QFETCH(QString, typed);
    QFETCH(bool, stands);
    QCOMPARE(DateTyping::mayStand(typed), stands);
}

QTEST_GUILESS_MAIN(TestDateTyping)
#include "tst_datetyping.moc"
