/*
 * Drives the two delivery-note batch windows against a database seeded per test by TestFixture.
 * TFrmFinalGoodsBatch is worked by choosing a target state in ComboBox1 and pressing
 * RzBitBtn2Click, with the fixture's message service answering the confirmation; xsfh is then read
 * back to see which notes changed. TFrmBatchBack is worked by typing numbers into numberEdit and
 * pressing Enter, which either adds a row to list() or shows a refusal. RzDialogButtons1ClickOk
 * then signs the listed notes back.
 */
#include "delivery/FrmBatchBack.h"
#include "delivery/FrmFinalGoodsBatch.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/TestFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Seeds five notes whose state columns hold -1 for set and 0 for clear, each set flag paired with
// its name column. Only N1 and N3 get content lines, so a deletion can be seen to remove them.
// Returns false if either insert fails.
bool addNotes(TestFixture &f)
{
    // N1 plain, N2 printed, N3 signed back, N4 void, N5 paid (signed, printed).
    return f.exec("Insert Into xsfh (code, orderdate, dy, dyman, sh, shman, SignClient, sk, skman, zf, zfman) Values "
                  "('N1', '2026-12-01 00:00:00', 0, null, 0, null, null, 0, null, 0, null), "
                  "('N2', '2026-12-02 00:00:00', -1, 'a', 0, null, null, 0, null, 0, null), "
                  "('N3', '2026-12-03 00:00:00', -1, 'a', -1, 'a', '客', 0, null, 0, null), "
                  "('N4', '2026-12-04 00:00:00', 0, null, 0, null, null, 0, null, -1, 'a'), "
                  "('N5', '2026-12-05 00:00:00', -1, 'a', -1, 'a', null, -1, 'a', 0, null)")
           && f.exec("Insert Into xsfh_content (mainform, itemname) Values ('N1', 'x'), ('N3', 'y'), ('N3', 'z')");
}

// Stands in for a scanner read: setText replaces whatever the box held, and the Return key is what
// makes the window look the number up.
void scan(TFrmBatchBack &w, const QString &code)
{
    w.numberEdit()->setText(code);
    QTest::keyClick(w.numberEdit(), Qt::Key_Return);
}
} // namespace

class TestBatchWindows : public QObject
{
    Q_OBJECT

private slots:
    void batchCountsChangedNotes();
    void batchDeleteOfferedOnlyWhenAllowed();
    void batchDeleteLogsEachNote();
    void scanRefusalsAndSigning();
    void scanAfterRefusal_data();
    void scanAfterRefusal();
};

void TestBatchWindows::batchCountsChangedNotes()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(addNotes(f));
    const QStringList all = {"N1", "N2", "N3", "N4", "N5"};
    TFrmFinalGoodsBatch w(nullptr, all, {"N2"}, false, QStringLiteral("送货开单"));
    w.ComboBox1()->setCurrentIndex(0); // 已打印
    // With every row chosen, the action covers all five codes, not only N2 from the selected list.
    w.allRows()->setChecked(true);
    // The queued No declines the confirmation, so the count below still shows only N2, N3 and N5
    // printed.
    f.messages().queueAnswer(MessageService::Answer::No);
    w.RzBitBtn2Click();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("您确定将表格中的所有单据设为 [已打印] 状态吗？"));
    QCOMPARE(f.scalar("Select Count(*) From xsfh Where dy = -1").toInt(), 3);
    w.RzBitBtn2Click();
    // N2 was printed and nothing else: unchanged; the others changed.
    QCOMPARE(w.changedCount(), 4);
    // Setting printed also clears signed, paid and void. N1 gains dy, N3 loses sh, N4 loses zf,
    // and N5 loses sh and sk, which makes the 4 counted above.
    QCOMPARE(f.scalar("Select Count(*) From xsfh Where dy = -1 And sh = 0 And sk = 0 And zf = 0").toInt(), 5);
    QCOMPARE(f.scalar("Select Count(*) From xsfh Where SignClient Is Not Null Or shman Is Not Null").toInt(), 0);
}

void TestBatchWindows::batchDeleteOfferedOnlyWhenAllowed()
{
    TestFixture f;
    TFrmFinalGoodsBatch without(nullptr, {}, {}, false, QString());
    // Without the delete flag the combo stops at eight states; passing true appends the delete
    // action as a ninth entry.
    QCOMPARE(without.ComboBox1()->count(), 8);
    QCOMPARE(without.ComboBox1()->itemText(7), QStringLiteral("未作废"));
    TFrmFinalGoodsBatch with(nullptr, {}, {}, true, QString());
    QCOMPARE(with.ComboBox1()->itemText(8), QStringLiteral("批删除"));
}

void TestBatchWindows::batchDeleteLogsEachNote()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(addNotes(f));
    TFrmFinalGoodsBatch w(nullptr, {"N1", "N2", "N3"}, {"N1", "N3"}, true, QStringLiteral("送货开单"));
    w.ComboBox1()->setCurrentIndex(8);
    w.RzBitBtn2Click();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("您确定将表格中已选择的单据删除？注意：删除后不可恢复！"));
    QCOMPARE(w.changedCount(), 2);
    // Only the selected N1 and N3 are removed; N2 stays even though it was passed in.
    QCOMPARE(f.scalar("Select group_concat(code) From xsfh").toString(), QStringLiteral("N2,N4,N5"));
    QCOMPARE(f.scalar("Select Count(*) From xsfh_content").toInt(), 0);
    // The single-character wildcard after N matches N1 and N3, giving one log row per deleted
    // note.
    QCOMPARE(
        f.scalar("Select Count(*) From SysLog Where A_Act = '删除' And A_ActLog Like '送货开单 单据编号：N_'").toInt(),
        2);
}

void TestBatchWindows::scanRefusalsAndSigning()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(addNotes(f));
    // The clock is fixed so the sign time can be checked: the window takes the date from the
    // picker and the time of day from now, giving 2026-12-10 09:30:15 below.
    f.setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    TFrmBatchBack w;
    w.signDate()->setDate(QDate(2026, 12, 10));
    const struct
    {
        const char *code;
        const char *message;
    } refused[] = {{"NX", "不存在的送货单号码！"}, {"N3", "该送货单已经签回！"}, {"N4", "该送货单已经作废！"}};
    for (const auto &r : refused) {
        scan(w, QString::fromLatin1(r.code));
        QCOMPARE(f.messages().texts().last(), QString::fromUtf8(r.message));
        QCOMPARE(w.numberEdit()->text(), QString::fromLatin1(r.code));
    }
    const qsizetype boxes = f.messages().boxes().size();
    scan(w, "N1");
    scan(w, "N1");
    scan(w, "   ");
    // A repeated number and a blank one are both dropped without any message box.
    QCOMPARE(f.messages().boxes().size(), boxes);
    QCOMPARE(w.list()->topLevelItemCount(), 1);
    QCOMPARE(w.list()->topLevelItem(0)->text(1), QStringLiteral("2026-12-01"));
    QCOMPARE(w.list()->topLevelItem(0)->text(2), QStringLiteral("2026-12-10 09:30:15"));
    // N2 still in the box is added and signed with the list; another workstation voids N1 meanwhile.
    w.numberEdit()->setText("N2");
    // N1 is voided behind the window's back after it was listed; signing skips it, so only N2 is
    // counted.
    QVERIFY(f.exec("Update xsfh Set zf = -1 Where code = 'N1'"));
    w.RzDialogButtons1ClickOk();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("处理完成！\n\n本次共签回1张单！"));
    // The concatenated columns show N2 signed (-1), still printed (-1), the logged-in user as
    // signer, the sign time, and its printer name kept.
    QCOMPARE(f.scalar("Select sh || dy || shman || shrq || dyman From xsfh Where code = 'N2'").toString(),
             QStringLiteral("-1-1系统管理员2026-12-10 09:30:15a"));
    QCOMPARE(f.scalar("Select sh From xsfh Where code = 'N1'").toInt(), 0);
    // The button bar speaks Chinese and offers no button that does nothing.
    QStringList buttons;
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        buttons << b->text();
    QCOMPARE(buttons, (QStringList{"确定(&O)", "取消(&C)"}));
    // An empty list asks for a number first.
    TFrmBatchBack empty;
    empty.RzDialogButtons1ClickOk();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("请先读取送货单号！"));
}

void TestBatchWindows::scanAfterRefusal_data()
{
    // Each row gives the codes scanned in order, every message expected over the whole run, and
    // the codes the list must end with.
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("listed");
    const QString unknown = QStringLiteral("不存在的送货单号码！"), signedBack = QStringLiteral("该送货单已经签回！");
    QTest::newRow("an unknown number, then a known one") << QStringList{"XSD-2026-12-15-999", "XSD-2026-12-15-003"}
                                                         << QStringList{unknown} << QStringList{"XSD-2026-12-15-003"};
    QTest::newRow("a signed note twice, then two known ones")
        << QStringList{"XSD-2026-12-14-017", "XSD-2026-12-14-017", "XSD-2026-12-15-003", "XSD-2026-12-15-004"}
        << QStringList{signedBack, signedBack} << QStringList{"XSD-2026-12-15-003", "XSD-2026-12-15-004"};
    QTest::newRow("a known one, an unknown one, the known one again")
        << QStringList{"XSD-2026-12-15-004", "XSD-2026-12-15-9", "XSD-2026-12-15-004"} << QStringList{unknown}
        << QStringList{"XSD-2026-12-15-004"};
}

// Numbers read by a scanner: typed into the box, then Enter. A refused number stays in the box selected,
// so the next scan replaces it instead of being appended to it.
void TestBatchWindows::scanAfterRefusal()
{
    QFETCH(QStringList, scans);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, listed);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // -003 is open, -004 printed but not signed, and -017 already signed back, so scanning -017 is
    // refused.
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, dy, sh, shman, sk, zf) Values "
                   "('XSD-2026-12-15-003', '2026-12-15 00:00:00', 0, 0, null, 0, 0), "
                   "('XSD-2026-12-15-004', '2026-12-15 00:00:00', -1, 0, null, 0, 0), "
                   "('XSD-2026-12-14-017', '2026-12-14 00:00:00', -1, -1, '王建国', 0, 0)"));
    TFrmBatchBack w;
    QLineEdit *box = w.numberEdit();
    box->setFocus();
    // Drops messages raised during setup, so the final comparison covers only the scans.
    f.messages().clear();
    for (const QString &code : scans) {
        const qsizetype before = f.messages().texts().size();
        QTest::keyClicks(box, code);
        // A box equal to the code alone shows that a refused, selected number was overwritten
        // rather than appended to.
        QCOMPARE(box->text(), code);
        QTest::keyClick(box, Qt::Key_Return);
        // A new message means a refusal, and the code stays all selected; otherwise the number was
        // listed and the box emptied.
        if (f.messages().texts().size() > before) {
            QCOMPARE(box->text(), code);
            QCOMPARE(box->selectedText(), code);
        } else {
            QVERIFY(box->text().isEmpty());
        }
    }
    QCOMPARE(f.messages().texts(), messages);
    QStringList shown;
    for (int i = 0; i < w.list()->topLevelItemCount(); ++i)
        shown << w.list()->topLevelItem(i)->text(0);
    QCOMPARE(shown, listed);
    // A refused number left in the box when 确定 is pressed stops the signing and comes back selected too.
    QTest::keyClicks(box, QStringLiteral("XSD-2026-12-14-017"));
    // OK checks the box first; the refused number stops the whole signing, and only -017 stays
    // signed.
    w.RzDialogButtons1ClickOk();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("该送货单已经签回！"));
    QCOMPARE(box->selectedText(), QStringLiteral("XSD-2026-12-14-017"));
    QCOMPARE(f.scalar("Select Count(*) From xsfh Where sh = -1").toInt(), 1);
    // Typing replaces the selected text with a number already listed; the final count equals the
    // list size, so the duplicate is not signed twice.
    QTest::keyClicks(box, listed.first());
    w.RzDialogButtons1ClickOk();
    QCOMPARE(f.messages().texts().last(), QStringLiteral("处理完成！\n\n本次共签回%1张单！").arg(listed.size()));
    QStringList signedNow;
    QSqlQuery q(f.db());
    // Ordering by code lines up with listed, whose codes are ascending in every row.
    QVERIFY(q.exec("Select code From xsfh Where sh = -1 And shman = '系统管理员' Order By code"));
    while (q.next())
        signedNow << q.value(0).toString();
    QCOMPARE(signedNow, listed);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestBatchWindows)
#include "tst_batchwindows.moc"
