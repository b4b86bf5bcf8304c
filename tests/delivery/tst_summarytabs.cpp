#include "delivery/SaleReport.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/common/TestFixture.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The summary-tab table against what reads it: the window it builds, the statements whose fields its
// columns show, the delivered list layouts and settings rows it names.
class TestSummaryTabs : public QObject
{
    Q_OBJECT
private slots:
    void tableReadsWhole();
    void windowHasEveryEntry();
    void columnsAreReturnedByTheStatement();
    void layoutsAreDelivered();
    void costRowsAreDelivered();
    void namesAreTheirOwnColumns();
    void addedTabTakesItsPlace();
    void tabOfUnknownSummaryIsRefused();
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
    QCOMPARE(codes.size(), 15);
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
    int rows = 0;
    for (const Tab &tab : SummaryTabs::all())
        for (const SummaryTabs::CostRow &c : tab.costRows) {
            ++rows;
            QVERIFY2(f.scalar(QStringLiteral("Select Count(*) From DataBaseInfo Where ID = ?"), {c.row}).toInt() == 1,
                     qPrintable(QString::number(c.row)));
            QVERIFY2(hasName(tab.fields(), c.field), qPrintable(tab.name + u' ' + c.field));
        }
    QCOMPARE(rows, 17);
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
        if (tab.detailBy != SummaryTabs::DetailBy::None)
            QVERIFY2(hasName(fields, tab.detailField), qPrintable(tab.name + u' ' + tab.detailField));
        if (tab.monthColours)
            for (const QString &m : SummaryQueries::monthNames())
                QVERIFY2(fields.contains(m), qPrintable(tab.name + u' ' + m));
        QVERIFY2(SummaryTabs::named(tab.layoutTitleOf), qPrintable(tab.name));
    }
}

namespace {
// The delivered table with one more summary tab, `added`, put before the entry named `before`.
QByteArray tableWith(const QJsonObject &added, const QString &before)
{
    QJsonObject root = QJsonDocument::fromJson(SummaryTabs::deliveredTable()).object();
    QJsonArray tabs = root.value("tabs").toArray();
    qsizetype at = 0;
    while (at < tabs.size() && tabs.at(at).toObject().value("name").toString() != before)
        ++at;
    tabs.insert(at, added);
    root.insert("tabs", tabs);
    return QJsonDocument(root).toJson();
}

// A ninth tab over the daily statement, with names of its own and no delivered layout.
QJsonObject scratchTab(const QString &statement)
{
    QJsonObject daily;
    for (const QJsonValue &v : QJsonDocument::fromJson(SummaryTabs::deliveredTable()).object().value("tabs").toArray())
        if (v.toObject().value("name").toString() == "daily")
            daily = v.toObject();
    QJsonObject t;
    t.insert("name", "dailyOnTrial");
    t.insert("summary", statement);
    t.insert("sheet", "TabSheet_Trial");
    t.insert("caption", QStringLiteral("试用每日利润汇总表"));
    t.insert("query", "qry_fhrbb_trial");
    t.insert("grid", "DBGridEh_Trial");
    t.insert("reportData", "fhrbb_trial");
    for (const char *key : {"columns", "detail", "filter", "costRows"})
        t.insert(key, daily.value(key));
    return t;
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

void TestSummaryTabs::cleanup() { SummaryTabs::useDeliveredTable(); }

void TestSummaryTabs::addedTabTakesItsPlace()
{
    // A tab added to the table in the place it should take: the window shows it there, runs its statement
    // and runs every other tab's own statement, the customer summary keeping its note list beside it.
    const qsizetype delivered = SummaryTabs::summaries().size();
    QCOMPARE(SummaryTabs::useTable(tableWith(scratchTab("daily"), "vehicle")), QString());
    QCOMPARE(SummaryTabs::summaries().size(), delivered + 1);
    const int trial = int(SummaryTabs::summaries().indexOf(SummaryTabs::named("dailyOnTrial")));
    QCOMPARE(SummaryTabs::tabOf(SummaryQueries::Summary::Vehicle), trial + 1);

    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, CarNumber, Total, cbtotal, "
                   "lrtotal, dy, zf) Values "
                   "('XS2026030100001', '2026-03-01 08:15:00', 'KH-0001', '广州市白云区永兴五金机电批发商行', "
                   "'张三', '粤A·12345', 12345678.90, 9876543.21, 2469135.69, 0, 0), "
                   "('XS2026031500002', '2026-03-15 16:40:00', 'KH-0002', '佛山市南海区大沥镇恒通铝材经营部', "
                   "'李四', null, 1500075.25, 1200060.20, 300015.05, 0, 0)"));
    QVERIFY(f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, countt, price, zk, money, cbj, cb, "
                   "lr) Values ('XS2026030100001', 'P-0001', '不锈钢六角螺栓', 'M12×80 304 全牙 GB5783', "
                   "150000.5, 82.3045, 100, 12345678.90, 65.8436, 9876543.21, 2469135.69), "
                   "('XS2026031500002', 'P-0002', '铝合金型材', '6063-T5 60×40×1.2 银白', 22060, 68.0034, 100, "
                   "1500075.25, 54.4003, 1200060.20, 300015.05)"));
    TFSaleXSD_Report w(nullptr);
    w.resize(1200, 800);
    w.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 3, 1));
    w.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 3, 31));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tabs = w.findChild<QTabWidget *>("RzPageControl2");
    QCOMPARE(tabs->count(), int(delivered + 1));
    QCOMPARE(tabs->tabText(trial), QStringLiteral("试用每日利润汇总表"));
    QCOMPARE(tabs->widget(trial)->objectName(), QStringLiteral("TabSheet_Trial"));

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

void TestSummaryTabs::tabOfUnknownSummaryIsRefused()
{
    const QString problems = SummaryTabs::useTable(tableWith(scratchTab("weekly"), "vehicle"));
    QVERIFY2(problems.contains("dailyOnTrial") && problems.contains("weekly"), qPrintable(problems));
    SummaryTabs::useDeliveredTable();
    QCOMPARE(SummaryTabs::problems(), QString());
    QVERIFY(!SummaryTabs::named("dailyOnTrial"));
}

QTEST_MAIN(TestSummaryTabs)
#include "tst_summarytabs.moc"
