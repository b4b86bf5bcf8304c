/*
 * Exercises NoteSave's write, check, credit and remove against a fresh TestFixture database, where
 * notes live in xsfh with their lines in xsfh_content, and saves also touch Client, ItemCode,
 * tQuotation and SysLog. Each test builds a Note from the newNote and line helpers, changes only
 * the fields its case needs, calls NoteSave, then reads tables back with scalar queries. A Counts
 * snapshot taken before and compared after shows that refused or failed calls leave every table
 * unchanged. NoteSave::setFailingStep is static state that forces a named step to fail, so each
 * test that sets it clears it before asserting.
 */
#include "delivery/NoteSave.h"
#include "shell/LoginContext.h"
#include "tests/common/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
// Builds one line map keyed by the column names the note lines use; money is count times price, so
// the defaults give 2 × 5.0 = 10, matching newNote's header Total. A null QString for count turns
// to 0 in money, and the default empty cbj is what the null-cost test relies on.
QVariantMap line(const QString &code, const QString &name, const QVariant &count = 2, const QVariant &price = 5.0,
                 const QVariant &cbj = QString())
{
    return {{QStringLiteral("itemcode"), code},
            {QStringLiteral("itemname"), name},
            {QStringLiteral("spec"), QStringLiteral("S")},
            {QStringLiteral("color"), QStringLiteral("红")},
            {QStringLiteral("unit"), QStringLiteral("个")},
            {QStringLiteral("countt"), count},
            {QStringLiteral("price"), price},
            {QStringLiteral("zk"), 100},
            {QStringLiteral("money"), count.toDouble() * price.toDouble()},
            {QStringLiteral("cbj"), cbj}};
}

// Returns a new note that asks for a drawn number: autoCode is set and the header code holds
// kAutoNumberText. It has one valid line so it passes every check, and tests then break or change
// one field at a time.
NoteSave::Note newNote(const QString &client = QStringLiteral("C01"), const QString &name = QStringLiteral("甲公司"))
{
    NoteSave::Note n;
    n.autoCode = true;
    n.header = {{QStringLiteral("code"), NoteSave::kAutoNumberText},
                {QStringLiteral("clientcode"), client},
                {QStringLiteral("clientname"), name},
                {QStringLiteral("orderdate"), QDate(2026, 12, 14)},
                {QStringLiteral("makedate"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))},
                {QStringLiteral("Total"), 10.0},
                {QStringLiteral("username"), QStringLiteral("系统管理员")}};
    n.lines = {line(QStringLiteral("P01"), QStringLiteral("螺丝"))};
    return n;
}

// Fixed clock passed to every write, so drawn note numbers carry kNow's day and come out the same
// on every run.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0));

// The table name is joined straight into the SQL, so only the constant names used in this file are
// passed.
qint64 count(TestFixture &f, const QString &table)
{
    return f.scalar(QStringLiteral("Select Count(*) From ") + table).toLongLong();
}

// Row totals of the five tables a save or delete can change; the defaulted == compares all five at
// once.
struct Counts
{
    qint64 notes, lines, clients, products, log;
    bool operator==(const Counts &) const = default;
};
Counts counts(TestFixture &f)
{
    return {count(f, QStringLiteral("xsfh")), count(f, QStringLiteral("xsfh_content")),
            count(f, QStringLiteral("Client")), count(f, QStringLiteral("ItemCode")),
            count(f, QStringLiteral("SysLog"))};
}
} // namespace

// QTEST_MAIN runs each private slot as a test; a slot ending in _data only fills rows, and its
// partner then runs once per row with QFETCH reading that row.
class TestNoteSave : public QObject
{
    Q_OBJECT

private slots:
    void newNoteDrawsNumberEverywhere();
    void checksStopInOrder_data();
    void checksStopInOrder();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void editKeepsOwnNumberAndReplacesLines();
    void editRefusedAfterOtherWorkstationSigned();
    void creditQuestion_data();
    void creditQuestion();
    void keepingWithApostrophes();
    void newProductGetsZeroPricesAndEmptyCostIsNull();
    void linesKeepProductsInOrder_data();
    void linesKeepProductsInOrder();
    void deleteInOneTransaction();
};

void TestNoteSave::newNoteDrawsNumberEverywhere()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    NoteSave::Note n = newNote();
    n.lines << line(QStringLiteral("P02"), QStringLiteral("螺母"));
    // Empty Options; the title string is repeated in the SysLog entry together with the drawn
    // number.
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), n, {}, QStringLiteral("送货开单"), kNow);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.code, QStringLiteral("XSD-2026-12-14-001"));
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content Where mainform = ?"), {r.code}).toInt(), 2);
    QCOMPARE(f.scalar(QStringLiteral("Select A_Act From SysLog Order By A_ID Desc Limit 1")).toString(),
             QStringLiteral("新增"));
    QCOMPARE(f.scalar(QStringLiteral("Select A_ActLog From SysLog Order By A_ID Desc Limit 1")).toString(),
             QStringLiteral("送货开单 单据编号：XSD-2026-12-14-001"));
    // A freshly saved note has dy at 0.
    QCOMPARE(f.scalar(QStringLiteral("Select dy From xsfh")).toInt(), 0);
    // The next note takes the next number.
    const NoteSave::Result r2 =
        NoteSave::write(f.db(), LoginContext::instance(), newNote(), {}, QStringLiteral("送货开单"), kNow);
    QCOMPARE(r2.code, QStringLiteral("XSD-2026-12-14-002"));
    // A number already taken by a note made on another day is passed over.
    QVERIFY(f.exec(
        QStringLiteral("Insert Into xsfh (code, makedate) Values ('XSD-2026-12-14-003', '2026-12-13 10:00:00')")));
    // Code 003 is already taken by a row whose makedate is the day before kNow, yet the draw gives
    // 004, so a taken code is skipped whatever day it was made on.
    const NoteSave::Result r3 =
        NoteSave::write(f.db(), LoginContext::instance(), newNote(), {}, QStringLiteral("送货开单"), kNow);
    QCOMPARE(r3.code, QStringLiteral("XSD-2026-12-14-004"));
}

// which picks the change made to newNote in the switch below; kind and message are what check must
// report for that change.
void TestNoteSave::checksStopInOrder_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // With no lines at all, check reports NoLines but with the same message as an empty item name.
    QTest::newRow("no lines") << 0 << int(NoteSave::Stop::NoLines) << QStringLiteral("产品名称不能为空");
    QTest::newRow("no number") << 1 << int(NoteSave::Stop::NoCode) << QStringLiteral("单号不能为空！");
    QTest::newRow("no customer") << 2 << int(NoteSave::Stop::NoClientName) << QStringLiteral("请指定客户名称");
    // Appends a line whose code, name and count are all empty after the valid one; check is given
    // the last line's index, so it stops at the item name first.
    QTest::newRow("empty last line") << 3 << int(NoteSave::Stop::NoItemName) << QStringLiteral("产品名称不能为空");
    QTest::newRow("no quantity") << 4 << int(NoteSave::Stop::NoQuantity) << QStringLiteral("数量不能为空");
    // Typed x1 clashes with the stored X1, so the duplicate test ignores letter case.
    QTest::newRow("duplicate") << 5 << int(NoteSave::Stop::DuplicateCode) << QStringLiteral("单号重复，请重新输入！");
}

void TestNoteSave::checksStopInOrder()
{
    QFETCH(int, which);
    QFETCH(int, kind);
    QFETCH(QString, message);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // Seeds note X1 for the duplicate row; the other rows never reach the duplicate test.
    QVERIFY(f.exec(QStringLiteral("Insert Into xsfh (code, clientname) Values ('X1', 'a')")));
    NoteSave::Note n = newNote();
    switch (which) {
    case 0:
        n.lines.clear();
        break;
    case 1:
        // Two spaces count as an empty code; autoCode is cleared so the typed code is checked
        // rather than a drawn one.
        n.header[QStringLiteral("code")] = QStringLiteral("  ");
        n.autoCode = false;
        break;
    case 2:
        n.header[QStringLiteral("clientname")] = QStringLiteral(" ");
        break;
    case 3:
        n.lines << line(QString(), QString(), QString());
        break;
    case 4:
        n.lines << line(QStringLiteral("P9"), QStringLiteral("钉"), QString());
        break;
    case 5:
        n.header[QStringLiteral("code")] = QStringLiteral("x1");
        n.autoCode = false;
        break;
    }
    const Counts before = counts(f);
    // The third argument is the index of the last line, the one each line-level row makes bad.
    const NoteSave::Stop s = NoteSave::check(f.db(), n, int(n.lines.size()) - 1);
    QCOMPARE(int(s.kind), kind);
    QCOMPARE(s.message, message);
    // check only reads: no table changes, even when it stops.
    QVERIFY(counts(f) == before);
    // An edited note keeps its own number.
    if (which == 5) {
        // As an edit that started from X1, the same x1 is no longer a duplicate, and a Stop with
        // nothing to report tests false.
        n.isNew = false;
        n.editStartCode = QStringLiteral("X1");
        QVERIFY(!NoteSave::check(f.db(), n));
    }
}

// Each row names the step of write that setFailingStep makes fail.
void TestNoteSave::failureWritesNothing_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("header") << QStringLiteral("header");
    QTest::newRow("lines") << QStringLiteral("lines");
    QTest::newRow("customer") << QStringLiteral("client");
    QTest::newRow("products") << QStringLiteral("products");
    QTest::newRow("log") << QStringLiteral("log");
}

void TestNoteSave::failureWritesNothing()
{
    QFETCH(QString, step);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // Seeds P01 so the save has a product row to overwrite; its name staying unchanged later shows
    // the overwrite was rolled back.
    QVERIFY(f.exec(QStringLiteral("Insert Into ItemCode (code, name, cbj) Values ('P01', '旧名', 1)")));
    const Counts before = counts(f);
    NoteSave::setFailingStep(step);
    NoteSave::Options o{true, true, true};
    // Empty client code and a line with an empty product code, with all three options on, so the
    // save has client and product rows to write as well as the note.
    NoteSave::Note n = newNote(QString());
    n.lines << line(QString(), QStringLiteral("新品"));
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), n, o, QStringLiteral("送货开单"), kNow);
    // Cleared before any assertion, so a failing QVERIFY cannot leave the step set for the retry
    // or for later tests.
    NoteSave::setFailingStep({});
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("单据未能保存")));
    // Same totals in all five tables whichever step failed: the whole save is undone, not just the
    // steps after the failure.
    QVERIFY(counts(f) == before);
    QCOMPARE(f.scalar(QStringLiteral("Select name From ItemCode Where code = 'P01'")).toString(),
             QStringLiteral("旧名"));
    // Nothing was used up: the next save takes the first number.
    const NoteSave::Result ok =
        NoteSave::write(f.db(), LoginContext::instance(), n, o, QStringLiteral("送货开单"), kNow);
    QVERIFY2(ok.ok, qPrintable(ok.error));
    // The retry still gets 001, so the failed save used up no number.
    QCOMPARE(ok.code, QStringLiteral("XSD-2026-12-14-001"));
}

void TestNoteSave::editKeepsOwnNumberAndReplacesLines()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), newNote(), {}, QStringLiteral("送货开单"), kNow);
    QVERIFY(r.ok);
    // Marks the saved note so the edit can show dy and dyman are carried over.
    QVERIFY(f.exec(QStringLiteral("Update xsfh Set dy = -1, dyman = 'u' Where code = ?"), {r.code}));
    NoteSave::Note n = newNote();
    n.isNew = false;
    n.autoCode = false;
    n.editStartCode = r.code;
    // The edit also renames the note from its drawn number to NEW-1.
    n.header[QStringLiteral("code")] = QStringLiteral("NEW-1");
    n.lines = {line(QStringLiteral("A"), QStringLiteral("a")), line(QStringLiteral("B"), QStringLiteral("b")),
               line(QStringLiteral("C"), QStringLiteral("c"))};
    const NoteSave::Result e =
        NoteSave::write(f.db(), LoginContext::instance(), n, {}, QStringLiteral("送货开单"), kNow);
    QVERIFY2(e.ok, qPrintable(e.error));
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content Where mainform = 'NEW-1'")).toInt(), 3);
    // Three lines in total means the old note's single line was deleted, not kept beside the new
    // ones.
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content")).toInt(), 3);
    QCOMPARE(f.scalar(QStringLiteral("Select dyman From xsfh Where code = 'NEW-1'")).toString(), QStringLiteral("u"));
    QCOMPARE(f.scalar(QStringLiteral("Select A_Act From SysLog Order By A_ID Desc Limit 1")).toString(),
             QStringLiteral("修改"));
}

void TestNoteSave::editRefusedAfterOtherWorkstationSigned()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), newNote(), {}, QStringLiteral("送货开单"), kNow);
    // sh set on the stored row; an edit started before that must be refused, leaving the old
    // client name.
    QVERIFY(f.exec(QStringLiteral("Update xsfh Set sh = -1 Where code = ?"), {r.code}));
    NoteSave::Note n = newNote(QStringLiteral("C01"), QStringLiteral("改名"));
    n.isNew = false;
    n.autoCode = false;
    n.editStartCode = r.code;
    n.header[QStringLiteral("code")] = r.code;
    const NoteSave::Result e =
        NoteSave::write(f.db(), LoginContext::instance(), n, {}, QStringLiteral("送货开单"), kNow);
    QVERIFY(!e.ok);
    QCOMPARE(f.scalar(QStringLiteral("Select clientname From xsfh")).toString(), QStringLiteral("甲公司"));
}

// Worked case: client K1 has credit 1000; unpaid notes N1 500 + N2 300 = 800, because N3 (sk set),
// N4 (zf set), OWN (excluded code) and N5 (client K2) do not count.
void TestNoteSave::creditQuestion_data()
{
    QTest::addColumn<double>("note");
    QTest::addColumn<bool>("within");
    QTest::newRow("over") << 300.0 << false;
    // 800 + 200 = 1000 equals the limit and is still within; 800 + 300 = 1100 is over by 100, the
    // figures in the question text.
    QTest::newRow("within") << 200.0 << true;
}

void TestNoteSave::creditQuestion()
{
    QFETCH(double, note);
    QFETCH(bool, within);
    TestFixture f;
    QVERIFY(f.exec(QStringLiteral("Insert Into Client (code, name, Credit, Flags) Values ('K1', 'k', 1000, -1)")));
    QVERIFY(f.exec(QStringLiteral("Insert Into xsfh (code, clientcode, Total, sk, zf) Values "
                                  "('N1', 'K1', 500, 0, 0), ('N2', 'K1', 300, 0, 0), ('N3', 'K1', 900, -1, 0), "
                                  "('N4', 'K1', 900, 0, -1), ('OWN', 'K1', 700, 0, 0), ('N5', 'K2', 50, 0, 0)")));
    // The list holds the codes of the note being saved, so its own stored total is not counted
    // twice.
    const auto c = NoteSave::credit(f.db(), QStringLiteral("K1"), {QStringLiteral("OWN-NEW"), QStringLiteral("OWN")},
                                    *Money::fromDouble(note));
    QVERIFY(c);
    QCOMPARE(c->within(), within);
    if (!within)
        QCOMPARE(
            c->question(),
            QStringLiteral("该客户未收款金额已超出设定的信用额度，是否继续开单保存？\r\n\r\n欠款金额：￥800.00\r\n\r\n"
                           "本次单据金额：￥300.00\r\n\r\n累计欠款金额：￥1,100.00\r\n\r\n信用额度：￥1,000.00\r\n\r\n"
                           "超出额度：￥100.00"));
}

void TestNoteSave::keepingWithApostrophes()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    // Apostrophes are doubled inside the SQL literals; NoteSave gets the raw strings and must
    // store them intact.
    QVERIFY(f.exec(QStringLiteral("Insert Into Client (code, name) Values ('O''K', 'old')")));
    QVERIFY(f.exec(QStringLiteral("Insert Into ItemCode (code, name) Values ('P''1', 'old')")));
    QVERIFY(f.exec(QStringLiteral(
        "Insert Into tQuotation (fCCode, fCName, fPCode, fPName) Values ('O''K', 'old', 'P''1', 'old')")));
    NoteSave::Note n = newNote(QStringLiteral("O'K"), QStringLiteral("O'Brien's 公司"));
    // One line: count 1, price 3.0, cost 2.5, product code and name both containing apostrophes.
    n.lines = {line(QStringLiteral("P'1"), QStringLiteral("8' pipe"), 1, 3.0, 2.5)};
    const NoteSave::Options o{true, true, true};
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), n, o, QStringLiteral("送货开单"), kNow);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.scalar(QStringLiteral("Select name From Client Where code = ?"), {QStringLiteral("O'K")}).toString(),
             QStringLiteral("O'Brien's 公司"));
    QCOMPARE(f.scalar(QStringLiteral("Select fCName || '|' || fPName From tQuotation")).toString(),
             QStringLiteral("O'Brien's 公司|8' pipe"));
    QCOMPARE(f.scalar(QStringLiteral("Select cbj From ItemCode Where code = ?"), {QStringLiteral("P'1")}).toDouble(),
             2.5);
    // A new customer without a code gets a drawn one, and the note carries it.
    NoteSave::Note m = newNote(QString(), QStringLiteral("D'Arcy"));
    const NoteSave::Result r2 =
        NoteSave::write(f.db(), LoginContext::instance(), m, o, QStringLiteral("送货开单"), kNow);
    QVERIFY2(r2.ok, qPrintable(r2.error));
    QVERIFY(!r2.clientCode.isEmpty());
    QCOMPARE(f.scalar(QStringLiteral("Select clientcode From xsfh Where code = ?"), {r2.code}).toString(),
             r2.clientCode);
    QCOMPARE(f.scalar(QStringLiteral("Select name From Client Where code = ?"), {r2.clientCode}).toString(),
             QStringLiteral("D'Arcy"));
}

void TestNoteSave::newProductGetsZeroPricesAndEmptyCostIsNull()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    NoteSave::Note n = newNote();
    n.lines = {line(QStringLiteral("NEWP"), QStringLiteral("新货"), 3, 9.0, QString())};
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), n, {false, false, true}, QStringLiteral("送货开单"), kNow);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The new product gets 0 for both tysj and cbj, not the line's price 9.0.
    QCOMPARE(f.scalar(QStringLiteral("Select tysj || '/' || cbj From ItemCode Where code = 'NEWP'")).toString(),
             QStringLiteral("0.0/0.0"));
    // An empty cost text is stored as SQL NULL in the line, not as 0 or an empty string.
    QCOMPARE(f.scalar(QStringLiteral("Select typeof(cbj) From xsfh_content")).toString(), QStringLiteral("null"));
    // The int count 3 is stored as a real value.
    QCOMPARE(f.scalar(QStringLiteral("Select typeof(countt) From xsfh_content")).toString(), QStringLiteral("real"));
}

// Lines of one product are kept one after the other: the first of a new product adds it, the later ones
// update it, and the last line's texts and cost price are what the product and its quotations keep.
void TestNoteSave::linesKeepProductsInOrder_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("keepNew");
    QTest::addColumn<QString>("expected"); // name|spec|cbj|tysj of the product, "-" when not there
    // Known product: tysj keeps its stored 9, while name and cbj come from the last PX line.
    QTest::newRow("known product, last line wins") << true << false << QStringLiteral("后名|S|4.0|9.0");
    // New product kept: added with tysj 0, then cbj 4 from the last line.
    QTest::newRow("new product kept, then updated") << false << true << QStringLiteral("后名|S|4.0|0.0");
    QTest::newRow("new product not kept") << false << false << QStringLiteral("-");
}

void TestNoteSave::linesKeepProductsInOrder()
{
    QFETCH(bool, known);
    QFETCH(bool, keepNew);
    QFETCH(QString, expected);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    if (known) {
        QVERIFY(f.exec(QStringLiteral("Insert Into ItemCode (code, name, tysj, cbj) Values ('PX', '旧名', 9, 1)")));
        QVERIFY(f.exec(QStringLiteral("Insert Into tQuotation (fCCode, fPCode, fPName) Values ('C01', 'PX', '旧名')")));
    }
    NoteSave::Note n = newNote();
    // The third line's lower-case px updates the same PX product, with another product's line
    // between them.
    n.lines = {line(QStringLiteral("PX"), QStringLiteral("前名"), 1, 3.0, 2.0),
               line(QStringLiteral("P01"), QStringLiteral("螺丝"), 1, 3.0, 5.0),
               line(QStringLiteral("px"), QStringLiteral("后名"), 1, 3.0, 4.0)};
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), n, {false, false, keepNew}, QStringLiteral("送货开单"), kNow);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From xsfh_content Where mainform = ?"), {r.code}).toInt(), 3);
    const QVariant got =
        f.scalar(QStringLiteral("Select name || '|' || spec || '|' || cbj || '|' || tysj From ItemCode "
                                "Where code = 'PX'"));
    // A NULL scalar means no PX row exists, shown as "-".
    QCOMPARE(got.isNull() ? QStringLiteral("-") : got.toString(), expected);
    QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From ItemCode Where code = 'PX'")).toInt(),
             expected == "-" ? 0 : 1);
    // The quotation was only seeded for the known product, and its name follows the last line.
    if (known)
        QCOMPARE(f.scalar(QStringLiteral("Select fPName From tQuotation Where fPCode = 'PX'")).toString(),
                 QStringLiteral("后名"));
}

void TestNoteSave::deleteInOneTransaction()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const NoteSave::Result r =
        NoteSave::write(f.db(), LoginContext::instance(), newNote(), {}, QStringLiteral("送货开单"), kNow);
    QVERIFY(r.ok);
    const qint64 clients = count(f, QStringLiteral("Client"));
    // The header step fails during remove, so it must leave the note and its line in place.
    NoteSave::setFailingStep(QStringLiteral("header"));
    QString error;
    QVERIFY(!NoteSave::remove(f.db(), LoginContext::instance(), r.code, QStringLiteral("送货开单"), &error));
    NoteSave::setFailingStep({});
    // The line is still there, so deleting the lines was rolled back together with the failed
    // header delete.
    QCOMPARE(count(f, QStringLiteral("xsfh_content")), 1);
    QVERIFY(NoteSave::remove(f.db(), LoginContext::instance(), r.code, QStringLiteral("送货开单"), &error));
    QCOMPARE(count(f, QStringLiteral("xsfh")) + count(f, QStringLiteral("xsfh_content")), 0);
    // Removing a note leaves Client rows as they were.
    QCOMPARE(count(f, QStringLiteral("Client")), clients);
    QCOMPARE(f.scalar(QStringLiteral("Select A_Act From SysLog Order By A_ID Desc Limit 1")).toString(),
             QStringLiteral("删除"));
    // A second remove of the same code fails because the note no longer exists.
    QVERIFY(!NoteSave::remove(f.db(), LoginContext::instance(), r.code, QStringLiteral("送货开单"), &error));
}

QTEST_MAIN(TestNoteSave)
#include "tst_notesave.moc"
