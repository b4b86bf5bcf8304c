#include "delivery/SaleReport.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/SummaryTabTrial.h"
#include "tests/common/TabClicks.h"
#include "tests/common/TestFixture.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The summary-tab table against what reads it: the window it builds, the statements whose fields its
// columns show, the delivered list layouts and settings rows it names.
class TestSummaryTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tableReadsWhole();
    void windowHasEveryEntry();
    void columnsAreReturnedByTheStatement();
    void layoutsAreDelivered();
    void costRowsAreDelivered();
    void namesAreTheirOwnColumns();
    void addedTabTakesItsPlace();
    void addedTabsWithAndWithoutDetail();
    void tabOfUnknownSummaryIsRefused();
    void faultyDetailIsRefused_data();
    void faultyDetailIsRefused();
    void detailKindsAreOneTable();
    void cleanup();
};

namespace {
using SummaryTabs::Tab;

// The statement whose rows an entry shows, over the delivered database's first year of notes.
SummaryQueries::Statement statementOf(const Tab &tab)
{
    SummaryQueries::Filter f;
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    if (tab.summary)
        return SummaryQueries::summary(*tab.summary, f);
    if (&tab == &SummaryTabs::noteList())
        return SummaryQueries::noteList(f, QString());
    if (&tab == &SummaryTabs::details())
        return SummaryQueries::detail(SummaryQueries::DetailKey::Customer, f, QString());
    return SummaryQueries::statement(f, QString());
}

// The field names a statement returns (the columns of its result, even when it has no rows).
QStringList returnedFields(const QSqlDatabase &db, const SummaryQueries::Statement &st, QString *error)
{
    QSqlQuery q(db);
    if (!q.prepare(st.sql)) {
        *error = q.lastError().text();
        return {};
    }
    for (const QVariant &v : st.binds)
        q.addBindValue(DataSet::toStorage(v));
    if (!q.exec()) {
        *error = q.lastError().text();
        return {};
    }
    QStringList out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

bool hasName(const QStringList &names, const QString &name) { return names.contains(name, Qt::CaseInsensitive); }
} // namespace

void TestSummaryTabs::tableReadsWhole()
{
    // Every summary tab names a statement, and every statement is shown by a tab.
    QCOMPARE(SummaryTabs::problems(), QString());
    QCOMPARE(SummaryTabs::all().size(), SummaryTabs::summaries().size() + 3);
    for (const Tab *tab : SummaryTabs::summaries())
        QVERIFY2(tab->summary && SummaryQueries::nameOf(*tab->summary) == tab->statementName, qPrintable(tab->name));
    QCOMPARE(SummaryTabs::noteList().name, QStringLiteral("noteList"));
    QCOMPARE(SummaryTabs::details().name, QStringLiteral("details"));
    QCOMPARE(SummaryTabs::statement().name, QStringLiteral("statement"));
    // The window's layouts cite each data set by one name.
    QStringList names;
    for (const Tab &tab : SummaryTabs::all()) {
        QVERIFY2(!tab.reportData.isEmpty() && !names.contains(tab.reportData), qPrintable(tab.name));
        names << tab.reportData;
    }
    QCOMPARE(TFSaleXSD_Report::reportDataNames(), names);
}

void TestSummaryTabs::windowHasEveryEntry()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    TFSaleXSD_Report w(nullptr);
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("RzPageControl2"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), SummaryTabs::summaries().size());
    for (const Tab &tab : SummaryTabs::all()) {
        const QByteArray name = tab.name.toUtf8();
        auto *ds = w.findChild<DataSet *>(tab.query);
        QVERIFY2(ds, name);
        QCOMPARE(w.dataOf(tab), ds);
        if (&tab == &SummaryTabs::statement())
            continue; // no grid: it is printed only
        QWidget *page = w.findChild<QWidget *>(tab.sheet);
        QVERIFY2(page, name);
        auto *grid = page->findChild<DBGrid *>(tab.grid);
        QVERIFY2(grid, name);
        QCOMPARE(grid->columnCount(), int(tab.columns.size()));
        for (int i = 0; i < tab.columns.size(); ++i) {
            QCOMPARE(grid->columnAt(i).fieldName, tab.columns.at(i).name);
            QCOMPARE(grid->columnAt(i).title, tab.columns.at(i).title);
        }
        if (tab.summary) {
            const int index = int(SummaryTabs::summaries().indexOf(&tab));
            QCOMPARE(tabs->widget(index), page);
            QCOMPARE(tabs->tabText(index), tab.caption);
            QCOMPARE(w.summaryGrid(index), grid);
        }
        // Preview, print, design (and chart) buttons on the tab's own tool bar, nothing else named.
        for (const QString &button : tab.buttons) {
            auto *b = page->findChild<QToolButton *>(button);
            QVERIFY2(b, qPrintable(tab.name + u' ' + button));
        }
        QCOMPARE(tab.buttons.size(), tab.chartCode.isEmpty() ? (tab.layoutCode.isEmpty() ? 0 : 3) : 4);
    }
}

void TestSummaryTabs::columnsAreReturnedByTheStatement()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    for (const Tab &tab : SummaryTabs::all()) {
        QString error;
        const QStringList returned = returnedFields(f.db(), statementOf(tab), &error);
        QVERIFY2(error.isEmpty(), qPrintable(tab.name + u' ' + error));
        for (const NoteDescription::GridColumn &c : tab.columns)
            QVERIFY2(hasName(returned, c.name), qPrintable(tab.name + u' ' + c.name));
        if (&tab == &SummaryTabs::statement()) {
            // The statement's layouts cite every note column.
            for (auto t : {NoteDescription::Table::Header, NoteDescription::Table::Line})
                for (const QString &field : NoteDescription::fields(t))
                    QVERIFY2(hasName(returned, field), qPrintable(field));
        }
    }
}

void TestSummaryTabs::layoutsAreDelivered()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QStringList codes;
    for (const Tab &tab : SummaryTabs::all())
        for (const QString &code : {tab.layoutCode, tab.chartCode})
            if (!code.isEmpty()) {
                QVERIFY2(!codes.contains(code), qPrintable(code));
                codes << code;
                QCOMPARE(f.scalar(QStringLiteral("Select Count(*) From tReportInfo Where A_Code = ?"), {code}).toInt(),
                         1);
            }
    // And every summary layout delivered is one an entry names.
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("Select A_Code, A_Report From tReportInfo")));
    while (q.next())
        if (q.value(1).toByteArray().contains("\"FSaleXSD_Report."))
            QVERIFY2(codes.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
    // What each layout prints is the entry's report data set.
    for (const Tab &tab : SummaryTabs::all())
        for (const QString &code : {tab.layoutCode, tab.chartCode})
            if (!code.isEmpty()) {
                const QByteArray layout =
                    f.scalar(QStringLiteral("Select A_Report From tReportInfo Where A_Code = ?"), {code}).toByteArray();
                QVERIFY2(layout.contains(("FSaleXSD_Report." + tab.reportData + "\"").toUtf8()), qPrintable(code));
            }
}

void TestSummaryTabs::costRowsAreDelivered()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    // Each row is delivered, showing its column, and takes out a column of its own entry.
    for (const Tab &tab : SummaryTabs::all())
        for (const SummaryTabs::CostRow &c : tab.costRows) {
            QVERIFY2(f.scalar(QStringLiteral("Select A_Value From DataBaseInfo Where ID = ?"), {c.row}).toString()
                         == QStringLiteral("Y"),
                     qPrintable(QString::number(c.row)));
            QVERIFY2(hasName(tab.fields(), c.field), qPrintable(tab.name + u' ' + c.field));
        }
}

void TestSummaryTabs::namesAreTheirOwnColumns()
{
    // What an entry filters, relabels and picks its details by is one of its own columns.
    for (const Tab &tab : SummaryTabs::all()) {
        const QStringList fields = tab.fields();
        for (const QString &field : tab.filterFields)
            QVERIFY2(hasName(fields, field), qPrintable(tab.name + u' ' + field));
        if (!tab.filterFields.isEmpty())
            QVERIFY2(hasName(tab.filterFields, tab.filterDefault), qPrintable(tab.name));
        for (const SummaryTabs::Relabel &r : tab.relabels) {
            QVERIFY2(hasName(fields, r.field), qPrintable(tab.name + u' ' + r.field));
            QVERIFY(int(r.term) >= 1 && int(r.term) <= int(Settings::Term::ProductCategory));
        }
        if (tab.detail) {
            QVERIFY2(hasName(fields, tab.detailField), qPrintable(tab.name + u' ' + tab.detailField));
            if (!tab.detail->yearField.isEmpty())
                QVERIFY2(hasName(fields, tab.detail->yearField), qPrintable(tab.name + u' ' + tab.detail->yearField));
        }
        if (tab.monthColours)
            for (const QString &m : SummaryQueries::monthNames())
                QVERIFY2(fields.contains(m), qPrintable(tab.name + u' ' + m));
        QVERIFY2(SummaryTabs::named(tab.layoutTitleOf), qPrintable(tab.name));
    }
}

namespace {
using SummaryTabTrial::tableWith;

QByteArray tableWith(const QJsonObject &added, const QString &before) { return tableWith({{added, before}}); }

// A tab over the daily statement (or `statement`), with the daily tab's detail.
QJsonObject scratchTab(const QString &statement)
{
    return SummaryTabTrial::tab(QStringLiteral("dailyOnTrial"), QStringLiteral("daily"), statement, true);
}

// Two notes of March 2026, a trader's figures.
bool addMarchNotes(TestFixture &f)
{
    return f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, CarNumber, Total, cbtotal, "
                  "lrtotal, dy, zf) Values "
                  "('XS2026030100001', '2026-03-01 08:15:00', 'KH-0001', '广州市白云区永兴五金机电批发商行', "
                  "'张三', '粤A·12345', 12345678.90, 9876543.21, 2469135.69, 0, 0), "
                  "('XS2026031500002', '2026-03-15 16:40:00', 'KH-0002', '佛山市南海区大沥镇恒通铝材经营部', "
                  "'李四', null, 1500075.25, 1200060.20, 300015.05, 0, 0)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, countt, price, zk, money, cbj, "
                     "cb, lr) Values ('XS2026030100001', 'P-0001', '不锈钢六角螺栓', 'M12×80 304 全牙 GB5783', "
                     "150000.5, 82.3045, 100, 12345678.90, 65.8436, 9876543.21, 2469135.69), "
                     "('XS2026031500002', 'P-0002', '铝合金型材', '6063-T5 60×40×1.2 银白', 22060, 68.0034, 100, "
                     "1500075.25, 54.4003, 1200060.20, 300015.05)");
}

qint64 rowsOf(QSqlDatabase db, const SummaryQueries::Statement &st)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from (") + st.sql + QLatin1Char(')'));
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}
} // namespace

void TestSummaryTabs::initTestCase() { QCOMPARE(SummaryTabTrial::install(), QString()); }

// Each test that tries a table of its own leaves this run's table as it found it.
void TestSummaryTabs::cleanup() { SummaryTabTrial::install(); }

void TestSummaryTabs::addedTabTakesItsPlace()
{
    // A tab added to the table in the place it should take: the window shows it there, runs its statement
    // and runs every other tab's own statement, the customer summary keeping its note list beside it.
    SummaryTabs::useDeliveredTable();
    const qsizetype delivered = SummaryTabs::summaries().size();
    QCOMPARE(SummaryTabs::useTable(tableWith(scratchTab("daily"), "vehicle")), QString());
    QCOMPARE(SummaryTabs::summaries().size(), delivered + 1);
    const int trial = int(SummaryTabs::summaries().indexOf(SummaryTabs::named("dailyOnTrial")));
    QCOMPARE(SummaryTabs::tabOf(SummaryQueries::Summary::Vehicle), trial + 1);

    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    QVERIFY(addMarchNotes(f));
    TFSaleXSD_Report w(nullptr);
    w.resize(1200, 800);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tabs = w.findChild<QTabWidget *>("RzPageControl2");
    QCOMPARE(tabs->count(), int(delivered + 1));
    QCOMPARE(tabs->tabText(trial), QStringLiteral("试用每日利润汇总表"));
    QCOMPARE(tabs->widget(trial)->objectName(), QStringLiteral("TabSheet_dailyOnTrial"));

    SummaryQueries::Filter march;
    march.from = QDate(2026, 3, 1);
    march.to = QDate(2026, 3, 31);
    auto *sides = w.findChild<QSplitter *>("Splitter_Top");
    QVERIFY(sides);
    for (int i = 0; i < tabs->count(); ++i) {
        const Tab &tab = *SummaryTabs::summaries().at(i);
        tabs->setCurrentIndex(i == 0 ? 1 : 0);
        tabs->setCurrentIndex(i);
        QTRY_VERIFY2(w.summaryData(i)->isActive(), qPrintable(tab.name));
        QCOMPARE(w.summaryData(i), w.findChild<DataSet *>(tab.query));
        QCOMPARE(qint64(w.summaryData(i)->recordCount()), rowsOf(f.db(), SummaryQueries::summary(*tab.summary, march)));
        QCOMPARE(sides->sizes().value(1) > 0, tab.opensNoteList);
    }
    // The added tab shows the days its statement gives, with their exact sums.
    DataSet *days = w.summaryData(trial);
    QCOMPARE(days->recordCount(), 2);
    QCOMPARE(days->valueAt(0, QStringLiteral("日期")).toString(), QStringLiteral("2026-03-01"));
    QCOMPARE(days->valueAt(1, QStringLiteral("销售额")).toDouble(), 1500075.25);
    QCOMPARE(w.summaryData(trial + 1)->valueAt(0, QStringLiteral("CarNumber")).toString(), QString());
}

void TestSummaryTabs::addedTabsWithAndWithoutDetail()
{
    // Two tabs added as a maintainer adds them: one whose rows pick no lines, one that picks them as the
    // daily tab does. Clicked through like every delivered tab, each shows its summary and the detail
    // list follows its rows (the first stands empty), without an error box.
    QCOMPARE(SummaryTabs::useTable(SummaryTabTrial::withAddedTabs()), QString());
    const SummaryTabs::Tab *bare = SummaryTabs::named("vehicleWithoutDetail");
    QVERIFY(bare && !bare->detail);
    QVERIFY(SummaryTabs::named("dailyWithDetail")->detail);

    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    QVERIFY(addMarchNotes(f));
    TFSaleXSD_Report w(nullptr);
    w.resize(1400, 800);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTabBar *bar = w.findChild<QTabWidget *>("RzPageControl2")->tabBar();
    QCOMPARE(bar->count(), int(SummaryTabs::summaries().size()));

    // The lines a row of `tab` picks, as its detail kind reads them.
    auto expectedLines = [&](const Tab &tab, DataSet *ds) -> qint64 {
        if (!tab.detail)
            return 0;
        SummaryQueries::Pick pick;
        pick.empty = ds->isEmpty();
        pick.key = pick.empty ? QVariant(QString()) : ds->value(tab.detailField);
        if (!pick.empty && !tab.detail->yearField.isEmpty())
            pick.year = ds->value(tab.detail->yearField);
        if (tab.detail->choosesDrive)
            pick.drive = w.productDrive(pick.key);
        return rowsOf(f.db(), SummaryQueries::detailOf(*tab.detail, w.reportFilter(), pick));
    };
    for (int i = 0; i < bar->count(); ++i) {
        const Tab &tab = *SummaryTabs::summaries().at(i);
        const QByteArray name = tab.name.toUtf8();
        TabClicks::click(bar, i);
        QCOMPARE(bar->currentIndex(), i);
        DataSet *ds = w.summaryData(i);
        QVERIFY2(ds->isActive(), name);
        QCOMPARE(qint64(ds->recordCount()), rowsOf(f.db(), SummaryQueries::summary(*tab.summary, w.reportFilter())));
        QVERIFY2(w.details()->isActive() && w.details()->fieldCount() > 0, name);
        QCOMPARE(qint64(w.details()->recordCount()), expectedLines(tab, ds));
        if (ds->recordCount() < 2)
            continue;
        // The next row, by the user's key in the summary's grid.
        DBGrid *grid = w.summaryGrid(i);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(ds->currentRow(), 1);
        QCOMPARE(qint64(w.details()->recordCount()), expectedLines(tab, ds));
    }
    const int bareTab = int(SummaryTabs::summaries().indexOf(bare));
    QCOMPARE(w.summaryData(bareTab)->recordCount(), 2);
    QVERIFY2(f.messages().boxes().isEmpty(), qPrintable(f.messages().texts().join(u'\n')));

    // The tab without a detail leaves no other tab's lines under it.
    TabClicks::click(bar, SummaryTabs::tabOf(SummaryQueries::Summary::Customer));
    QVERIFY(w.details()->recordCount() > 0);
    TabClicks::click(bar, bareTab);
    QCOMPARE(w.details()->recordCount(), 0);
    QCOMPARE(w.detailGrid()->columnCount(), int(SummaryTabs::details().columns.size()));
}

void TestSummaryTabs::tabOfUnknownSummaryIsRefused()
{
    const QString problems = SummaryTabs::useTable(tableWith(scratchTab("weekly"), "vehicle"));
    QVERIFY2(problems.contains("dailyOnTrial") && problems.contains("weekly"), qPrintable(problems));
    SummaryTabs::useDeliveredTable();
    QCOMPARE(SummaryTabs::problems(), QString());
    QVERIFY(!SummaryTabs::named("dailyOnTrial"));
}

void TestSummaryTabs::faultyDetailIsRefused_data()
{
    // What "detail" says, and the words the table's problems name it by.
    QTest::addColumn<QJsonObject>("detail");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown kind") << QJsonObject{{"by", "week"}, {"field", "日期"}} << "unknown detail week";
    QTest::newRow("no field") << QJsonObject{{"by", "day"}} << "detail without a field";
    QTest::newRow("not its column") << QJsonObject{{"by", "customer"}, {"field", "clientcode"}}
                                    << "the detail reads clientcode, which is not one of its columns";
}

void TestSummaryTabs::faultyDetailIsRefused()
{
    QFETCH(QJsonObject, detail);
    QFETCH(QString, named);
    QJsonObject tab = scratchTab("daily");
    tab.insert("detail", detail);
    const QString problems = SummaryTabs::useTable(tableWith(tab, "vehicle"));
    QVERIFY2(problems.contains(QStringLiteral("dailyOnTrial: ") + named), qPrintable(problems));
}

void TestSummaryTabs::detailKindsAreOneTable()
{
    // Each kind is one row, found by its name and by its key; every kind's statement runs, also for an
    // empty summary, where it picks no line.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(addMarchNotes(f));
    SummaryQueries::Filter march;
    march.from = QDate(2026, 3, 1);
    march.to = QDate(2026, 3, 31);
    QStringList names;
    for (const SummaryQueries::DetailKind &kind : SummaryQueries::detailKinds()) {
        const QByteArray name = kind.name.toUtf8();
        QVERIFY2(!names.contains(kind.name), name);
        names << kind.name;
        QCOMPARE(SummaryQueries::detailKindNamed(kind.name), &kind);
        QCOMPARE(&SummaryQueries::detailKind(kind.key), &kind);
        QVERIFY2(kind.statement, name);
        QCOMPARE(rowsOf(f.db(), SummaryQueries::detailOf(kind, march, SummaryQueries::Pick{})), 0);
    }
    QVERIFY(!SummaryQueries::detailKindNamed(QStringLiteral("year")));
    QCOMPARE(rowsOf(f.db(), SummaryQueries::noDetail()), 0);
}

QTEST_MAIN(TestSummaryTabs)
#include "tst_summarytabs.moc"
