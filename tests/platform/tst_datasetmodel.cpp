/*
 * Exercises DataSetModel, the Qt item model laid over a DataSet, against a scratch database table
 * that is rebuilt before every test. Each test opens a DataSet on that table, wraps it in a model,
 * then drives one side and checks the other. Field settings surface as headers, roles and flags.
 * Navigation, inserts, filters, freezes and cached updates surface as consistent model changes.
 * setData edits and posts rows through the data set, and a QTableView's current index and the data
 * set's current row follow each other.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/DataSetModel.h"
#include "tests/common/ScratchDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

class TstDataSetModel : public QObject
{
    Q_OBJECT
private:
    // Must stay declared before m_db, which is initialised from it; members are constructed in
    // declaration order.
    ScratchDatabase m_scratch{QStringLiteral("model")};
    QSqlDatabase m_db = m_scratch.db();

    // Reads a single value straight from the table, so tests check what was really written rather
    // than what the model reports.
    QVariant scalar(const QString &sql) { return m_scratch.scalar(sql); }

private slots:
    void initTestCase() { QVERIFY(m_scratch.isOpen()); }

    // Runs before each test: dropping and rebuilding the table gives every test the same rows A, B
    // and C, so edits made by one test cannot leak into the next.
    void init()
    {
        QVERIFY(m_scratch.exec("DROP TABLE IF EXISTS Item"));
        // Row A has flags -1 and row B has 0, which the check-box tests read as Checked and
        // Unchecked. Row C's NULL price is the empty case for the formatter.
        QVERIFY(m_scratch.exec("CREATE TABLE Item(sid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE, "
                               "price REAL, flags INTEGER DEFAULT -1)"));
        QVERIFY(
            m_scratch.exec("INSERT INTO Item(code, price, flags) VALUES ('A', 1.5, -1), ('B', 2, 0), ('C', NULL, -1)"));
    }

    void columnsHeadersAndRoles()
    {
        DataSet ds(m_db);
        ds.open("select * from Item order by sid");
        DataSetModel m(&ds);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnCount(), 4);
        ds.fieldByName("code")->setDisplayLabel("产品编号");
        ds.fieldByName("code")->setDisplayWidth(70);
        ds.fieldByName("sid")->setVisible(false);
        ds.fieldByName("flags")->setCheckBox(true);
        ds.fieldByName("price")->setFormatter(
            [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); });
        // Only the listed fields get columns, in this order, so sid drops out. "missing" names no
        // field, yet it still takes a column (the count stays 4), titled with its own name and
        // holding no data.
        m.setColumns({"code", "price", "flags", "missing"});
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("产品编号"));
        QCOMPARE(m.headerData(0, Qt::Horizontal, DataSetModel::DisplayWidthRole).toInt(), 70);
        QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), QString("missing"));
        // The field lookup ignores case: "PRICE" finds column 1. A field that has no column, such
        // as sid here, gives -1.
        QCOMPARE(m.columnOfField("PRICE"), 1);
        QCOMPARE(m.columnOfField("sid"), -1);
        // DisplayRole goes through the formatter, so 1.5 shows as "1.50", while EditRole keeps the
        // raw double.
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString("1.50"));
        QCOMPARE(m.data(m.index(0, 1), Qt::EditRole).toDouble(), 1.5);
        QCOMPARE(m.data(m.index(2, 1)).toString(), QString());
        QCOMPARE(m.data(m.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m.data(m.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable);
        QVERIFY(!m.data(m.index(0, 3)).isValid());
        // Read-only works at two levels: the field's flag removes editing from its own column
        // only, and the model's flag removes it from every column.
        ds.fieldByName("code")->setReadOnly(true);
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        m.setReadOnly(true);
        QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
    }

    // Every change of the data set reaches the model as a consistent Qt model change (the tester checks
    // row counts against the signals at each step).
    void staysConsistentThroughChanges()
    {
        // The model exists before open, so the tester sees the data set go from closed to three
        // rows.
        DataSet ds(m_db);
        DataSetModel m(&ds);
        // With QtTest reporting, any signal that disagrees with the row counts fails this test at
        // the step that caused it.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.open("select * from Item order by sid");
        QCOMPARE(m.rowCount(), 3);
        // An appended row shows in the model at once, and cancel takes it away again.
        QVERIFY(ds.append());
        QCOMPARE(m.rowCount(), 4);
        ds.cancel();
        QCOMPARE(m.rowCount(), 3);
        // Without setColumns the columns are sid, code, price and flags. A row inserted at the
        // first row becomes model row 0, and its code sits in column 1.
        ds.first();
        QVERIFY(ds.insert());
        ds.setValue("code", "N");
        QVERIFY(ds.post());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString("N"));
        QCOMPARE(scalar("select count(*) from Item").toInt(), 4);
        // remove deletes the current row, which is the posted "N" row.
        ds.remove();
        QCOMPARE(m.rowCount(), 3);
        ds.setFilter([](const DataSetRow &r) { return r.value("code").toString() != "B"; });
        QCOMPARE(m.rowCount(), 2);
        QVERIFY_THROWS_EXCEPTION(DataSetError,
                                 ds.setFilter([](const DataSetRow &) -> bool { throw DataSetError("bad"); }));
        QCOMPARE(m.rowCount(), 3); // a failing filter is dropped and the model is whole again
        QVERIFY(!ds.isFiltered());
        // Sorting by column 1 (code) in descending order puts C first.
        m.sort(1, Qt::DescendingOrder);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString("C"));
        {
            ControlsFreezer freeze(ds);
            QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
            // Cached updates hold the removals back from the table, so cancelUpdates below can
            // restore all three rows.
            ds.setCachedUpdates(true);
            ds.first();
            while (!ds.eof())
                ds.remove();
            QCOMPARE(resets.count(), 0); // silent while frozen ...
            QCOMPARE(m.rowCount(), 3);
            QVERIFY(!m.data(m.index(2, 1)).isValid()); // ... and safe to paint meanwhile
        }
        // Once the freezer goes out of scope, the model shows the data set's real state: every row
        // has been removed.
        QCOMPARE(m.rowCount(), 0);
        ds.cancelUpdates();
        QCOMPARE(m.rowCount(), 3);
        // A requery followed by close must leave the model empty rather than holding the requeried
        // rows.
        ds.requery();
        ds.close();
        QCOMPARE(m.rowCount(), 0);
    }

    void editingThroughTheModel()
    {
        DataSet ds(m_db);
        ds.open("select * from Item order by sid");
        DataSetModel m(&ds);
        // Column 2 is price. Editing row 1 moves the data set to that row and puts it into Edit
        // state.
        QVERIFY(m.setData(m.index(1, 2), 9.25));
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.state(), DataSet::State::Edit);
        // Before flags is a check box, a CheckStateRole write still returns true. Once it is a
        // check box, Checked is written, and row B's flags end as -1.
        QVERIFY(m.setData(m.index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
        ds.fieldByName("flags")->setCheckBox(true);
        QVERIFY(m.setData(m.index(1, 3), Qt::Checked, Qt::CheckStateRole));
        // Editing another row posts this one.
        QVERIFY(m.setData(m.index(0, 1), "A2"));
        // Row B's edits reached the table, written when the edit of row 0 forced a post.
        QCOMPARE(scalar("select price from Item where code='B'").toDouble(), 9.25);
        QCOMPARE(scalar("select flags from Item where code='B'").toInt(), -1);
        // Cancelling the open edit of row 0 means "A2" is never written.
        ds.cancel();
        QCOMPARE(scalar("select count(*) from Item where code='A2'").toInt(), 0);

        // A write error inside the event loop is reported, not thrown through Qt.
        QStringList reported;
        DataSet::setErrorReporter([&](const QString &m) { reported << m; });
        // Row 0 is edited here, and the same row is then changed behind the data set's back, so
        // moving to row 2 must post against a row that no longer matches.
        QVERIFY(m.setData(m.index(0, 2), 3.0));
        QSqlQuery(m_db).exec("UPDATE Item SET price = 4 WHERE code='A'");
        // The conflict comes back as a false result plus a reported message, and the data set
        // stays on row 0.
        QVERIFY(!m.setData(m.index(2, 2), 1.0));
        // Cleared because the reporter captures the local list by reference, and that list is gone
        // once this test returns.
        DataSet::setErrorReporter({});
        QCOMPARE(reported, QStringList({DataSet::kConflictMessage}));
        QCOMPARE(ds.currentRow(), 0);
    }

    void viewFollowsCurrentRow()
    {
        DataSet ds(m_db);
        ds.open("select * from Item order by sid");
        DataSetModel m(&ds);
        QTableView view;
        view.setModel(&m);
        // From here the view's current index and the data set's current row follow each other in
        // both directions.
        m.followCurrentRow(&view);
        QCOMPARE(view.currentIndex().row(), 0);
        ds.last();
        QCOMPARE(view.currentIndex().row(), 2);
        view.setCurrentIndex(m.index(1, 1));
        QCOMPARE(ds.currentRow(), 1);
        // A refused post keeps both on the edited row.
        ds.setBeforePost([] { return false; });
        ds.edit();
        ds.setValue("code", "x");
        view.setCurrentIndex(m.index(0, 1));
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(view.currentIndex().row(), 1);
    }
};

QTEST_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
