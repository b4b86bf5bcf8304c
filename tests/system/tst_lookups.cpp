/*
 * Tests the lookup tools: the ID-number parser IdNumber::read and the window built on it, the
 * post-code window whose dataset filters as the region or code box changes, and the
 * express-tracking dialog. Each window test first builds a TestFixture, whose MessageService
 * records message boxes and runs modal dialogs through a handler. The window tests act through
 * named child widgets and check the memo, the dataset's record count or the dialog's fields.
 */
#include "platform/db/DataSet.h"
#include "platform/os/AppPaths.h"
#include "platform/widgets/MessageService.h"
#include "system/ExpressTrack.h"
#include "system/IdNumber.h"
#include "system/LookupWindows.h"
#include "tests/common/TestFixture.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

using IdNumber::Problem;

class TestLookups : public QObject
{
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void idWindow_data();
    void idWindow();
    void postCodes();
    void postCodeTyping();
    void tracking();
};

void TestLookups::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<bool>("male");
    QTest::addColumn<int>("region");
    // Blanks around the number are trimmed. The birth date is read from the digits after the
    // six-digit region code, and the digit before the last gives the sex, odd for a man (1 here).
    QTest::newRow("18 with blanks") << "  310101198507154312 " << int(Problem::None) << "1985-07-15" << true << 310101;
    // The 17th digit, 2, is even, so this is a woman; an X in either case is accepted as the last
    // of 18 characters.
    QTest::newRow("18 ending in X") << "11010119900101002X" << int(Problem::None) << "1990-01-01" << false << 110101;
    QTest::newRow("18 ending in x") << "11010119900101002x" << int(Problem::None) << "1990-01-01" << false << 110101;
    // A 15-digit number has a two-digit year, read as 19xx, and its last digit gives the sex.
    QTest::newRow("15 digits") << "310101850715431" << int(Problem::None) << "1985-07-15" << true << 310101;
    QTest::newRow("15 digits, woman") << "110101751231002" << int(Problem::None) << "1975-12-31" << false << 110101;
    // Month 00 is not refused, while month 13 is; day 32 is refused in both lengths.
    QTest::newRow("month 00 passes") << "310101198500154312" << int(Problem::None) << "1985-00-15" << true << 310101;
    QTest::newRow("month 13") << "310101198513154312" << int(Problem::Month) << "" << false << 0;
    QTest::newRow("15: month 13") << "310101851315431" << int(Problem::Month) << "" << false << 0;
    QTest::newRow("day 32") << "310101198507324312" << int(Problem::Day) << "" << false << 0;
    QTest::newRow("15: day 32") << "310101850732431" << int(Problem::Day) << "" << false << 0;
    // A letter anywhere else, including O for a zero or X in a 15-digit number, is NotDigits.
    QTest::newRow("letter in the month") << "3101011985A7154312" << int(Problem::NotDigits) << "" << false << 0;
    QTest::newRow("letter in the region") << "3101O1198507154312" << int(Problem::NotDigits) << "" << false << 0;
    QTest::newRow("X in a 15") << "31010185071543X" << int(Problem::NotDigits) << "" << false << 0;
    QTest::newRow("sex digit a letter") << "3101011985071543A2" << int(Problem::NotDigits) << "" << false << 0;
    // Any length other than 15 or 18, the empty string included, is a Length problem.
    QTest::newRow("17 long") << "31010119850715431" << int(Problem::Length) << "" << false << 0;
    QTest::newRow("empty") << "" << int(Problem::Length) << "" << false << 0;
}

void TestLookups::reading()
{
    QFETCH(QString, text);
    QFETCH(int, problem);
    QFETCH(QString, birth);
    QFETCH(bool, male);
    QFETCH(int, region);
    const IdNumber::Reading r = IdNumber::read(text);
    QCOMPARE(int(r.problem), problem);
    // Only a clean reading carries a birth date, sex and region; rows with a problem have
    // placeholders that are not compared.
    if (problem != int(Problem::None))
        return;
    // year, month and day are strings, so the joined text keeps the digits as they were read, 00
    // included.
    QCOMPARE(r.year + QLatin1Char('-') + r.month + QLatin1Char('-') + r.day, birth);
    QCOMPARE(r.male, male);
    QCOMPARE(r.regionCode, region);
}

void TestLookups::idWindow_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("message");
    // The memo has four lines, and the number is shown trimmed.
    QTest::newRow("known region")
        << " 310101198507154312"
        << "身份证号：310101198507154312\n原户籍地：上海市黄浦区\n出生年月：1985年07月15日\n性    别：男"
        << "";
    QTest::newRow("15 digits")
        << "110101751231002"
        << "身份证号：110101751231002\n原户籍地：北京市东城区\n出生年月：1975年12月31日\n性    别：女"
        << "";
    // An unknown region still gives a memo, with the place left blank.
    QTest::newRow("unknown region")
        << "999999198507154312"
        << "身份证号：999999198507154312\n原户籍地：\n出生年月：1985年07月15日\n性    别：男"
        << "";
    // A problem leaves the memo empty and shows one box captioned 提示 instead.
    QTest::newRow("wrong length") << "123"
                                  << ""
                                  << "您输入的不是有效的身份证号码，常见的应该是15位或18位！";
    QTest::newRow("letters") << "31010A198507154312"
                             << "" << IdNumber::message(Problem::NotDigits);
}

void TestLookups::idWindow()
{
    QFETCH(QString, number);
    QFETCH(QString, memo);
    QFETCH(QString, message);
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFrmIDCardQuery w;
    QCOMPARE(w.windowTitle(), QStringLiteral("身份证校验"));
    w.findChild<QLineEdit *>("Edit1")->setText(number);
    w.findChild<QPushButton *>("RzBitBtn2")->click();
    QCOMPARE(w.findChild<QPlainTextEdit *>("Memo1")->toPlainText(), memo);
    // An empty message means that no box at all was shown.
    if (message.isEmpty()) {
        QVERIFY(fx.messages().boxes().isEmpty());
    } else {
        QCOMPARE(fx.messages().texts().last(), message);
        QCOMPARE(fx.messages().boxes().last().caption, QStringLiteral("提示"));
    }
}

void TestLookups::postCodes()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFrmPostCodeQuery w;
    w.show();
    DataSet *q = w.query();
    QVERIFY(q->isActive());
    // all is the unfiltered count; the checks below compare against it rather than against a fixed
    // number.
    const int all = q->recordCount();
    QVERIFY(all >= 4);
    QCOMPARE(q->valueAt(0, QStringLiteral("AreaNo")).toString(), QStringLiteral("010"));
    // Setting the region text filters the list at once, with no button.
    w.findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("北京"));
    QCOMPARE(q->recordCount(), 2);
    w.findChild<QLineEdit *>("Edit1")->clear();
    QCOMPARE(q->recordCount(), all);
    w.findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("上海"));
    // Switching to the post code clears the region text and with it the filter.
    w.findChild<QRadioButton *>("RadioButton2")->click();
    QVERIFY(w.findChild<QLineEdit *>("Edit1")->text().isEmpty() && !w.findChild<QLineEdit *>("Edit1")->isEnabled()
            && w.findChild<QLineEdit *>("Edit2")->isEnabled());
    // Switching to the post code also dropped the region filter, so the full list is back before
    // Edit2 is used.
    QCOMPARE(q->recordCount(), all);
    w.findChild<QLineEdit *>("Edit2")->setText(QStringLiteral("8415"));
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value(QStringLiteral("County")).toString(), QStringLiteral("伊宁"));
}

void TestLookups::postCodeTyping()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFrmPostCodeQuery w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The window opens ready for a region name: what the clerk types at once filters the list.
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget *>(w.findChild<QLineEdit *>("Edit1")));
    // The text arrives as an input-method commit, as Chinese typing does, rather than as key
    // presses.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("北京"));
    QApplication::sendEvent(focus, &commit);
    QCOMPARE(w.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("北京"));
    QCOMPARE(w.query()->recordCount(), 2);
}

void TestLookups::tracking()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The dialog shows kPageFile from the program directory in WebBrowser1, so a small page is
    // written there first.
    QFile page(fx.programFile(TFrmExpressTrack::kPageFile));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>物流查询</body></html>");
    page.close();
    int shown = 0;
    // The dialog runs modally; the handler receives it, checks it and returns 0 as its result.
    fx.messages().setModalHandler([&](QDialog *d) {
        auto *w = qobject_cast<TFrmExpressTrack *>(d);
        if (!w)
            return 0;
        ++shown;
        // The checks run inside a void lambda because QCOMPARE and QVERIFY return from the
        // function they are in, and the handler must return an int.
        [&] {
            QCOMPARE(w->windowTitle(), QStringLiteral("跟踪物流状态"));
            QCOMPARE(w->findChild<QLineEdit *>("Edit3")->text(), QStringLiteral("SH0001"));
            QCOMPARE(w->findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("甲公司"));
            QCOMPARE(w->findChild<QLineEdit *>("Edit4")->text(), QStringLiteral("顺丰"));
            QCOMPARE(w->findChild<QLineEdit *>("Edit1")->text(), QString());
            QCOMPARE(w->findChild<QLineEdit *>("Edit5")->text(),
                     QStringLiteral("2026-12-14")); // the program's one date format
            QVERIFY(w->findChild<QTextBrowser *>("WebBrowser1")->toPlainText().contains(QStringLiteral("物流查询")));
            // After the button the clipboard is empty, so the "old" text set before the dialog
            // opened is gone.
            w->SpeedButton1Click();
            QCOMPARE(QApplication::clipboard()->text(), QString());
        }();
        return 0;
    });
    QApplication::clipboard()->setText(QStringLiteral("old"));
    // The note's fields land in Edit3, Edit2, Edit4, Edit1 and Edit5 in that order; the empty
    // fourth field gives the empty Edit1.
    TFrmExpressTrack::showForNote(nullptr, {QStringLiteral("SH0001"), QStringLiteral("甲公司"), QStringLiteral("顺丰"),
                                            QString(), QDate(2026, 12, 14)});
    // shown proves that the dialog went through the modal path exactly once.
    QCOMPARE(shown, 1);
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
