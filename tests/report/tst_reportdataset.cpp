// Data sets of the program feeding layouts: live rows, filter and sort, a destroyed data set, field lists.
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSetSource.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreparer.h"

#include <QSqlQuery>
#include <QtTest>

// Tests how database data sets feed report layouts through a data registry. initTestCase opens a
// named in-memory SQLite connection holding three rows, and the other tests reach it by that name,
// so it must run first. Each test registers a DataSet under a dotted name, builds a layout of
// bands and memos, and runs ReportPreparer over registry, variables and functions, comparing the
// printed page texts. They show that a filter or sort applied after registration changes the next
// preparation, that declared variables print empty until set, and that a destroyed data set keeps
// its declared field list.
class TestReportDataSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The connection name lets later tests fetch this database with QSqlDatabase::database; an
        // in-memory database exists only while this connection stays open.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reportds");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table xsfh_content (sid integer primary key, itemname text, money real)"));
        // sid is assigned 1 to 3 in insertion order, so "order by sid" keeps this order; the money
        // total is 1.5 + 2.25 + 4 = 7.75.
        QVERIFY(q.exec("insert into xsfh_content (itemname, money) values ('螺丝', 1.5), ('螺母', 2.25), ('垫片', 4)"));
    }

    void layoutPrintsTheDataSetsVisibleRows()
    {
        DataSet ds(QSqlDatabase::database("reportds"));
        ds.open("select sid, itemname, money from xsfh_content order by sid");
        ReportDataRegistry reg;
        ReportDataSetSource::registerDataSet(reg, "FSaleXSD.XSReport", &ds);
        // The lowercase key finds the mixed-case registration, so registry keys match without
        // regard to case; the fields are the query's columns in select order.
        QCOMPARE(reg.fields("fsalexsd.xsreport"), (QStringList{"sid", "itemname", "money"}));

        ReportLayout l;
        ReportPage *p = l.addPage();
        ReportBand *md = p->addBand(BandType::MasterData, "MasterData1", 20);
        md->dataSet = "FSaleXSD.XSReport";
        ReportBand *sum = p->addBand(BandType::ReportSummary, "Sum", 20);
        auto line = std::make_unique<MemoObject>();
        // "ItemName" still prints the column "itemname", so field names in expressions also match
        // without regard to case.
        line->setText("[FSaleXSD.XSReport.\"ItemName\"]");
        l.addObject(md, std::move(line));
        auto total = std::make_unique<MemoObject>();
        total->setText("[SUM([FSaleXSD.XSReport.\"money\"])]");
        l.addObject(sum, std::move(total));

        ReportVariables vars;
        ReportFunctions fns;
        PreparedReport out;
        QVERIFY(ReportPreparer(l, reg, vars, fns).prepare(&out));
        QCOMPARE(out.pages[0].texts(), (QStringList{"螺丝", "螺母", "垫片", "7.75"}));

        // Only 2.25 and 4 pass the filter, the descending sort puts 4 first, and the sum covers
        // just those rows (6.25), so the registered source reads the data set's current view at
        // each preparation.
        ds.setFilter([](const DataSetRow &r) { return r.value("money").toDouble() > 2; });
        ds.sort("money", Qt::DescendingOrder);
        QVERIFY(ReportPreparer(l, reg, vars, fns).prepare(&out));
        QCOMPARE(out.pages[0].texts(), (QStringList{"垫片", "螺母", "6.25"}));
    }

    // Variables the program sets only before a print are declared at start, so the designer lists them;
    // declaring never disturbs a value, and a declared variable prints empty until set.
    void declaredVariablesAreListedAndPrintEmptyUntilSet()
    {
        ReportVariables vars;
        vars.set("公司名称", "翎澈商贸");
        vars.declare("件数");
        // Declaring a name that already has a value leaves the value alone and adds no second
        // entry; names keep first-use order.
        vars.declare("公司名称");
        QCOMPARE(vars.names(), (QStringList{"公司名称", "件数"}));
        QCOMPARE(vars.value("公司名称").toString(), QString("翎澈商贸"));
        bool found = true;
        // A declared but unset variable reports not found.
        vars.value("件数", &found);
        QVERIFY(!found);

        ReportLayout l;
        ReportBand *b = l.addPage()->addBand(BandType::ReportTitle, "Title", 20);
        auto m = std::make_unique<MemoObject>();
        // A quoted name in brackets reads a variable; while it is unset the brackets print
        // nothing, giving "共件".
        m->setText("共[\"件数\"]件");
        l.addObject(b, std::move(m));
        ReportDataRegistry reg;
        ReportFunctions fns;
        PreparedReport out;
        QVERIFY(ReportPreparer(l, reg, vars, fns).prepare(&out));
        QCOMPARE(out.pages[0].texts(), QStringList{"共件"});
        vars.set("件数", 2);
        QVERIFY(ReportPreparer(l, reg, vars, fns).prepare(&out));
        QCOMPARE(out.pages[0].texts(), QStringList{"共2件"});
        // Setting a declared variable adds no duplicate name.
        QCOMPARE(vars.names(), (QStringList{"公司名称", "件数"}));
    }

    void destroyedDataSetReadsAsMissingButKeepsFields()
    {
        ReportDataRegistry reg;
        {
            DataSet ds(QSqlDatabase::database("reportds"));
            ds.open("select itemname from xsfh_content");
            // The explicit field list replaces the query's single column as the fields the
            // registry reports.
            ReportDataSetSource::registerDataSet(reg, "FProduct.Product", &ds, {"A_Code", "A_Name"});
            QCOMPARE(reg.source("FProduct.Product")->rowCount(), 3);
        }
        // Once the DataSet is destroyed at the end of the block, the registry returns no source
        // for its key.
        QVERIFY(!reg.source("FProduct.Product"));
        QCOMPARE(reg.fields("FProduct.Product"), (QStringList{"A_Code", "A_Name"})); // the designer still sees them
        // The short name after the dot resolves to the full registered key.
        QCOMPARE(reg.resolveKey("Product"), QString("FProduct.Product"));
    }
};

QTEST_MAIN(TestReportDataSet)
#include "tst_reportdataset.moc"
