/*
 * Tests the Settings readers against a scratch database from TestFixture. Each data function lists
 * cases, and its test function writes DataBaseInfo or tSysField through putRow or putTerm,
 * optionally creates a TFMain and fills its caches, then compares what Settings returns. Whether a
 * main window exists, and whether it was marked logged in, decides between the window's cache and
 * the table. So the window is always built and filled before the table is given its final value,
 * letting each case tell which source answered. kMissing marks a row to be deleted rather than
 * blanked.
 */
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/SettingsLoader.h"
#include "shell/SettingsService.h"
#include "tests/common/TestFixture.h"

#include <QtTest>
#include <memory>

// Where a settings row and a term are read from (cache, table, neither), the typed readers on top of
// that text, and the one SMS-offer rule.
class TestSettingsService : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void typedReaders_data();
    void typedReaders();
    void smsWanted_data();
    void smsWanted();
    void term_data();
    void term();
    void termPositionsNameTheDeliveredWords_data();
    void termPositionsNameTheDeliveredWords();
};

namespace {
const QVariant kMissing; // the row is deleted from DataBaseInfo

// Sets row `id` of DataBaseInfo to `value`, or deletes it for kMissing.
bool putRow(TestFixture &fx, int id, const QVariant &value)
{
    // An invalid QVariant selects deletion, so a case can make a row absent instead of empty; any
    // valid value, an empty string included, is stored as its text.
    if (!value.isValid())
        return fx.exec(QStringLiteral("Delete From DataBaseInfo Where ID = ?"), {id});
    return fx.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {value.toString(), id});
}

// Writes `word` into fNameB of the row at 1-based `position` when tSysField is ordered by fCode;
// position 3 becomes Offset 2.
bool putTerm(TestFixture &fx, int position, const QString &word)
{
    return fx.exec(QStringLiteral("Update tSysField Set fNameB = ? Where fID = (Select fID From tSysField "
                                  "Order By fCode Limit 1 Offset ?)"),
                   {word, position - 1});
}

// The state of the main window a reader meets.
enum class Main { None, BeforeLogin, AfterLogin };
} // namespace

void TestSettingsService::text_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("main");
    QTest::addColumn<QVariant>("atLogin");  // the table when the login fills the cache
    QTest::addColumn<QVariant>("later");    // the table when the row is read
    QTest::addColumn<QVariant>("cacheSet"); // set in the cache after the login (a settings window saving)
    QTest::addColumn<QString>("expected");

    const int cached = SettingsRow::kPrintDialog;      // kept by the login cache
    const int notCached = SettingsRow::kOneNoteLayout; // not kept: always read from the table
    // The Main state travels through the data table as int, since a QTest column needs a type
    // known to the meta-type system; text() casts it back.
    const int none = int(Main::None), before = int(Main::BeforeLogin), after = int(Main::AfterLogin);
    // For rows that never log in, atLogin is not written at all; an unset cacheSet means no set()
    // after login.
    const QVariant unset;
    // Without a main window the table is read as it stands: deleted and blank rows both give an
    // empty string, and blanks around the value are kept.
    QTest::newRow("no main window: present") << cached << none << unset << QVariant("Y") << unset << "Y";
    QTest::newRow("no main window: missing") << cached << none << unset << kMissing << unset << "";
    QTest::newRow("no main window: blank") << cached << none << unset << QVariant("") << unset << "";
    QTest::newRow("no main window: blanks kept") << cached << none << unset << QVariant(" Y ") << unset << " Y ";
    // A window that was never marked logged in still leaves the cached row to the table.
    QTest::newRow("before login: the table") << cached << before << unset << QVariant("Y") << unset << "Y";
    QTest::newRow("before login: missing") << notCached << before << unset << kMissing << unset << "";
    // The value copied at login answers even though the table was changed to N afterwards.
    QTest::newRow("after login: the cache wins") << cached << after << QVariant("Y") << QVariant("N") << unset << "Y";
    // An empty cached value still wins over a non-empty table, so the cache is used for its row
    // whatever the text.
    QTest::newRow("after login: blank cached") << cached << after << QVariant("") << QVariant("Y") << unset << "";
    QTest::newRow("after login: missing at login, still missing")
        << cached << after << kMissing << kMissing << unset << "";
    // A set() on the window's cache after login is what readers get: Y over the N copied at login.
    QTest::newRow("after login: saved by a settings window")
        << cached << after << QVariant("N") << QVariant("Y") << QVariant("Y") << "Y";
    // Rows the login does not cache keep following the table after login, in both directions.
    QTest::newRow("after login: row not cached reads the table")
        << notCached << after << QVariant("N") << QVariant("Y") << unset << "Y";
    QTest::newRow("after login: row not cached, missing")
        << notCached << after << QVariant("Y") << kMissing << unset << "";
}

void TestSettingsService::text()
{
    QFETCH(int, row);
    QFETCH(int, main);
    QFETCH(QVariant, atLogin);
    QFETCH(QVariant, later);
    QFETCH(QVariant, cacheSet);
    QFETCH(QString, expected);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // Declared outside the if so the window lives until the comparisons are done.
    std::unique_ptr<TFMain> window;
    if (Main(main) != Main::None)
        window = std::make_unique<TFMain>();
    // Order matters: the table gets atLogin, LoadSysParams copies it into the window, markLoggedIn
    // switches readers to that copy, and only then may set() overwrite it.
    if (Main(main) == Main::AfterLogin) {
        QVERIFY(putRow(fx, row, atLogin));
        QVERIFY(SettingsLoader::LoadSysParams(*window, fx.db(), true));
        window->markLoggedIn();
        if (cacheSet.isValid())
            window->SysParams().set(row, cacheSet.toString());
    }
    // Written last, so a reader that returns `later` read the table and one that returns atLogin
    // read the cache.
    QVERIFY(putRow(fx, row, later));
    QCOMPARE(Settings::text(row), expected);
    // A window's snapshot reads by the same rule, and keeps what it read when the table changes.
    const Settings::Snapshot kept = Settings::Snapshot::read({SettingsRow::kQuotations, row});
    QCOMPARE(kept.text(row), expected);
    // The table is changed after the read, so the snapshot has to hold its own copy of each value.
    QVERIFY(putRow(fx, row, QStringLiteral("changed since")));
    QCOMPARE(kept.text(row), expected);
    // A default-constructed snapshot holds no rows and gives an empty string for any row.
    QCOMPARE(Settings::Snapshot().text(row), QString());
}

void TestSettingsService::typedReaders_data()
{
    // flag is true only for exactly "Y" and switchedOff only for exactly "N", with no trimming or
    // case folding; number parses the text and falls back to 7.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("switchedOff");
    QTest::addColumn<int>("number"); // fallback 7
    QTest::newRow("Y") << QVariant("Y") << true << false << 7;
    QTest::newRow("N") << QVariant("N") << false << true << 7;
    QTest::newRow("missing") << kMissing << false << false << 7;
    QTest::newRow("blank") << QVariant("") << false << false << 7;
    // " Y", "N ", "y" and "Yes" are neither on nor off, even though a leading blank does not stop
    // number() below.
    QTest::newRow("blanks around Y") << QVariant(" Y ") << false << false << 7;
    QTest::newRow("blank after N") << QVariant("N ") << false << false << 7;
    QTest::newRow("lower case y") << QVariant("y") << false << false << 7;
    QTest::newRow("Yes") << QVariant("Yes") << false << false << 7;
    QTest::newRow("number") << QVariant("12") << false << false << 12;
    QTest::newRow("leading blank number") << QVariant(" 3") << false << false << 3;
    QTest::newRow("negative") << QVariant("-1") << false << false << -1;
    // A leading $ reads the rest as hexadecimal: $10 is 1×16 + 0 = 16.
    QTest::newRow("hexadecimal") << QVariant("$10") << false << false << 16;
    QTest::newRow("not a number") << QVariant("abc") << false << false << 7;
}

// No main window is created, so the free functions read the table; a snapshot of that one row must
// agree with them on every reader.
void TestSettingsService::typedReaders()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, flag);
    QFETCH(bool, switchedOff);
    QFETCH(int, number);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    const int row = SettingsRow::kQuotations;
    QVERIFY(putRow(fx, row, stored));
    QCOMPARE(Settings::flag(row), flag);
    QCOMPARE(Settings::switchedOff(row), switchedOff);
    QCOMPARE(Settings::number(row, 7), number);
    const Settings::Snapshot kept = Settings::Snapshot::read({row});
    QCOMPARE(kept.flag(row), flag);
    QCOMPARE(kept.switchedOff(row), switchedOff);
    QCOMPARE(kept.number(row, 7), number);
}

void TestSettingsService::smsWanted_data()
{
    // The text of kSmsMode picks the moment: exactly "0" offers SMS at neither moment, "1" after
    // saving, "2" after printing, and any other text (" 1", "02", "3", blank or missing) at
    // neither.
    QTest::addColumn<QVariant>("table");
    QTest::addColumn<QVariant>("cache"); // held by the main window's cache when valid
    QTest::addColumn<bool>("afterSave");
    QTest::addColumn<bool>("afterPrint");
    const QVariant noCache;
    QTest::newRow("0: none") << QVariant("0") << noCache << false << false;
    QTest::newRow("1: after save") << QVariant("1") << noCache << true << false;
    QTest::newRow("2: after print") << QVariant("2") << noCache << false << true;
    QTest::newRow("missing") << kMissing << noCache << false << false;
    QTest::newRow("blank") << QVariant("") << noCache << false << false;
    QTest::newRow("blank before 1") << QVariant(" 1") << noCache << false << false;
    QTest::newRow("leading zero") << QVariant("02") << noCache << false << false;
    QTest::newRow("3") << QVariant("3") << noCache << false << false;
    // Here the window is never marked logged in, yet its cache decides over the table, unlike the
    // cached row in text().
    QTest::newRow("cache 2 over table 0") << QVariant("0") << QVariant("2") << false << true;
    QTest::newRow("cache 0 over table 1") << QVariant("1") << QVariant("0") << false << false;
}

void TestSettingsService::smsWanted()
{
    QFETCH(QVariant, table);
    QFETCH(QVariant, cache);
    QFETCH(bool, afterSave);
    QFETCH(bool, afterPrint);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The table is written before the window exists, so a case with a cache has both sources
    // filled.
    QVERIFY(putRow(fx, SettingsRow::kSmsMode, table));
    std::unique_ptr<TFMain> window;
    // A window is created only when the case gives a cache value.
    if (cache.isValid()) {
        window = std::make_unique<TFMain>();
        window->SysParams().set(SettingsRow::kSmsMode, cache.toString());
    }
    QCOMPARE(Settings::smsWanted(Settings::SmsMoment::AfterSave), afterSave);
    QCOMPARE(Settings::smsWanted(Settings::SmsMoment::AfterPrint), afterPrint);
}

void TestSettingsService::term_data()
{
    QTest::addColumn<int>("main");
    QTest::addColumn<QStringList>("list"); // the main window's terms (position 1 first)
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    // The table holds "会员" at position 3 and "车辆" at the last delivered position, 37.
    const int none = int(Main::None), before = int(Main::BeforeLogin), after = int(Main::AfterLogin);
    // 40 empty entries with words at index 2 and 39, which are positions 3 and 40 because
    // positions count from 1.
    QStringList filled(40);
    filled[2] = QStringLiteral("单据");
    filled[39] = QStringLiteral("第四十");
    // kCount equal words, so both ends of the valid range can be probed.
    const QStringList full(SysFieldsList::kCount, QStringLiteral("满"));
    QTest::newRow("no main window: the table") << none << QStringList() << 3 << "会员";
    QTest::newRow("no main window: last row") << none << QStringList() << 37 << "车辆";
    // The fixture gives position 4 no word, so the table answers with an empty string.
    QTest::newRow("no main window: empty term") << none << QStringList() << 4 << "";
    // Positions past the delivered rows, and 0 or below, give an empty string instead of failing.
    QTest::newRow("no main window: past the firm's rows") << none << QStringList() << 38 << "";
    QTest::newRow("no main window: position 0") << none << QStringList() << 0 << "";
    QTest::newRow("no main window: negative") << none << QStringList() << -1 << "";
    QTest::newRow("before login: the table") << before << QStringList() << 3 << "会员";
    // After login the window's list replaces the table: position 3 gives the list's word, and
    // position 37 gives the list's empty entry although the table holds a word there.
    QTest::newRow("after login: the list wins") << after << filled << 3 << "单据";
    QTest::newRow("after login: empty term in the list") << after << filled << 37 << "";
    // The list may be longer than the delivered rows; its 40th entry is still returned and the
    // 41st is empty.
    QTest::newRow("after login: last of the list") << after << filled << 40 << "第四十";
    QTest::newRow("after login: past the list") << after << filled << 41 << "";
    QTest::newRow("after login: first") << after << full << 1 << "满";
    // kCount is the last valid position of a full list; kCount + 1 and 0 give an empty string.
    QTest::newRow("after login: last position") << after << full << SysFieldsList::kCount << "满";
    QTest::newRow("after login: past the last position") << after << full << SysFieldsList::kCount + 1 << "";
    QTest::newRow("after login: position 0") << after << full << 0 << "";
}

void TestSettingsService::term()
{
    QFETCH(int, main);
    QFETCH(QStringList, list);
    QFETCH(int, position);
    QFETCH(QString, expected);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // Both table words are written in every case, so cases with a window can show that the list
    // hides them.
    QVERIFY(putTerm(fx, 3, QStringLiteral("会员")));
    QVERIFY(putTerm(fx, 37, QStringLiteral("车辆")));
    std::unique_ptr<TFMain> window;
    if (Main(main) != Main::None)
        window = std::make_unique<TFMain>();
    if (Main(main) == Main::AfterLogin) {
        // The list is assigned before markLoggedIn, so a reader never sees a logged-in window with
        // an empty list.
        window->SysFields().assign(list);
        window->markLoggedIn();
    }
    QCOMPARE(Settings::termAt(position), expected);
    // term() takes the enumeration, so only positions 1 to ProductCategory, the last entry of the
    // list below, go through it, and it must agree with termAt.
    if (position >= 1 && position <= int(Settings::Term::ProductCategory))
        QCOMPARE(Settings::term(Settings::Term(position)), expected);
}

// Pins each Term value to the word delivered in fNameA at that position in fCode order, so the
// enumeration and the delivered table cannot drift apart.
void TestSettingsService::termPositionsNameTheDeliveredWords_data()
{
    using Term = Settings::Term;
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");
    const QList<QPair<Term, const char *>> words = {{Term::Delivery, "送货"},
                                                    {Term::DeliveryNote, "送货单"},
                                                    {Term::Customer, "客户"},
                                                    {Term::CustomerCode, "客户编号"},
                                                    {Term::CustomerName, "客户名称"},
                                                    {Term::CustomerAddress, "客户地址"},
                                                    {Term::CarNumber, "送货车号"},
                                                    {Term::DeliveryDate, "送货日期"},
                                                    {Term::ContractNo, "合同号码"},
                                                    {Term::Salesman, "业务员"},
                                                    {Term::Product, "产品"},
                                                    {Term::ProductCode, "产品编号"},
                                                    {Term::ProductName, "产品名称"},
                                                    {Term::Spec, "规格"},
                                                    {Term::Unit, "单位"},
                                                    {Term::Quantity, "数量"},
                                                    {Term::Price, "单价"},
                                                    {Term::Amount, "金额"},
                                                    {Term::LineRemark, "明细备注"},
                                                    {Term::MadeBy, "制单人"},
                                                    {Term::PrintedBy, "打印人员"},
                                                    {Term::PrintDate, "打印日期"},
                                                    {Term::Remark, "备注"},
                                                    {Term::OrderNo, "订单编号"},
                                                    {Term::Colour, "颜色"},
                                                    {Term::Payment, "付款方式"},
                                                    {Term::Discount, "折扣"},
                                                    {Term::Custom1, "自定义字段一"},
                                                    {Term::Custom2, "自定义字段二"},
                                                    {Term::Custom3, "自定义字段三"},
                                                    {Term::Custom4, "自定义字段四"},
                                                    {Term::Custom5, "自定义字段五"},
                                                    {Term::CostPrice, "成本价"},
                                                    {Term::Cost, "成本额"},
                                                    {Term::Profit, "毛利润"},
                                                    {Term::Carrier, "托运公司"},
                                                    {Term::ProductCategory, "产品类别"}};
    // The word itself names the data row; QTest::newRow takes a const char *, and the column gets
    // it decoded from UTF-8.
    for (const auto &[term, word] : words)
        QTest::newRow(word) << int(term) << QString::fromUtf8(word);
}

// A fresh fixture is read through fNameA, the column putTerm never writes; Offset position − 1
// selects the row at that 1-based position.
void TestSettingsService::termPositionsNameTheDeliveredWords()
{
    QFETCH(int, position);
    QFETCH(QString, word);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QCOMPARE(fx.scalar(QStringLiteral("Select fNameA From tSysField Order By fCode Limit 1 Offset ?"), {position - 1})
                 .toString(),
             word);
}

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestSettingsService)
#include "tst_settingsservice.moc"
