/*
 * Tests batch statements against a fresh TestFixture database filled by addNotes. The query tests
 * check which lines each mix of state boxes and customer list selects, and in what order. Other
 * tests cover the customer box fed by an installed picker, refusal of a blank list, previews
 * through the main window's report engine with the delivered layout, hidden prices, and how
 * openFrom takes its layouts and defaults from the settings rows. Each test makes its own fixture.
 * The preview tests create TDM1 and TFMain before logging in.
 */
#include "delivery/BatchStatementQuery.h"
#include "delivery/CodeList.h"
#include "delivery/FrmBatchPrintAccount.h"
#include "platform/db/Database.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/MoneyWords.h"
#include "shell/PeriodMenu.h"
#include "shell/ReportServices.h"
#include "shell/SettingsRows.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Batch statements: which lines are read and in what order, the customer list, and the statements
// previewed with the delivered statement layout.
class TestBatchStatements : public QObject
{
    Q_OBJECT
private slots:
    // query and customerList are data-driven; QTest runs them once for each row their _data slot
    // adds.
    void query_data();
    void query();
    void customerList_data();
    void customerList();
    void blankCustomerList();
    void preview();
    void hiddenPrices();
    void openFrom();
};

namespace {
// Notes of three customers, entered interleaved: N1 C2, N2 C1, N3 C2 (with a time), N4 C1 printed on the
// last day with a time, N5 C3 void and signed back, N6 C1 after the period, N7 C1 paid.
bool addNotes(TestFixture &f)
{
    // The money of a line here is countt × price (N1: 2 × 12.5 = 25, plus 3 for its second line).
    // C1's March lines therefore sum to 50 + 6 + 10 = 66 and C2's to 25 + 3 + 5 = 33, the totals
    // the previews look for. N1 has two lines, so it is read twice.
    return f.exec("Insert Into Client (code, name) Values ('C1', '甲商店'), ('C2', '乙公司'), ('C3', '丙厂')")
           && f.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, dy, sh, sk, zf) Values "
                     "('N1', 'C2', '乙公司', '2026-03-01 00:00:00', 0, 0, 0, 0),"
                     "('N2', 'C1', '甲商店', '2026-03-02 00:00:00', 0, 0, 0, 0),"
                     "('N3', 'C2', '乙公司', '2026-03-03 10:30:00', 0, 0, 0, 0),"
                     "('N4', 'C1', '甲商店', '2026-03-31 18:00:00', -1, 0, 0, 0),"
                     "('N5', 'C3', '丙厂', '2026-03-10 00:00:00', 0, -1, 0, -1),"
                     "('N6', 'C1', '甲商店', '2026-04-01 00:00:00', 0, 0, 0, 0),"
                     "('N7', 'C1', '甲商店', '2026-03-15 00:00:00', 0, 0, -1, 0)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money) Values "
                     "('N1', 'P1', '螺丝', 2, 12.5, 100, 25), ('N1', 'P2', '螺母', 1, 3, 100, 3),"
                     "('N2', 'P1', '螺丝', 4, 12.5, 100, 50), ('N3', 'P3', '垫片', 10, 0.5, 100, 5),"
                     "('N4', 'P2', '螺母', 2, 3, 100, 6), ('N5', 'P1', '螺丝', 1, 12.5, 100, 12.5),"
                     "('N6', 'P1', '螺丝', 1, 12.5, 100, 12.5), ('N7', 'P3', '垫片', 20, 0.5, 100, 10)");
}

// "customer:note" of every line read, in order.
QStringList linesRead(const BatchStatementQuery::Conditions &c)
{
    QString error;
    // A failed query yields a single "error: …" entry, so QCOMPARE shows the driver's message
    // rather than a bare mismatch.
    auto rows = BatchStatementQuery::rows(Database::con1(), BatchStatementQuery::build(c), &error);
    if (!rows)
        return {QStringLiteral("error: ") + error};
    // Columns are found by name, so the order of the selected columns does not matter.
    const int customer = rows->fieldIndex(QStringLiteral("clientcode"));
    const int note = rows->fieldIndex(QStringLiteral("mainform"));
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << rows->value(r, customer).toString() + QLatin1Char(':') + rows->value(r, note).toString();
    return out;
}

// Only the period is given; the other members of BatchStatementSetup keep their defaults.
BatchStatementSetup march() { return {QDate(2026, 3, 1), QDate(2026, 3, 31)}; }

// Callers join a page's texts with '|' so that one contains() check looks across all of them.
QStringList pageTexts(const PreparedReport &report, int page) { return report.pages.at(size_t(page)).texts(); }
} // namespace

void TestBatchStatements::query_data()
{
    QTest::addColumn<int>("state");             // 0 none, 1 printed, 2 signed back, 4 paid (sums: several ticked)
    QTest::addColumn<QStringList>("customers"); // empty: all customers
    QTest::addColumn<QStringList>("expected");
    // Lines come grouped by customer code and then by note. N5 is left out because it is void and
    // N6 because it falls in April, so C3 has no line at all.
    const QStringList all{"C1:N2", "C1:N4", "C1:N7", "C2:N1", "C2:N1", "C2:N3"};
    QTest::newRow("all customers, each together, void and later notes left out") << 0 << QStringList() << all;
    QTest::newRow("printed, on the last day with a time") << 1 << QStringList() << QStringList{"C1:N4"};
    QTest::newRow("signed back takes the void signed note") << 2 << QStringList() << QStringList{"C3:N5"};
    QTest::newRow("paid") << 4 << QStringList() << QStringList{"C1:N7"};
    // 5 is 1 + 4: printed and paid are both ticked, yet only the printed N4 comes back.
    QTest::newRow("printed wins over paid") << 5 << QStringList() << QStringList{"C1:N4"};
    QTest::newRow("listed customers") << 0 << QStringList{"C2", "C3"} << QStringList{"C2:N1", "C2:N1", "C2:N3"};
    // A lower-case code still finds C1's notes.
    QTest::newRow("codes compare as the database does")
        << 0 << QStringList{"c1"} << QStringList{"C1:N2", "C1:N4", "C1:N7"};
    // A code that carries quotes and an Or clause finds nothing, which shows it reaches the
    // database as a bound value.
    QTest::newRow("a code is a value, never SQL") << 0 << QStringList{"C1') Or ('1'='1"} << QStringList();
}

void TestBatchStatements::query()
{
    QFETCH(int, state);
    QFETCH(QStringList, customers);
    QFETCH(QStringList, expected);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    // The bits of `state` set the three state flags, and a non-empty list turns on selection by
    // customer.
    BatchStatementQuery::Conditions c{QDate(2026, 3, 1), QDate(2026, 3, 31),   bool(state & 1), bool(state & 2),
                                      bool(state & 4),   !customers.isEmpty(), customers};
    QCOMPARE(linesRead(c), expected);
    // The built SQL text must not hold any code itself, so codes reach the database only as bound
    // values.
    QVERIFY(!BatchStatementQuery::build(c).sql.contains(QLatin1String("C1")));
}

void TestBatchStatements::customerList_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("then");
    QTest::addColumn<QString>("shown");
    // The box shows the codes as the clerk knows them, without the quotes of an SQL list.
    QTest::newRow("new codes appended in order") << QStringList{"C1"} << QStringList{"C2", "C3"} << "C1,C2,C3";
    // Codes already listed, and repeats within one hand-over, are dropped regardless of case.
    QTest::newRow("a listed code is not added again, whatever its case")
        << QStringList{"C1", "C2"} << QStringList{"c1", "C2", "C3", "C3"} << "C1,C2,C3";
    // " C1 " is shown as "C1": codes are trimmed, and codes that are blank after trimming are
    // dropped.
    QTest::newRow("blanks are no codes") << QStringList{" C1 "} << QStringList{"", "  "} << "C1";
    QTest::newRow("delivered codes") << QStringList{"KH00001"} << QStringList{"KH00002"} << "KH00001,KH00002";
}

void TestBatchStatements::customerList()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, then);
    QFETCH(QString, shown);
    TestFixture fx;
    // The window reads its layouts from the fixture's copy of Report.db.
    TFrmBatchPrintAccount w(march(), nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    // The picker is installed from elsewhere; it hands its ticked codes to the window it was opened for.
    QStringList handedOver[2] = {first, then};
    int call = 0;
    // Each call hands over the next list and counts itself. A failing QCOMPARE in here returns
    // only from the lambda, but QTest still records the failure.
    StatementCustomerTarget::setPicker([&](QWidget *owner, StatementCustomerTarget &target) {
        QCOMPARE(owner, &w);
        target.addCustomerCodes(handedOver[call++]);
    });
    // While all customers are chosen, the click never reaches the picker, so `call` stays 0.
    w.findChild<QPushButton *>("pickCustomersButton")->click(); // only in "按指定客户"
    QCOMPARE(call, 0);
    w.someCustomers->setChecked(true);
    // The two clicks hand over `first` and then `then`, building up the shown list.
    w.findChild<QPushButton *>("pickCustomersButton")->click();
    w.findChild<QPushButton *>("pickCustomersButton")->click();
    QCOMPARE(w.findChild<QLineEdit *>("customerCodes")->text(), shown);
    // The accessor must agree with the box's text as CodeList parses it.
    QCOMPARE(w.customerCodes(), CodeList::parse(shown));
    QVERIFY(w.findChild<QLineEdit *>("customerCodes")->isReadOnly());
    // RzBitBtn3Click empties the list.
    w.RzBitBtn3Click();
    QCOMPARE(w.findChild<QLineEdit *>("customerCodes")->text(), QString());
    // Without a picker the button says so.
    StatementCustomerTarget::setPicker({});
    w.findChild<QPushButton *>("pickCustomersButton")->click();
    QCOMPARE(fx.messages().texts(), QStringList{QStringLiteral("客户选择窗口不可用，无法选择客户。")});
}

void TestBatchStatements::blankCustomerList()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrintAccount w(march(), nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    // The customer group stays disabled until listed customers are chosen.
    QVERIFY(!w.customerGroup->isEnabled());
    w.someCustomers->setChecked(true);
    QVERIFY(w.customerGroup->isEnabled());
    // A code of only spaces is dropped, so the list stays empty and the run must be refused with
    // exactly one information box.
    w.addCustomerCodes({QStringLiteral("  ")});
    QVERIFY(!w.RzBitBtn2Click(false));
    QCOMPARE(fx.messages().boxes().size(), 1);
    QCOMPARE(fx.messages().boxes().front().text, QStringLiteral("请指定客户编号。"));
    QCOMPARE(fx.messages().boxes().front().caption, QStringLiteral("提示"));
    QVERIFY(fx.messages().boxes().front().icon == MessageService::Icon::Information);
}

void TestBatchStatements::preview()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    ReportServices::install();
    QVERIFY(fx.loginAdmin());
    // The reports window's own statement rows, which the batch must give back when it is done.
    auto own = std::make_shared<ReportMemoryRows>(QStringList{QStringLiteral("clientcode")});
    ReportDataRegistry::global().registerSource(BatchStatementQuery::kDataSet, own);

    TFrmBatchPrintAccount w(march(), nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    // The delivered statement layout is selected by default.
    QCOMPARE(w.layoutBox->currentText(), QStringLiteral("A4 对账单"));
    // On failure, every message box text shown so far is printed.
    QVERIFY2(w.RzBitBtn2Click(false), qPrintable(fx.messages().texts().join('|')));
    const PreparedReport &report = main.RMReport1->prepared();
    // One statement per customer, each customer's lines on its own pages, together.
    QCOMPARE(report.pageCount(), 2);
    const QString first = pageTexts(report, 0).join('|');
    const QString second = pageTexts(report, 1).join('|');
    // C1's page holds its three notes, 50 + 6 + 10 = 66.00 in figures and in words, and the end
    // date of the period.
    for (const QString &s : {QStringLiteral("甲商店"), QStringLiteral("N2"), QStringLiteral("N4"), QStringLiteral("N7"),
                             QStringLiteral("66.00"), MoneyWords::toChinese(66), QStringLiteral("2026-03-31")})
        QVERIFY2(first.contains(s), qPrintable(s + "\n" + first));
    // C2's page holds 25 + 3 + 5 = 33.00, in figures and in words.
    for (const QString &s : {QStringLiteral("乙公司"), QStringLiteral("N1"), QStringLiteral("N3"),
                             QStringLiteral("33.00"), MoneyWords::toChinese(33)})
        QVERIFY2(second.contains(s), qPrintable(s + "\n" + second));
    QVERIFY(!first.contains(QStringLiteral("乙公司")) && !second.contains(QStringLiteral("甲商店")));
    QVERIFY(!first.contains(QStringLiteral("丙厂")) && !second.contains(QStringLiteral("丙厂")));
    QVERIFY2(first.contains(LoginContext::instance().CurCompanyName), qPrintable(first));
    QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[对账单]"));
    // The report variables are set: the start date as yyyy-MM-dd, and the preparer as the
    // administrator's name.
    QCOMPARE(ReportVariables::global().value(QStringLiteral("开始时间")).toString(), QStringLiteral("2026-03-01"));
    QCOMPARE(ReportVariables::global().value(QStringLiteral("制单人")).toString(), TestFixture::kAdminName);
    QVERIFY(ReportDataRegistry::global().source(BatchStatementQuery::kDataSet) == own);

    // Listed customers only; a period chosen from the menu moves only the dates.
    w.someCustomers->setChecked(true);
    w.addCustomerCodes({QStringLiteral("C2")});
    // With the fixed clock at 2026-12-14, "last year" starts on 2025-01-01. No box appears, so
    // choosing a period leaves the customer list alone.
    w.periodButton->choose(PeriodRange::Period::LastYear);
    QCOMPARE(w.findChild<QDateEdit *>("fromDate")->date(), QDate(2025, 1, 1));
    QCOMPARE(fx.messages().boxes().size(), 0);
    // March is set back so the second preview covers the notes.
    w.findChild<QDateEdit *>("fromDate")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("toDate")->setDate(QDate(2026, 3, 31));
    QVERIFY(w.RzBitBtn2Click(false));
    // With C2 as the only listed customer there is one page.
    QCOMPARE(report.pageCount(), 1);
    QVERIFY(pageTexts(report, 0).join('|').contains(QStringLiteral("乙公司")));
    // The global registry outlives this test, and hiddenPrices checks that no statement source is
    // left registered.
    ReportDataRegistry::global().unregister(BatchStatementQuery::kDataSet);
}

void TestBatchStatements::hiddenPrices()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    ReportServices::install();
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrintAccount w(march(), nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    w.hidePrices->setChecked(true);
    QVERIFY(w.RzBitBtn2Click(false));
    // Nobody provided statement rows before, so none are left behind.
    QVERIFY(ReportDataRegistry::global().resolveKey(BatchStatementQuery::kDataSet).isEmpty());
    ReportEngine &engine = *main.RMReport1;
    // Any of these memos that exists must be empty.
    for (const char *memo : {"Price", "Money", "SumMoneyN", "SumMoneyC", "SumMoneyN1", "SumMoneyC1"})
        if (MemoObject *m = engine.findMemo(QString::fromUtf8(memo)))
            QVERIFY2(m->text().isEmpty(), memo);
    // Price and SumMoneyC must exist, so the loop above cannot pass without checking anything.
    QVERIFY(engine.findMemo(QStringLiteral("Price")) && engine.findMemo(QStringLiteral("SumMoneyC")));
    // Pages 0 and 1 hold the two customers' statements.
    const QString all = pageTexts(engine.prepared(), 0).join('|') + pageTexts(engine.prepared(), 1).join('|');
    QVERIFY2(all.contains(QStringLiteral("螺丝")), qPrintable(all));
    // Item names still print, but unit prices and totals do not.
    for (const QString &s : {QStringLiteral("12.50"), QStringLiteral("66.00"), MoneyWords::toChinese(66)})
        QVERIFY2(!all.contains(s), qPrintable(s + "\n" + all));
}

void TestBatchStatements::openFrom()
{
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    // A second statement layout that is not the default.
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    const auto delivered = store.defaultLayout(LayoutStore::kClassStatement);
    QVERIFY(delivered);
    QVERIFY(store.insert(LayoutStore::kClassStatement, QStringLiteral("甲 对账单"), delivered->content, "admin"));

    struct Seen
    {
        QStringList layouts;
        QString current;
        bool hidePrices = false;
        QDate from, to;
        bool printed = false, signedBack = false, paid = false;
    } seen;
    int shown = 0;
    // Dialogs other than the batch window are answered with 0. For the batch window the handler
    // records what it shows and then checks that the state boxes exclude one another. Any break
    // returns -1, so a result of 0 means every check passed.
    fx.messages().setModalHandler([&](QDialog *d) {
        auto *w = qobject_cast<TFrmBatchPrintAccount *>(d);
        if (!w)
            return 0;
        ++shown;
        QStringList layouts;
        for (int i = 0; i < w->layoutBox->count(); ++i)
            layouts << w->layoutBox->itemText(i);
        seen = {layouts,
                w->layoutBox->currentText(),
                w->hidePrices->isChecked(),
                w->findChild<QDateEdit *>("fromDate")->date(),
                w->findChild<QDateEdit *>("toDate")->date(),
                w->findChild<QCheckBox *>("printedBox")->isChecked(),
                w->findChild<QCheckBox *>("signedBackBox")->isChecked(),
                w->findChild<QCheckBox *>("paidBox")->isChecked()};
        // The state boxes exclude one another.
        w->findChild<QCheckBox *>("signedBackBox")->click();
        if (w->findChild<QCheckBox *>("printedBox")->isChecked() || w->findChild<QCheckBox *>("paidBox")->isChecked()
            || !w->findChild<QCheckBox *>("signedBackBox")->isChecked())
            return -1;
        w->findChild<QCheckBox *>("signedBackBox")->click();
        return w->findChild<QCheckBox *>("signedBackBox")->isChecked() ? -1 : 0;
    });
    // The flags false, false, true must come back as the printed, signed-back and paid boxes.
    BatchStatementSetup setup{QDate(2026, 2, 1), QDate(2026, 2, 28), false, false, true};
    // With "N" every statement layout is offered and prices start hidden; the second round with
    // "Y" and "N" offers only the default and leaves prices shown.
    main.SysParams().set(SettingsRow::kOneStatementLayout, QStringLiteral("N"));
    main.SysParams().set(SettingsRow::kHidePrices, QStringLiteral("Y"));
    TFrmBatchPrintAccount::openFrom(setup, nullptr);
    QCOMPARE(shown, 1);
    // 0 means the handler's exclusion checks all passed.
    QCOMPARE(fx.messages().modals().front().result, 0);
    QCOMPARE(seen.layouts, (QStringList{QStringLiteral("A4 对账单"), QStringLiteral("甲 对账单")}));
    QCOMPARE(seen.current, QStringLiteral("A4 对账单"));
    QVERIFY(seen.hidePrices);
    QCOMPARE(seen.from, setup.from);
    QCOMPARE(seen.to, setup.to);
    QVERIFY(!seen.printed && !seen.signedBack && seen.paid);

    main.SysParams().set(SettingsRow::kOneStatementLayout, QStringLiteral("Y"));
    main.SysParams().set(SettingsRow::kHidePrices, QStringLiteral("N"));
    TFrmBatchPrintAccount::openFrom(setup, nullptr);
    QCOMPARE(shown, 2);
    QCOMPARE(seen.layouts, QStringList{QStringLiteral("A4 对账单")});
    QVERIFY(!seen.hidePrices);

    // Without Report.db nothing opens.
    QVERIFY(fx.removeReportDb());
    // With Report.db gone, openFrom shows neither the window nor a message box.
    TFrmBatchPrintAccount::openFrom(setup, nullptr);
    QCOMPARE(shown, 2);
    QCOMPARE(fx.messages().boxes().size(), 0);
}

// QTEST_MAIN supplies main(), which creates the application object the widgets need and runs every
// slot.
QTEST_MAIN(TestBatchStatements)
#include "tst_batchstatements.moc"
