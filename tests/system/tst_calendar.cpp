/*
 * Checks the calendar in two ways: the month layout that build() returns for a date, and a live
 * TChnCalendar driven through its named child widgets, menus and grid clicks. The layout tests
 * read cells by a 1-based number, seven to a row starting on Sunday, so in January 2014 (Wednesday
 * the 1st) day d is in cell d + 3. The live tests first set a date with setDateTime, then act
 * through an arrow, a menu action or GridClickAt. They then read back date(), the arrow values and
 * the labels, which must all follow. The last tests cover background blending and closing the
 * standalone window.
 */
#include "system/CalendarMonth.h"
#include "system/CalendarWindow.h"
#include "system/ChnCalendar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace CalendarMonth;

namespace {
// A part of the calendar control, found by its object name as layouts find it.
template <typename T> T *part(const QObject &control, const char *name)
{
    // qFatal stops the whole run and names the part, so a renamed child fails plainly instead of
    // as a null dereference in a later check.
    T *found = control.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("calendar part %s missing", name);
    return found;
}
} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT
private slots:
    void january2014Cells_data();
    void january2014Cells();
    void lunarFestivalWins();
    void saturdayStartUsesSixRows();
    void weekColumn();
    void stepping_data();
    void stepping();
    void rangeEndsChangeNothing_data();
    void rangeEndsChangeNothing();
    void menus();
    void gridClicks();
    void blending();
    void backgroundClearedWithoutFrame();
    void windowCloses();
};

void TestCalendar::january2014Cells_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("lower");
    // The Gregorian festival takes the line from the lunar month name that 初一 shows.
    QTest::newRow("1st: 元旦 over 腊月") << 1 << 4 << "元旦节";
    // Cell numbers are day + 3 throughout: the 1st, a Wednesday, is cell 4, after the Sunday,
    // Monday and Tuesday cells.
    QTest::newRow("2nd") << 2 << 5 << "初二";
    QTest::newRow("小寒") << 5 << 8 << "小寒";
    QTest::newRow("大寒") << 20 << 23 << "大寒";
    // 除夕 on the 30th and 春节 on the 31st replace the lunar day name, as 元旦 does on the 1st.
    QTest::newRow("除夕") << 30 << 33 << "除夕";
    QTest::newRow("春节") << 31 << 34 << "春节";
}

void TestCalendar::january2014Cells()
{
    QFETCH(int, day);
    QFETCH(int, cell);
    QFETCH(QString, lower);
    const View v = build(QDate(2014, 1, day));
    // cells is 0-based, while cell and chosenCell count from 1.
    const Cell &c = v.cells[cell - 1];
    QVERIFY(c.hasDay);
    QCOMPARE(c.day, day);
    QCOMPARE(c.lower, lower);
    QVERIFY(c.chosen);
    QCOMPARE(v.chosenCell, cell);
    if (day == 1) {
        QCOMPARE(c.lowerColor, Colors().holiday);
        QCOMPARE(c.lunarMonth, QStringLiteral("腊月"));
        QCOMPARE(c.lunarDay, QStringLiteral("初一"));
    }
    QVERIFY(!v.cells[2].hasDay); // Tuesday 31 December is not part of the month
}

void TestCalendar::lunarFestivalWins()
{
    // 初一 without a festival shows the month's name in red (1 March 2014 is 二月初一).
    const View march = build(QDate(2014, 3, 1));
    // March 2014 starts on a Saturday, in cell 7, so cells[6] is the 1st.
    QCOMPARE(march.cells[6].lower, QStringLiteral("二月"));
    QCOMPARE(march.cells[6].lowerColor, fromBgr(0x0000FF));
    // 14 February 2014 is 元宵节 as well as 情人节; the lunar festival takes the lower line and its own
    // colour.
    const View v = build(QDate(2014, 2, 14));
    QCOMPARE(v.cells[v.chosenCell - 1].lower, QStringLiteral("元宵节"));
    QCOMPARE(v.cells[v.chosenCell - 1].lowerColor, Colors().cnHolDay);
}

void TestCalendar::saturdayStartUsesSixRows()
{
    // A month that begins on a Saturday spills into a sixth row: the 31st lands in cell 37, and
    // cellRow puts cell 37 in row 6.
    const View v = build(QDate(2014, 3, 1));
    QVERIFY(!v.cells[5].hasDay);
    QCOMPARE(v.cells[6].day, 1);
    QCOMPARE(v.cells[36].day, 31);
    QVERIFY(!v.cells[37].hasDay);
    QCOMPARE(cellRow(37), 6);
    QCOMPARE(v.cells[6].dayColor, fromBgr(0x0000FF)); // Saturday
}

// weeks holds one ISO week number per row shown, starting with the row of the 1st.
void TestCalendar::weekColumn()
{
    // January 2014: Wednesday 1st is in ISO week 1, Monday 6th starts week 2 ... Monday 27th week 5.
    QCOMPARE(build(QDate(2014, 1, 10)).weeks, (QList<int>{1, 2, 3, 4, 5}));
    // January 2016 starts in week 53 of 2015.
    QCOMPARE(build(QDate(2016, 1, 10)).weeks.first(), 53);
}

void TestCalendar::stepping_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("to");
    // The month arrow steps past both ends of its range: 0 means December of the year before, and
    // 13 means January of the year after.
    QTest::newRow("month down over the year") << QDate(2014, 1, 10) << "month" << 0 << QDate(2013, 12, 10);
    QTest::newRow("month up over the year") << QDate(2014, 12, 10) << "month" << 13 << QDate(2015, 1, 10);
    // The day of the month is kept where it exists and otherwise cut to the new month's last day,
    // so 31 January becomes 28 February 2014.
    QTest::newRow("31st into February") << QDate(2014, 1, 31) << "month" << 2 << QDate(2014, 2, 28);
    QTest::newRow("31st into April") << QDate(2014, 3, 31) << "month" << 4 << QDate(2014, 4, 30);
    // The year arrow cuts the day the same way, so 29 February 2012 becomes 28 February 2013.
    QTest::newRow("29 February a year on") << QDate(2012, 2, 29) << "year" << 2013 << QDate(2013, 2, 28);
    QTest::newRow("year down") << QDate(2014, 5, 6) << "year" << 2013 << QDate(2013, 5, 6);
}

void TestCalendar::stepping()
{
    QFETCH(QDate, from);
    QFETCH(QString, how);
    QFETCH(int, value);
    QFETCH(QDate, to);
    TChnCalendar cal;
    cal.setDateTime(QDateTime(from, QTime(9, 0)));
    if (how == QLatin1String("month"))
        part<TCalendarUpDown>(cal, "MonthUpDown")->setValue(value); // as a click on the arrow does
    else
        part<TCalendarUpDown>(cal, "YearUpDown")->setValue(value);
    // The date, both arrows and both labels must agree after the step; a stale arrow value would
    // make the next click step from the wrong month.
    QCOMPARE(cal.date(), to);
    QCOMPARE(part<TCalendarUpDown>(cal, "MonthUpDown")->value(), to.month());
    QCOMPARE(part<TCalendarUpDown>(cal, "YearUpDown")->value(), to.year());
    QCOMPARE(part<QLabel>(cal, "LabelMonth")->text(), QString::number(to.month()));
    QCOMPARE(part<QLabel>(cal, "LabelYear")->text(), QString::number(to.year()));
}

void TestCalendar::rangeEndsChangeNothing_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("monthArrow");
    QTest::addColumn<int>("value");
    // 1901 and 2050 are the ends of the control's range, so a step out of either is refused.
    QTest::newRow("January 1901 down") << QDate(1901, 1, 15) << true << 0;
    QTest::newRow("December 2050 up") << QDate(2050, 12, 15) << true << 13;
}

void TestCalendar::rangeEndsChangeNothing()
{
    QFETCH(QDate, from);
    QFETCH(bool, monthArrow);
    QFETCH(int, value);
    TChnCalendar cal;
    cal.setDateTime(QDateTime(from, QTime(9, 0)));
    // The spy shows that a refused step emits no OnChange.
    QSignalSpy changed(&cal, &TChnCalendar::OnChange);
    if (monthArrow)
        part<TCalendarUpDown>(cal, "MonthUpDown")->setValue(value);
    QCOMPARE(cal.date(), from);
    QCOMPARE(changed.count(), 0);
    // The arrows show the month and year on display, so the next click steps from there.
    QCOMPARE(part<TCalendarUpDown>(cal, "MonthUpDown")->value(), from.month());
    QCOMPARE(part<TCalendarUpDown>(cal, "YearUpDown")->value(), from.year());
    // A date past 2050 set directly is ignored too, and the earlier date stays.
    cal.setDateTime(QDateTime(QDate(2051, 1, 1), QTime(9, 0)));
    QCOMPARE(cal.date(), from);
}

void TestCalendar::menus()
{
    TChnCalendar cal;
    cal.setDateTime(QDateTime(QDate(2014, 1, 10), QTime(9, 0)));
    // There is one action per month; action 6 is July, and the day, the 10th, is kept.
    QCOMPARE(part<QMenu>(cal, "MonthMenu")->actions().size(), 12);
    part<QMenu>(cal, "MonthMenu")->actions().at(6)->trigger();
    QCOMPARE(cal.date(), QDate(2014, 7, 10));

    const QList<QAction *> decades = part<QMenu>(cal, "YearMenu")->actions();
    // The year menu has one action per decade, from 1900 to 2040, each with a submenu. The last
    // submenu runs from 2041 to 2050, so a decade's items start at its year plus one.
    QCOMPARE(decades.size(), 15);
    QCOMPARE(decades.first()->text(), QStringLiteral("1900"));
    QCOMPARE(decades.last()->text(), QStringLiteral("2040"));
    QMenu *last = decades.last()->menu();
    QVERIFY(last);
    QCOMPARE(last->actions().first()->text(), QStringLiteral("2041"));
    QCOMPARE(last->actions().last()->text(), QStringLiteral("2050"));
    // Index 3 under the 2010 decade is 2014, the year already shown, so the date does not move.
    decades.at(11)->menu()->actions().at(3)->trigger(); // 2014
    QCOMPARE(cal.date(), QDate(2014, 7, 10));
    // Index 0 under 2020 is 2021; the month and day are kept.
    decades.at(12)->menu()->actions().at(0)->trigger(); // 2021
    QCOMPARE(cal.date(), QDate(2021, 7, 10));
    // CnDate is the lunar month name followed by the lunar day name.
    QCOMPARE(cal.CnDate(), cal.CnMonth() + cal.CnDay());
    // The animal-year label follows the new date: 2021-07-10 falls in 辛丑.
    QCOMPARE(part<QLabel>(cal, "LabelAnimalsYear")->text(), QStringLiteral("辛丑牛年"));
}

void TestCalendar::gridClicks()
{
    TChnCalendar cal;
    cal.setDateTime(QDateTime(QDate(2014, 1, 10), QTime(9, 0)));
    QSignalSpy selected(&cal, &TChnCalendar::OnDateSelect);
    // GridClickAt takes the row, then the column. Row 0 is the title row and column 0 the week
    // column, so days sit in rows 1 onward, in columns 1 to 7 starting on Sunday.
    cal.GridClickAt(2, 0); // week column
    cal.GridClickAt(0, 3); // title row
    // (1,1) is Sunday 29 December, before the 1st, and is empty.
    cal.GridClickAt(1, 1); // empty cell before the 1st
    QCOMPARE(cal.date(), QDate(2014, 1, 10));
    QCOMPARE(selected.count(), 0);
    cal.GridClickAt(2, 6); // the 10th itself, a Friday
    // Clicking the day that is already chosen still emits OnDateSelect once.
    QCOMPARE(selected.count(), 1);
    cal.GridClickAt(3, 2); // Monday the 13th
    QCOMPARE(cal.date(), QDate(2014, 1, 13));
    // currentCell follows the click; cellAt turns row 3, column 2 into that cell's number.
    QCOMPARE(cal.currentCell(), cellAt(3, 2));
    QCOMPARE(part<QLabel>(cal, "LabelSelected")->text(), QStringLiteral("2014-01-13 农历腊月十三"));
}

void TestCalendar::blending()
{
    // Blends a 4 by 1 picture onto black and returns the result; the picture's first pixel holds
    // the key colour.
    auto blendOnce = [](int weight) {
        QImage back(4, 1, QImage::Format_RGB32);
        back.fill(qRgb(0, 0, 0));
        QImage pic(4, 1, QImage::Format_RGB32);
        pic.fill(qRgb(200, 100, 50));
        pic.setPixel(0, 0, qRgb(1, 2, 3)); // the key colour
        alphaBlend(back, pic, weight);
        return back;
    };
    QCOMPARE(blendOnce(100).pixel(1, 0), qRgb(0, 0, 0));
    QCOMPARE(blendOnce(200).pixel(1, 0), qRgb(0, 0, 0));
    // At weight 180 each channel comes out at four fifths of the picture's: 200, 100 and 50 give
    // 160, 80 and 40. Weights 100 and 200 leave the back image black.
    QCOMPARE(blendOnce(180).pixel(1, 0), qRgb(160, 80, 40));
    QCOMPARE(blendOnce(180).pixel(0, 0), qRgb(0, 0, 0)); // key colour left alone
}

void TestCalendar::backgroundClearedWithoutFrame()
{
    TChnCalendar cal;
    // With the frame and the year/month backdrop turned off, the back buffer shows only the
    // background picture and the blend.
    cal.setShowFrame(false);
    cal.setShowBackYearMonth(false);
    QImage picture(TChnCalendar::kWidth, TChnCalendar::kHeight, QImage::Format_RGB32);
    picture.fill(qRgb(10, 10, 10));
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    cal.setAlphaBlend(50);
    cal.setBackGround(picture);
    // At weight 50 the dark picture shows at (100,100), so the pixel is no longer white.
    QVERIFY(cal.backBuffer().pixel(100, 100) != qRgb(255, 255, 255));
    cal.setBackGround(QImage());
    // Nothing of the earlier picture stays behind.
    QCOMPARE(cal.backBuffer().pixel(100, 100), qRgb(255, 255, 255));
    QCOMPARE(cal.backBuffer().pixel(0, 0), qRgb(255, 255, 255));
}

void TestCalendar::windowCloses()
{
    // Constructing the window stores it in FrmCalendar; it is made with new because closing it
    // deletes it.
    auto *w = new TFrmCalendar;
    QCOMPARE(FrmCalendar.data(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("万年历"));
    QCOMPARE(w->findChild<TChnCalendar *>("ChnCalendar1")->date(), QDate::currentDate());
    QCOMPARE(w->findChild<TChnCalendar *>("ChnCalendar1")->AlphaBlend(), 100);
    w->show();
    w->findChild<QPushButton *>("closeButton")->click();
    // Deletion is deferred, so the posted delete is run here before the check that FrmCalendar has
    // been cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmCalendar.isNull());
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
