#include "delivery/SaleReport.h"
#include "delivery/SummaryQueries.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/common/TestFixture.h"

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
    QCOMPARE(SummaryTabs::problems(), QString());
    QCOMPARE(SummaryTabs::summaries().size(), SummaryQueries::kSummaryCount);
    QCOMPARE(SummaryTabs::all().size(), SummaryQueries::kSummaryCount + 3);
    for (int i = 0; i < SummaryTabs::summaries().size(); ++i)
        QCOMPARE(int(*SummaryTabs::summaries().at(i)->summary), i);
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

QTEST_MAIN(TestSummaryTabs)
#include "tst_summarytabs.moc"
