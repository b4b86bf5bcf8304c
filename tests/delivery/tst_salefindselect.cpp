/*
 * Checks the note picker that batch printing opens. The static NoteSearch::matches rule is tried
 * on one fixed value. The picker's 查找/下一个 walk is driven until it gives up with a message. The
 * picker's list is checked as it reloads for its dates and writes the picked code into the box it
 * was opened for. The batch print window is checked as it opens pickers from the tool buttons
 * beside its boxes and prints what they return. Each case builds its own TestFixture and the same
 * notes. Dialogs run through the fixture's message service, whose modal handler plays the user.
 */
#include "delivery/FrmBatchPrint.h"
#include "delivery/FrmSaleFindSelect.h"
#include "delivery/NotePrintData.h"
#include "delivery/NoteSearch.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/MainWindow.h"
#include "shell/PeriodMenu.h"
#include "shell/ReportServices.h"
#include "tests/common/TestFixture.h"

#include "platform/widgets/DBGrid.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

// The note picker of batch printing: its search, its list and the notes it hands to the batch window.
class TestSaleFindSelect : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void searchWalk_data();
    void searchWalk();
    void listFollowsPeriod();
    void picksReachBatchWindow();
};

namespace {
// This year's notes (the fixture's clock stands in 2026) and one of last year.
bool addNotes(TestFixture &f)
{
    // XS-002 is the void note (zf -1), and XS-900 has no lines. Codes and customer names differ
    // only in case, so that folded and as-typed searches find different notes. The second insert
    // runs only if the first succeeded, and either failing makes the whole call false.
    return f.exec("Insert Into xsfh (code, clientname, orderdate, username, payment, zf) Values "
                  "('xs-001', '甲商店', '2026-03-05 09:00:00', '王五', '现金', 0),"
                  "('XS-002', 'Abc 公司', '2026-03-06 00:00:00', '李四', '月结', -1),"
                  "('AB-003', 'abc 商行', '2026-04-01 00:00:00', '王五', '现金', 0),"
                  "('XS-900', '乙公司', '2025-12-31 23:00:00', '王五', '现金', 0)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money) Values "
                     "('xs-001', 'P1', '螺丝', 1, 2, 100, 2), ('XS-002', 'P1', '螺丝', 1, 2, 100, 2),"
                     "('AB-003', 'P1', '螺丝', 1, 2, 100, 2)");
}

// An empty query gives an empty string, which searchWalk also uses as the marker for "no match, a
// message was shown".
QString currentCode(TFrmSaleFindSelect &w)
{
    return w.query()->isEmpty() ? QString() : w.query()->value(QStringLiteral("Code")).toString();
}
} // namespace

// Each row runs one search of the given kind, folding or not, against "XS-abc". For example, Start
// as typed with "XS-ab" matches because the value begins with exactly those characters, while "xs"
// fails because 'x' is not 'X'.
void TestSaleFindSelect::matches_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    using K = NoteSearch::Kind;
    // The value searched is always "XS-abc".
    QTest::newRow("exact, folded") << int(K::Exact) << true << "xs-ABC" << true;
    QTest::newRow("exact, folded, lower-case value side") << int(K::Exact) << true << "XS-ABC" << true;
    QTest::newRow("exact, as typed, other case") << int(K::Exact) << false << "xs-abc" << false;
    QTest::newRow("exact, as typed, same case") << int(K::Exact) << false << "XS-abc" << true;
    QTest::newRow("exact, part only") << int(K::Exact) << true << "XS" << false;
    QTest::newRow("start, folded") << int(K::Start) << true << "xs-A" << true;
    QTest::newRow("start, as typed, other case") << int(K::Start) << false << "xs" << false;
    QTest::newRow("start, as typed, lower-case value part") << int(K::Start) << false << "XS-ab" << true;
    QTest::newRow("start, not at the start") << int(K::Start) << true << "abc" << false;
    QTest::newRow("anywhere, folded") << int(K::Anywhere) << true << "ABC" << true;
    QTest::newRow("anywhere, as typed, other case") << int(K::Anywhere) << false << "ABC" << false;
    QTest::newRow("anywhere, as typed, lower-case text") << int(K::Anywhere) << false << "abc" << true;
    QTest::newRow("anywhere, absent") << int(K::Anywhere) << true << "xyz" << false;
}

void TestSaleFindSelect::matches()
{
    QFETCH(int, kind);
    QFETCH(bool, ignoreCase);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The kind travels as an int in the data table and is cast back to NoteSearch::Kind here. The
    // braces build the search from text, kind and the case flag in that order.
    QCOMPARE(NoteSearch::matches(QStringLiteral("XS-abc"), {text, NoteSearch::Kind(kind), ignoreCase}), expected);
}

void TestSaleFindSelect::searchWalk_data()
{
    QTest::addColumn<int>("field"); // position in the field group
    QTest::addColumn<int>("kind");  // 0 exact, 1 start, 2 anywhere
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // 查找, then 下一个 until nothing more; "" marks the message
    // The search "xs" matches xs-001 and XS-002. AB-003 holds no "xs", and XS-900 is not in the
    // year's list, so the third press finds nothing.
    QTest::newRow("number anywhere, folded") << 0 << 2 << true << "xs" << QStringList{"xs-001", "XS-002", ""};
    QTest::newRow("number anywhere, as typed") << 0 << 2 << false << "XS" << QStringList{"XS-002", ""};
    QTest::newRow("number exact, folded") << 0 << 0 << true << "XS-001" << QStringList{"xs-001", ""};
    // The exact search, as typed, never equals the lower-case 'xs-001', so even the first search
    // fails and only the first-match message is expected.
    QTest::newRow("number exact, as typed, other case") << 0 << 0 << false << "XS-001" << QStringList{""};
    // The start search "ABC", folded, matches both 'Abc 公司' and 'abc 商行', while as typed "abc"
    // only the second does.
    QTest::newRow("customer start, folded") << 1 << 1 << true << "ABC" << QStringList{"XS-002", "AB-003", ""};
    QTest::newRow("customer start, as typed") << 1 << 1 << false << "abc" << QStringList{"AB-003", ""};
    // The date is matched against its shown text, so "2026-03" as a start picks the two March
    // notes, the void one included.
    QTest::newRow("date as shown") << 2 << 1 << true << "2026-03" << QStringList{"xs-001", "XS-002", ""};
    // 王五 also made XS-900, but that note is outside the list's year.
    QTest::newRow("maker") << 3 << 0 << true << "王五" << QStringList{"xs-001", "AB-003", ""};
    QTest::newRow("payment") << 4 << 2 << true << "月" << QStringList{"XS-002", ""};
}

void TestSaleFindSelect::searchWalk()
{
    QFETCH(int, field);
    QFETCH(int, kind);
    QFETCH(bool, ignoreCase);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    QLineEdit target;
    // Mode::Start with a target box means that a picked note's code goes into that box.
    TFrmSaleFindSelect w(nullptr, TFrmSaleFindSelect::Mode::Start, &target);
    QCOMPARE(w.query()->recordCount(), 3); // this year's notes, the void one too
    // The field buttons follow the order of the data rows: 0 number, 1 customer, 2 date, 3 maker,
    // 4 payment.
    w.fieldButtons.at(field)->setChecked(true);
    QList<QRadioButton *>{w.exactKind, w.startKind, w.anywhereKind}.at(kind)->setChecked(true);
    w.findChild<QCheckBox *>("ignoreCaseBox")->setChecked(ignoreCase);
    w.findChild<QLineEdit *>("searchText")->setText(text);
    QStringList seen;
    // false is the first search and true asks for the next match. The result says whether a match
    // was found, and on a match the current row moves to it, which is then read as the code.
    bool more = w.Button1Click(false);
    seen << (more ? currentCode(w) : QString());
    // The cap of five entries stops the loop if the walk kept reporting matches.
    while (more && seen.size() < 5) {
        more = w.Button1Click(true);
        seen << (more ? currentCode(w) : QString());
    }
    QCOMPARE(seen, found);
    // The last message says whether the first or a next match was missing.
    const QString last = fx.messages().texts().value(0);
    // A found list of one entry means the very first search failed, so the first-match message is
    // expected; otherwise the next-match message is expected.
    QCOMPARE(last, found.size() == 1 ? QStringLiteral("找不到符合查找条件的记录！")
                                     : QStringLiteral("找不到下一个符合查找条件的记录！"));
    QCOMPARE(fx.messages().boxes().front().caption, QStringLiteral("提示"));
}

void TestSaleFindSelect::listFollowsPeriod()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    QLineEdit target;
    TFrmSaleFindSelect w(nullptr, TFrmSaleFindSelect::Mode::End, &target);
    // With no period chosen, the boxes open on the whole of the fixture's current year.
    QCOMPARE(w.findChild<QDateEdit *>("fromDate")->date(), QDate(2026, 1, 1));
    QCOMPARE(w.findChild<QDateEdit *>("toDate")->date(), QDate(2026, 12, 31));
    w.periodButton->choose(PeriodRange::Period::LastYear);
    QCOMPARE(w.query()->recordCount(), 1); // a note late on the last day counts
    QCOMPARE(currentCode(w), QStringLiteral("XS-900"));
    // Setting the dates alone does not reload the list; the period button's click does.
    w.findChild<QDateEdit *>("fromDate")->setDate(QDate(2026, 3, 6));
    w.findChild<QDateEdit *>("toDate")->setDate(QDate(2026, 4, 1));
    w.periodButton->click(); // the button itself reloads for the dates shown
    // The two notes are XS-002 on the first day and AB-003 on the last day. Both bounds are
    // inclusive, and the void note is listed.
    QCOMPARE(w.query()->recordCount(), 2);
    // Taking a note for the end of a range fills that box and closes.
    w.query()->setCurrentRow(1);
    w.DBGridEh1DblClick();
    QCOMPARE(target.text(), QStringLiteral("AB-003"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestSaleFindSelect::picksReachBatchWindow()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    // The data module, main window, report services and an admin login are what printing through
    // main.RMReport1 needs.
    TDM1 dm;
    TFMain main;
    ReportServices::install();
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    // Each picker shown takes the notes of `rows` in turn (the list is in entry order).
    QList<int> rows;
    // Each Return on the grid picks the current row's note. Any dialog other than the picker is
    // answered 0, so it counts as rejected.
    fx.messages().setModalHandler([&](QDialog *d) {
        auto *picker = qobject_cast<TFrmSaleFindSelect *>(d);
        if (!picker)
            return 0;
        for (int row : rows) {
            picker->query()->setCurrentRow(row);
            QTest::keyClick(picker->findChild<DBGrid *>("DBGridEh1"), Qt::Key_Return);
        }
        return picker->result();
    });
    // The tool button is found in the box's parent widget, so each box is expected to share a
    // parent with exactly its own button.
    auto button = [](QLineEdit *box) { return box->parentWidget()->findChild<QToolButton *>(); };
    // Row 0 is xs-001 and row 2 is AB-003.
    rows = {0};
    button(w.startCode)->click();
    rows = {2};
    button(w.endCode)->click();
    QCOMPARE(w.startCode->text(), QStringLiteral("xs-001"));
    QCOMPARE(w.endCode->text(), QStringLiteral("AB-003"));
    QVERIFY(!button(w.codeList)->isEnabled()); // follows its box: list mode is not chosen

    // The list: several notes in one visit; a note already listed is refused whatever its case.
    w.listMode->setChecked(true);
    QVERIFY(button(w.codeList)->isEnabled());
    // The third pick repeats xs-001 and is refused. The list holds quoted codes joined by commas.
    rows = {0, 2, 0};
    button(w.codeList)->click();
    QCOMPARE(w.codeList->text(), QStringLiteral("'xs-001','AB-003'"));
    // Exactly one message is shown overall, so the two accepted picks raised none.
    QCOMPARE(fx.messages().texts(), QStringList{QStringLiteral("已选择该单据编号！")});
    // Any key in the read-only list opens the picker.
    QVERIFY(w.codeList->isReadOnly());
    // Row 1 is XS-002, appended at the end of the list.
    rows = {1};
    QTest::keyClick(w.codeList, Qt::Key_A);
    QCOMPARE(w.codeList->text(), QStringLiteral("'xs-001','AB-003','XS-002'"));
    QCOMPARE(w.codeList->toolTip(), w.codeList->text());
    // Four pickers were shown: start, end, the list's button and the key press.
    QCOMPARE(fx.messages().modals().size(), 4);

    // The picked list prints those notes, one after another.
    QVERIFY2(w.RzBitBtn2Click(false), qPrintable(fx.messages().texts().join('|')));
    // One page for each of the three listed notes.
    QCOMPARE(main.RMReport1->prepared().pageCount(), 3);
    // The report data registered under NotePrintData::kXSReport sits in the global registry and
    // would outlive this case's objects.
    ReportDataRegistry::global().unregister(NotePrintData::kXSReport);
}

QTEST_MAIN(TestSaleFindSelect)
#include "tst_salefindselect.moc"
