/*
 * Tests NoteStates against every combination of the four note flags (printed, signed back, paid,
 * voided): captions, enabling and editing rules, single commands and batch operations run on a
 * fixture database, then read back. addNote writes a row in a given state, runCommand or runBatch
 * changes it, and stored reads the flags back for comparison. Two further tests cover refusing a
 * command on a row that changed after it was read, and a batch delete whose log callback can fail.
 */
#include "delivery/NoteStates.h"
#include "tests/common/TestFixture.h"

#include <QtTest>

using namespace NoteStates;

namespace {
// Bit 0 is printed, bit 1 signedBack, bit 2 paid and bit 3 voided, so bits 5 gives a printed, paid
// note.
Flags flagsOf(int bits) { return {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8)}; }
// A fixed moment lets the stamped time columns be compared as literal text.
const QDateTime kNow(QDate(2026, 12, 14), QTime(11, 30));

// Each set flag is stored as -1 with a name in its man column, and each clear flag as 0 with NULL.
// SignClient follows signedBack, matching the invariant that batchTable checks.
bool addNote(TestFixture &f, const QString &code, const Flags &s)
{
    auto man = [](bool b) { return b ? QVariant(QStringLiteral("旧人")) : QVariant(); };
    return f.exec(
        QStringLiteral("Insert Into xsfh (code, dy, dyman, sh, shman, SignClient, sk, skman, zf, zfman, clientname) "
                       "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '甲')"),
        {code, s.printed ? -1 : 0, man(s.printed), s.signedBack ? -1 : 0, man(s.signedBack), man(s.signedBack),
         s.paid ? -1 : 0, man(s.paid), s.voided ? -1 : 0, man(s.voided)});
}

// Dereferences read's result, so the note must exist.
Flags stored(TestFixture &f, const QString &code) { return *NoteStates::read(f.db(), code); }
} // namespace

class TestNoteStates : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void batchTable_data();
    void batchTable();
    void commandRefusedWhenChangedElsewhere();
    void batchDeleteLogsInItsTransaction();
};

void TestNoteStates::stateTable_data()
{
    QTest::addColumn<int>("bits");
    for (int bits = 0; bits < 16; ++bits)
        QTest::addRow("p%d s%d k%d v%d", bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1) << bits;
}

// Every combination of the four states: captions, enabling, editing, and each enabled command run
// against the database writing exactly its state columns with user and time.
void TestNoteStates::stateTable()
{
    QFETCH(int, bits);
    const Flags s = flagsOf(bits);
    QCOMPARE(caption(Command::SignBack, s), s.signedBack ? QStringLiteral("反签") : QStringLiteral("签回"));
    QCOMPARE(caption(Command::Paid, s), s.paid ? QStringLiteral("反收") : QStringLiteral("收款"));
    QCOMPARE(caption(Command::Void, s), s.voided ? QStringLiteral("弃废") : QStringLiteral("作废"));
    QCOMPARE(enabled(Command::SignBack, s), !s.paid && !s.voided);
    QCOMPARE(enabled(Command::Paid, s), s.signedBack && !s.voided);
    QCOMPARE(enabled(Command::Void, s), !s.signedBack);
    QCOMPARE(editable(s), !s.signedBack && !s.voided);

    TestFixture f;
    for (Command c : {Command::SignBack, Command::Paid, Command::Void}) {
        // Each command gets its own row, named after the command's number, inside one fixture.
        const QString code = QStringLiteral("N%1").arg(int(c));
        QVERIFY(addNote(f, code, s));
        // These unrelated columns must survive the command; Total reads back as "12.0", so the
        // expected text is "keep12.0".
        QVERIFY(f.exec(QStringLiteral("Update xsfh Set bz = 'keep', Total = 12 Where code = ?"), {code}));
        // s plays the state this workstation read before. The client name with spaces must be
        // stored verbatim when signing.
        const Outcome o = runCommand(f.db(), code, c, s, QStringLiteral("张三"), kNow, QStringLiteral(" 李四 "));
        // A disabled command must fail rather than write.
        QCOMPARE(o.ok, enabled(c, s));
        Flags expected = s;
        if (o.ok) {
            switch (c) {
            case Command::SignBack:
                expected.signedBack = !s.signedBack;
                // Example: not printed and not signed: signing sets both. Undoing a sign-back on
                // an unprinted note leaves printed false.
                expected.printed = s.printed || !s.signedBack; // signing back prints; undoing keeps printed
                break;
            case Command::Paid:
                expected.paid = !s.paid;
                break;
            case Command::Void:
                expected.voided = !s.voided;
                // Example: voiding a printed note clears printed; un-voiding a printed, voided
                // note keeps printed true.
                expected.printed = s.voided && s.printed; // voiding clears printed; un-voiding does not set it
                break;
            }
        }
        QCOMPARE(stored(f, code), expected);
        QCOMPARE(f.scalar(QStringLiteral("Select bz || Total From xsfh Where code = ?"), {code}).toString(),
                 QStringLiteral("keep12.0"));
        if (o.ok && c == Command::SignBack) {
            const bool signing = !s.signedBack;
            QCOMPARE(f.scalar(QStringLiteral("Select SignClient From xsfh Where code = ?"), {code}),
                     signing ? QVariant(QStringLiteral(" 李四 ")) : QVariant(QMetaType(QMetaType::QString)));
            QCOMPARE(
                f.scalar(QStringLiteral("Select ifnull(shman, '') || '|' || ifnull(shrq, '') From xsfh Where code = ?"),
                         {code})
                    .toString(),
                signing ? QStringLiteral("张三|2026-12-14 11:30:00") : QStringLiteral("|"));
            // Printed notes keep their earlier dyman, so the print stamp is checked only when
            // signing sets printed.
            if (signing && !s.printed)
                QCOMPARE(f.scalar(QStringLiteral("Select dyman || dyrq From xsfh Where code = ?"), {code}).toString(),
                         QStringLiteral("张三2026-12-14 11:30:00"));
        }
    }
}

void TestNoteStates::batchTable_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("op");
    // 16 states times 8 operations gives 128 rows; op indexes both BatchOp and results.
    for (int bits = 0; bits < 16; ++bits)
        for (int op = 0; op < 8; ++op)
            QTest::addRow("state %d op %d", bits, op) << bits << op;
}

void TestNoteStates::batchTable()
{
    QFETCH(int, bits);
    QFETCH(int, op);
    const Flags s = flagsOf(bits);
    // The "已" operations set a fixed state. The "未" operations clear one flag and every flag that
    // depends on it, keeping the rest of s. Example: op 5 on bits 15 gives printed and signed, not
    // paid, not voided.
    const Flags results[] = {
        {true, false, false, false},              // 已打印
        {false, false, false, false},             // 未打印
        {true, true, false, false},               // 已签回
        {s.printed, false, false, false},         // 未签回
        {true, true, true, false},                // 已收款
        {s.printed, s.signedBack, false, false},  // 未收款
        {false, false, false, true},              // 已作废
        {s.printed, s.signedBack, s.paid, false}, // 未作废
    };
    TestFixture f;
    QVERIFY(addNote(f, QStringLiteral("B1"), s));
    const Outcome o = runBatch(f.db(), QStringLiteral("B1"), BatchOp(op), QStringLiteral("张三"), kNow);
    QVERIFY2(o.ok, qPrintable(o.error));
    QCOMPARE(stored(f, QStringLiteral("B1")), results[op]);
    // The count of changed notes leaves out notes already in the wanted state (signing back always renews).
    QCOMPARE(o.changed, BatchOp(op) == BatchOp::SignedBack || !(results[op] == s));
    if (BatchOp(op) == BatchOp::SignedBack)
        QCOMPARE(f.scalar(QStringLiteral("Select shman From xsfh")).toString(), QStringLiteral("张三"));
    // After any batch operation, each flag is zero exactly when its man column is NULL, and
    // SignClient is NULL on notes not signed back.
    QCOMPARE(
        f
            .scalar(QStringLiteral(
                "Select Count(*) From xsfh Where (dy = 0) <> (dyman Is Null) Or (sk = 0) <> (skman Is Null) "
                "Or (zf = 0) <> (zfman Is Null) Or (sh = 0) <> (shman Is Null) Or (sh = 0 And SignClient Is Not Null)"))
            .toInt(),
        0);
}

void TestNoteStates::commandRefusedWhenChangedElsewhere()
{
    TestFixture f;
    QVERIFY(addNote(f, QStringLiteral("N1"), {}));
    // Another workstation signs the note back after this one read it.
    QVERIFY(f.exec(QStringLiteral("Update xsfh Set sh = -1, dy = -1, shman = 'x', dyman = 'x'")));
    // Empty flags stand for the stale read; Void would be enabled for them but the stored row is
    // signed back, so the command must refuse and leave the row as written elsewhere.
    const Outcome o = runCommand(f.db(), QStringLiteral("N1"), Command::Void, {}, QStringLiteral("张三"), kNow);
    QVERIFY(!o.ok);
    QVERIFY(!o.error.isEmpty());
    QCOMPARE(stored(f, QStringLiteral("N1")), (Flags{true, true, false, false}));
}

void TestNoteStates::batchDeleteLogsInItsTransaction()
{
    TestFixture f;
    // A note that is signed back and paid, with two content lines.
    QVERIFY(addNote(f, QStringLiteral("D1"), {false, true, true, false}));
    QVERIFY(f.exec(QStringLiteral("Insert Into xsfh_content (mainform, itemname) Values ('D1', 'a'), ('D1', 'b')")));
    // The log callback fails, so the delete must be undone with it and both content lines must
    // remain.
    const Outcome failed =
        runBatch(f.db(), QStringLiteral("D1"), BatchOp::Delete, QStringLiteral("张三"), kNow, [](QString *e) {
            *e = QStringLiteral("log full");
            return false;
        });
    QVERIFY(!failed.ok);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content")).toInt(), 2);
    // With a succeeding log, both the header and its lines go.
    const Outcome o = runBatch(f.db(), QStringLiteral("D1"), BatchOp::Delete, QStringLiteral("张三"), kNow,
                               [](QString *) { return true; });
    QVERIFY(o.ok && o.changed);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh")).toInt()
                 + f.scalar(QStringLiteral("Select Count(*) From xsfh_content")).toInt(),
             0);
    // A note gone meanwhile changes nothing and is not counted.
    const Outcome gone = runBatch(f.db(), QStringLiteral("D1"), BatchOp::Paid, QStringLiteral("张三"), kNow);
    QVERIFY(gone.ok && !gone.changed);
}

QTEST_MAIN(TestNoteStates)
#include "tst_notestates.moc"
