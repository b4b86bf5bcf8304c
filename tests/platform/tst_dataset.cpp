/*
 * Exercises DataSet against SQLite, with two named connections on one temporary file standing for
 * two workstations: ws1 holds the data sets under test, and ws2 makes concurrent changes and,
 * through scalar, reads what ws1 wrote. init recreates the keyed Client table and the keyless
 * Loose table with the same four rows before each slot. Slots open a DataSet on ws1, move, edit,
 * post, cache or re-read rows, and compare results with direct queries or with a fresh DataSet on
 * ws2. Helpers compare row values strictly, including type, NULL, and the difference between empty
 * and null text.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <malloc.h>

// Two connections on one file stand for two workstations sharing the database.
class TstDataSet : public QObject
{
    Q_OBJECT
private:
    // Holds the database file for the whole run; the directory and the file go away when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QSqlDatabase m_ws1, m_ws2;

    // QVERIFY2 inside this helper returns only from the helper. A failed statement marks the test
    // as failed, but the calling slot keeps running.
    void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &b : binds)
            q.addBindValue(b);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text() + " / " + sql));
    }
    // Always reads through ws2, so it sees what ws1 committed and not ws1's DataSet memory. A
    // failed statement, no row and a NULL value all give an invalid QVariant, which the tests
    // compare with QVariant() for deleted rows or NULL columns.
    QVariant scalar(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(m_ws2);
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec() || !q.next() || q.value(0).isNull())
            return QVariant();
        return q.value(0);
    }
    // `ds` holds `expected` row by row: the same values of the same types, NULL apart from empty text.
    void compareRows(const DataSet &ds, const QList<QVariantList> &expected)
    {
        QCOMPARE(ds.recordCount(), int(expected.size()));
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected.at(r).size(); ++c) {
                const QVariant want = expected.at(r).at(c), got = ds.valueAt(r, c);
                const QByteArray where = QByteArray::number(r) + "/" + QByteArray::number(c);
                QVERIFY2(got.metaType() == want.metaType(), where + " " + got.typeName() + " " + want.typeName());
                QVERIFY2(got.isNull() == want.isNull(), where);
                QVERIFY2(got == want, where);
                if (want.typeId() == QMetaType::QString)
                    QVERIFY2(got.toString().isNull() == want.toString().isNull(), where);
            }
        }
    }
    // Lists the code of every row the data set shows, in its current order, so sort, filter and
    // placement checks can compare with one list.
    QStringList codes(const DataSet &ds)
    {
        QStringList out;
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.valueAt(i, "code").toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath("t.db");
        // Two connection names on the same file give two independent SQLite connections, as two
        // workstations would have.
        m_ws1 = QSqlDatabase::addDatabase("QSQLITE", "ws1");
        m_ws1.setDatabaseName(file);
        QVERIFY(m_ws1.open());
        m_ws2 = QSqlDatabase::addDatabase("QSQLITE", "ws2");
        m_ws2.setDatabaseName(file);
        QVERIFY(m_ws2.open());
        exec(m_ws1, "PRAGMA synchronous=OFF"); // test speed only
        exec(m_ws2, "PRAGMA synchronous=OFF");
    }

    void init()
    {
        // Both tables are dropped and recreated before every slot. Rows are inserted in the order
        // C03, c01, C02, D10, which is therefore the id order. The NOCASE collation makes 'order
        // by code' give c01, C02, C03, D10.
        exec(m_ws1, "DROP TABLE IF EXISTS Client");
        exec(m_ws1, "DROP TABLE IF EXISTS Loose");
        exec(m_ws1, "CREATE TABLE Client(id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT COLLATE NOCASE NOT NULL "
                    "UNIQUE, name TEXT COLLATE NOCASE, credit REAL, flags INTEGER DEFAULT -1, made TEXT)");
        exec(m_ws1, "CREATE TABLE Loose(code TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, credit REAL)");
        const QList<QVariantList> rows = {
            {"C03", "甲公司", 100.0}, {"c01", "Alpha", 0.5}, {"C02", "alphabet", QVariant()}, {"D10", "Beta", 7.0}};
        for (const auto &r : rows) {
            exec(m_ws1, "INSERT INTO Client(code, name, credit) VALUES (?, ?, ?)", r);
            exec(m_ws1, "INSERT INTO Loose(code, name, credit) VALUES (?, ?, ?)", r);
        }
    }

    // Posting writes only the changed columns, after checking they still hold what was read; whatever
    // another workstation changed meanwhile is either kept (other columns) or reported (same column,
    // deleted row), never overwritten.
    void postDetectsConflicts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("otherSql");
        QTest::addColumn<QString>("myField");
        QTest::addColumn<QVariant>("myValue");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QVariant>("creditAfter");
        // Client is written by its key; Loose has none, so a row is found by all the values read and a
        // change of any column by someone else is a conflict.
        for (const QString t : {"Client", "Loose"}) {
            const QByteArray tag = t.toUtf8() + ": ";
            const bool keyless = t == "Loose";
            QTest::newRow(tag + "other column changed")
                << t << "UPDATE %1 SET name='Other' WHERE code='C02'"
                << "credit" << QVariant(9.5) << keyless << "Other" << (keyless ? QVariant() : QVariant(9.5));
            QTest::newRow(tag + "same column changed")
                << t << "UPDATE %1 SET credit=1 WHERE code='C02'"
                << "credit" << QVariant(9.5) << true << "alphabet" << QVariant(1.0);
            QTest::newRow(tag + "row deleted") << t << "DELETE FROM %1 WHERE code='C02'"
                                               << "name" << QVariant("X") << true << QString() << QVariant();
            QTest::newRow(tag + "nothing else happened") << t << ""
                                                         << "name" << QVariant("New") << false << "New" << QVariant();
        }
        // Changing the key itself on Client must write and then be found under the new code C22.
        QTest::newRow("key column changed by me") << "Client"
                                                  << ""
                                                  << "code" << QVariant("C22") << false << "alphabet" << QVariant();
    }
    void postDetectsConflicts()
    {
        QFETCH(QString, table);
        QFETCH(QString, otherSql);
        QFETCH(QString, myField);
        QFETCH(QVariant, myValue);
        QFETCH(bool, conflict);
        QFETCH(QString, nameAfter);
        QFETCH(QVariant, creditAfter);

        DataSet ds(m_ws1);
        // Client is read with its id so posts can find the row by key; Loose is read without a key
        // column.
        ds.open(
            QString("select %1 code, name, credit from %2 order by code").arg(table == "Client" ? "id," : "", table));
        QVERIFY(ds.locate("code", "C02"));
        if (!otherSql.isEmpty())
            exec(m_ws2, otherSql.arg(table));
        QVERIFY(ds.edit());
        ds.setValue(myField, myValue);
        bool threw = false;
        try {
            ds.post();
        } catch (const DataSetError &e) {
            threw = true;
            QCOMPARE(e.message(), DataSet::kConflictMessage);
        }
        QCOMPARE(threw, conflict);
        // A refused post keeps the edit so the user's values are not lost; only cancel returns to
        // browsing.
        QCOMPARE(ds.state(), conflict ? DataSet::State::Edit : DataSet::State::Browse);
        // After a successful key change the row is looked up under its new code; otherwise it is
        // still C02.
        const QString code = myField == "code" && !conflict ? myValue.toString() : QString("C02");
        QCOMPARE(scalar(QString("select name from %1 where code=?").arg(table), {code}).toString(), nameAfter);
        QCOMPARE(scalar(QString("select credit from %1 where code=?").arg(table), {code}), creditAfter);
        if (conflict) {
            ds.cancel();
            QCOMPARE(ds.state(), DataSet::State::Browse);
        }
    }

    void insertReturnsAutonumberAndDefaults()
    {
        DataSet ds(m_ws1);
        // A statement that matches no rows still yields the fields, so append has a layout to
        // fill.
        ds.open("select * from Client where 1=2");
        QVERIFY(ds.isEmpty());
        QVERIFY(ds.append());
        QCOMPARE(ds.recordCount(), 1);
        ds.setValue("CODE", "N01"); // names are case-insensitive
        ds.fieldByName("made")->setValue(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        QVERIFY(ds.post());
        // Four rows existed, so the autonumber the database gave is above 4, and post has written
        // it back into the row.
        const qint64 id = ds.asInt("id");
        QVERIFY(id > 4);
        // flags was not set, so -1 can only come from the column default read back after the
        // insert.
        QCOMPARE(ds.value("flags").toInt(), -1); // the column default came back
        QVERIFY(ds.asBool("flags"));
        // A QDateTime is stored as 'yyyy-MM-dd HH:mm:ss' text.
        QCOMPARE(scalar("select made from Client where id=?", {id}).toString(), QString("2024-03-05 08:09:10"));
        QCOMPARE(ds.fieldByName("made")->asDate(), QDate(2024, 3, 5));

        // Yes/no values are stored as -1/0, dates as midnight text.
        QVERIFY(ds.edit());
        ds.setBool("flags", false);
        ds.setValue("made", QDate(2024, 1, 2));
        // typeof(credit) returning 'real' shows the text was converted to a number before binding;
        // it was not stored as text.
        ds.setValue("credit", "12.5"); // text typed into a numeric column stays a number
        QVERIFY(ds.post());
        QCOMPARE(scalar("select flags from Client where id=?", {id}).toInt(), 0);
        QCOMPARE(scalar("select made from Client where id=?", {id}).toString(), QString("2024-01-02 00:00:00"));
        QCOMPARE(scalar("select typeof(credit) from Client where id=?", {id}).toString(), QString("real"));
        QVERIFY(ds.edit());
        ds.setBool("flags", true);
        QVERIFY(ds.post());
        QCOMPARE(scalar("select flags from Client where id=?", {id}).toInt(), -1);
    }

    void writeErrorsKeepTheEdit()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        QVERIFY(ds.append());
        // C03 already exists under the unique index, so the insert fails in the database. The
        // exception leaves the row in Insert so the code can be corrected and posted again.
        ds.setValue("code", "C03"); // unique
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.post());
        QCOMPARE(ds.state(), DataSet::State::Insert);
        ds.setValue("code", "C99");
        QVERIFY(ds.post());
        QCOMPARE(scalar("select count(*) from Client").toInt(), 5);

        // Columns come from two tables, so no update table can be chosen and the post throws until
        // one is named.
        DataSet join(m_ws1);
        join.open("select a.code, b.name from Client a join Loose b on a.code = b.code");
        QVERIFY(join.updateTable().isEmpty());
        QVERIFY(join.edit());
        join.setValue("name", "x");
        QVERIFY_THROWS_EXCEPTION(DataSetError, join.post());
        join.setUpdateTable("Client");
        // Client also has a name column, yet the count check shows that the join's name, read from
        // Loose, was not written to it.
        QVERIFY(join.post()); // the column of the other table is not written
        QCOMPARE(scalar("select count(*) from Client where name='x'").toInt(), 0);
    }

    void removeDeletesByKey()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Loose order by code");
        QVERIFY(ds.locate("code", "C02"));
        // A before-delete handler returning false cancels the removal without an exception.
        ds.setBeforeDelete([] { return false; });
        QVERIFY(!ds.remove());
        QCOMPARE(ds.recordCount(), 4);
        // An empty function clears the handler, so the next remove goes ahead.
        ds.setBeforeDelete({});
        QVERIFY(ds.remove());
        QCOMPARE(codes(ds), QStringList({"c01", "C03", "D10"}));
        QCOMPARE(ds.asString("code"), QString("C03")); // the next row becomes current
        QCOMPARE(scalar("select count(*) from Loose").toInt(), 3);
        // The other workstation deletes the row that is now current. Removing it again finds no
        // stored row and must throw, not drop the row from the data set.
        exec(m_ws2, "DELETE FROM Loose WHERE code='C03'");
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.remove());
        QCOMPARE(ds.recordCount(), 3); // nothing pretended
    }

    // Pending changes reach the table together or not at all.
    void cachedUpdatesApplyAtomically_data()
    {
        QTest::addColumn<QString>("badCode"); // code of the appended row; "C03" breaks the unique index
        QTest::addColumn<bool>("ok");
        QTest::newRow("all valid") << "N01" << true;
        QTest::newRow("one insert fails") << "C03" << false;
    }
    // With cached updates, remove, edit and append only change memory until applyUpdates. The bad
    // code C03 makes the insert fail at apply time, after the delete and the update have already
    // been sent.
    void cachedUpdatesApplyAtomically()
    {
        QFETCH(QString, badCode);
        QFETCH(bool, ok);
        DataSet ds(m_ws1);
        ds.setCachedUpdates(true);
        ds.open("select * from Client order by code");
        QVERIFY(ds.locate("code", "D10"));
        // D10 is deleted first, so a failure later in the apply must bring it back.
        ds.remove();
        QVERIFY(ds.locate("code", "c01"));
        ds.edit();
        ds.setValue("name", "Changed");
        QVERIFY(ds.append());
        ds.setValue("code", badCode);
        QVERIFY(ds.post());
        QVERIFY(ds.updatesPending());
        QCOMPARE(scalar("select count(*) from Client").toInt(), 4); // nothing written yet

        bool threw = false;
        try {
            QVERIFY(ds.applyUpdates());
        } catch (const DataSetError &) {
            threw = true;
        }
        QCOMPARE(threw, !ok);
        QCOMPARE(scalar("select count(*) from Client where code='D10'").toInt(), ok ? 0 : 1);
        QCOMPARE(scalar("select name from Client where code='c01'").toString(), QString(ok ? "Changed" : "Alpha"));
        // For C03, a count of 1 is the existing row: the failing insert added nothing. For N01, it
        // is the new row.
        QCOMPARE(scalar("select count(*) from Client where code=?", {badCode}).toInt(), 1);
        QCOMPARE(ds.updatesPending(), !ok);
        if (ok) {
            QVERIFY(ds.locate("code", "N01"));
            QVERIFY(ds.asInt("id") > 4); // autonumber written back
            return;
        }
        // Still pending after the failure: fix and apply again, or revert.
        QVERIFY(ds.locate("code", badCode));
        QCOMPARE(ds.recordCount(), 4);
        QVERIFY(ds.locate("code", "c01"));
        ds.remove(); // edited, then deleted: reverting brings back the stored values
        // Reverting undoes all three changes: the appended row disappears, D10 returns, and c01
        // gets back its stored name even though it was also deleted.
        ds.cancelUpdates();
        QCOMPARE(codes(ds), QStringList({"c01", "C02", "C03", "D10"}));
        QVERIFY(ds.locate("code", "c01"));
        QCOMPARE(ds.asString("name"), QString("Alpha"));
        QVERIFY(!ds.updatesPending());
    }

    // A row changed and then reverted, cancelled or read again shows what a fresh read of the statement
    // shows: the same values of the same types, NULL apart from empty text, in every row.
    void changedRowsComeBackAsRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("edit cancelled") << "cancel";
        QTest::newRow("cached edit reverted") << "revert edit";
        QTest::newRow("cached delete reverted") << "revert delete";
        QTest::newRow("edited, deleted, reverted") << "revert both";
        QTest::newRow("read again") << "refresh";
        QTest::newRow("merged again") << "merge";
    }
    void changedRowsComeBackAsRead()
    {
        QFETCH(QString, change);
        // Empty text in made and a large credit test the '' versus NULL distinction and real
        // precision.
        exec(m_ws1, "UPDATE Client SET made = '', credit = 12345678.91 WHERE code = 'D10'");
        // A long multibyte name and a small fractional credit are the values that must survive a
        // round trip unchanged.
        exec(m_ws1, "UPDATE Client SET name = '深圳市南山区科技园精密五金塑胶制品有限公司', credit = 0.068 "
                    "WHERE code = 'C02'");
        // twice is computed by the statement, so every way of reading again must also supply or
        // keep this derived column.
        const QString sql = "select id, code, name, credit, flags, made, credit * 2 as twice from Client order by id";
        DataSet ds(m_ws1);
        // Cached updates are on only for the revert variants; cancel, refresh and merge work on an
        // uncached data set.
        ds.setCachedUpdates(change.startsWith("revert"));
        ds.open(sql);
        QVERIFY(ds.locate("code", "C02"));
        const int row = ds.currentRow();
        if (change == "cancel" || change.startsWith("revert")) {
            if (change != "revert delete") {
                QVERIFY(ds.edit());
                // The new values differ in every edited column, including setting made to NULL, so
                // an incomplete revert shows up in compareRows.
                ds.setValue("name", "东莞市长安镇精密模具配件有限公司");
                ds.setValue("credit", 150000.5);
                ds.setValue("made", QVariant());
                if (change == "cancel")
                    ds.cancel();
                else
                    QVERIFY(ds.post());
            }
            if (change == "revert delete" || change == "revert both")
                QVERIFY(ds.remove());
            if (change != "cancel")
                ds.cancelUpdates();
        } else if (change == "refresh") {
            QVERIFY(ds.refreshRecordAt(row));
        } else {
            const int idField = ds.fieldIndex("id");
            const qint64 id = ds.valueAt(row, idField).toLongLong();
            // The placement callback returns the held row whose id matches, and -1 otherwise. The
            // merge must report exactly that one row as changed.
            QCOMPARE(ds.mergeRecords("select id, code, name, credit, flags, made, credit * 2 from Client where id = ?",
                                     {id}, [&](const QVariantList &v) { return v.value(idField) == id ? row : -1; }),
                     QList<int>({row}));
        }
        // A fresh read on the other connection gives the reference values for every row, which the
        // changed data set must now match exactly.
        DataSet fresh(m_ws2);
        fresh.open(sql);
        QList<QVariantList> expected;
        for (int r = 0; r < fresh.recordCount(); ++r) {
            QVariantList values;
            for (int f = 0; f < fresh.fieldCount(); ++f)
                values << fresh.valueAt(r, f);
            expected << values;
        }
        compareRows(ds, expected);
        // compareRows reports failures but cannot stop this slot, so it stops here before the
        // pending check adds noise.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!ds.updatesPending());
    }

    void handlerGuardReattachesAfterException()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        QStringList calls;
        // Each handler records its call, so the order and presence of entries show which ones were
        // attached at each moment.
        ds.setFieldChangeHandler("name", [&](DataSetField &f) { calls << "name:" + f.asString(); });
        ds.setFieldChangeHandler("credit", [&](DataSetField &) { calls << "credit"; });
        ds.setBeforePost([&] {
            calls << "beforePost";
            return true;
        });
        ds.edit();
        try {
            // The outer guard detaches the name handler, matched without regard to case, and with
            // DetachBeforePost the before-post handler as well.
            FieldHandlerGuard outer(ds, {"NAME"}, FieldHandlerGuard::DetachBeforePost);
            {
                // The inner guard detaches the same handler. Leaving its scope must not re-attach
                // it while the outer guard still holds it.
                FieldHandlerGuard inner(ds, {"name"});
            }
            ds.setValue("name", "quiet"); // still detached by the outer guard
            ds.setValue("credit", 1);
            ds.post();
            // The throw unwinds through the outer guard, whose destructor must re-attach both
            // handlers even though it leaves by an exception.
            throw DataSetError("boom");
        } catch (const DataSetError &) {
        }
        // Only credit's handler ran: name was detached and the post skipped before-post.
        QCOMPARE(calls, QStringList({"credit"}));
        QVERIFY(ds.isFieldHandlerAttached("name") && ds.isBeforePostAttached());
        ds.edit();
        ds.setValue("name", "loud");
        ds.post();
        // After the guard is gone, both handlers run again, the field handler on setValue before
        // before-post runs on post.
        QCOMPARE(calls, QStringList({"credit", "name:loud", "beforePost"}));
    }

    void scrollGuard()
    {
        DataSet ds(m_ws1);
        int scrolls = 0;
        ds.setAfterScroll([&] { ++scrolls; });
        ds.open("select * from Client order by code");
        // Opening positions on the first row, which counts as one scroll.
        QCOMPARE(scrolls, 1);
        {
            // Inside the guard, requery and the full walk fire no after-scroll; the handler runs
            // once when the guard leaves normally.
            ScrollHandlerGuard g(ds);
            ds.requery();
            for (ds.first(); !ds.eof(); ds.next()) {
            }
        }
        QCOMPARE(scrolls, 2); // run once on leaving
        try {
            // When the guard is left by an exception, the handler is not called, but it is
            // re-attached, so the later last() counts.
            ScrollHandlerGuard g(ds);
            ds.first();
            throw DataSetError("boom");
        } catch (const DataSetError &) {
        }
        QCOMPARE(scrolls, 2); // not run while unwinding ...
        ds.last();
        QCOMPARE(scrolls, 3); // ... but attached again
    }

    void walkAndEvents()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        QStringList seen;
        // eof becomes true only after next is called on the last row, so each row is seen once.
        for (ds.first(); !ds.eof(); ds.next())
            seen << ds.asString("code");
        QCOMPARE(seen, QStringList({"c01", "C02", "C03", "D10"}));
        seen.clear();
        for (ds.last(); !ds.bof(); ds.prior())
            seen << ds.asString("code");
        QCOMPARE(seen, QStringList({"D10", "C03", "C02", "c01"}));

        // Moving off an edited row posts it; a refused post keeps the row and the edit.
        bool allow = false;
        // The before-post handler decides whether the automatic post on leaving a row may go
        // ahead.
        ds.setBeforePost([&] { return allow; });
        ds.first();
        ds.edit();
        ds.setValue("name", "moved");
        // next posts the edit first. A refused post makes next fail, and the data set stays on row
        // 0 with the edit intact.
        QVERIFY(!ds.next());
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.state(), DataSet::State::Edit);
        allow = true;
        QVERIFY(ds.next());
        QCOMPARE(scalar("select name from Client where code='c01'").toString(), QString("moved"));

        // Before-insert can refuse; a cancelled insert returns to the row current before.
        ds.setBeforeInsert([] { return false; });
        QVERIFY(!ds.append());
        ds.setBeforeInsert({});
        // The refused append left the current row where next had put it, at C02.
        QCOMPARE(ds.asString("code"), QString("C02"));
        // insert places the new row at the current position, row 1, pushing C02 down. cancel
        // removes it and makes C02 current again.
        QVERIFY(ds.insert());
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.recordCount(), 5);
        ds.cancel();
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.asString("code"), QString("C02"));
        // An appended row nobody typed into disappears when the user moves away.
        QVERIFY(ds.append());
        QVERIFY(ds.first());
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(scalar("select count(*) from Client").toInt(), 4);

        // Removing rows while walking visits every row once.
        ds.setCachedUpdates(true);
        int visited = 0;
        // remove makes the next row current, so the loop calls next only when it keeps a row. Here
        // c01, C02 and C03 are removed and D10 is stepped past: 4 visits.
        for (ds.first(); !ds.eof();) {
            ++visited;
            if (ds.asString("code").startsWith("C", Qt::CaseInsensitive))
                ds.remove();
            else
                ds.next();
        }
        QCOMPARE(visited, 4);
        QCOMPARE(codes(ds), QStringList({"D10"}));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found"); // code, "" = not found
        // Options are combined as flags in an int and turned back into LocateOptions in the slot.
        // The two field names are separated by ';' and the values are given in the same order.
        const int ci = DataSet::CaseInsensitive, pk = DataSet::PartialKey;
        QTest::newRow("exact") << "name" << QVariantList{"Alpha"} << 0 << "c01";
        // The table collation ignores case, but locate compares in memory, so without
        // CaseInsensitive 'alpha' does not find 'Alpha'.
        QTest::newRow("exact, wrong case") << "name" << QVariantList{"alpha"} << 0 << "";
        QTest::newRow("case-insensitive") << "name" << QVariantList{"ALPHABET"} << ci << "C02";
        // Both Alpha and alphabet start with 'alph' when case is ignored; the first in code order,
        // c01, wins. Case-sensitive, only alphabet (C02) matches.
        QTest::newRow("partial is a prefix") << "name" << QVariantList{"alph"} << (ci | pk) << "c01";
        QTest::newRow("partial, case-sensitive") << "name" << QVariantList{"alph"} << pk << "C02";
        QTest::newRow("not inside") << "name" << QVariantList{"pha"} << (ci | pk) << "";
        // The int 7 matches the stored real 7.0. A null value finds C02, whose credit is NULL.
        QTest::newRow("number") << "credit" << QVariantList{7} << 0 << "D10";
        QTest::newRow("null") << "credit" << QVariantList{QVariant()} << 0 << "C02";
        QTest::newRow("chinese") << "name" << QVariantList{"甲"} << pk << "C03";
        QTest::newRow("two fields") << "name;credit" << QVariantList{"beta", 7.0} << ci << "D10";
        // One differing field is enough to fail: beta matches but credit 8 does not.
        QTest::newRow("two fields, one differs") << "name;credit" << QVariantList{"beta", 8} << ci << "";
    }
    void locate()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, options);
        QFETCH(QString, found);
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        // Starting from the last row shows that a failed locate leaves D10 current.
        ds.last();
        const bool ok = ds.locate(fields, values, DataSet::LocateOptions(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(ds.asString("code"), found.isEmpty() ? QString("D10") : found);
    }

    void filterSortAndBookmarks()
    {
        DataSet ds(m_ws1);
        // Bound parameter 0.1: c01's 0.5 passes, and C02 passes through the null branch, so all
        // four rows are read.
        ds.open("select * from Client where credit > ? or credit is null order by code", {0.1});
        QCOMPARE(codes(ds), QStringList({"c01", "C02", "C03", "D10"}));
        QVERIFY(ds.locate("code", "C03"));
        const DataSet::Bookmark b = ds.bookmark();

        ds.sort("credit", Qt::DescendingOrder);
        // Descending credit: 100 (C03), 7 (D10), 0.5 (c01), and C02's NULL last.
        QCOMPARE(codes(ds), QStringList({"C03", "D10", "c01", "C02"})); // null last when descending
        QCOMPARE(ds.asString("code"), QString("C03"));                  // sorting keeps the row
        ds.setSort({{"name", Qt::AscendingOrder}});
        // Case-insensitive, Latin before Chinese.
        QCOMPARE(codes(ds), QStringList({"c01", "C02", "D10", "C03"}));

        // Only Alpha and alphabet contain 'alpha'. C03 is hidden, so the current row moves to the
        // first row shown.
        ds.setFilter(
            [](const DataSetRow &r) { return r.value("name").toString().contains("alpha", Qt::CaseInsensitive); });
        QCOMPARE(codes(ds), QStringList({"c01", "C02"}));
        QCOMPARE(ds.currentRow(), 0);
        // A bookmark survives filtering, but it cannot be reached while its row is hidden; locate
        // also searches only the visible rows.
        QVERIFY(!ds.gotoBookmark(b)); // filtered out
        QVERIFY(!ds.locate("code", "D10"));
        ds.clearFilter();
        ds.clearSort();
        QCOMPARE(codes(ds), QStringList({"c01", "C02", "C03", "D10"}));
        QVERIFY(ds.gotoBookmark(b));
        QCOMPARE(ds.asString("code"), QString("C03"));
    }

    // Rows as read, rows edited, rows read again after a merge and a row appended sort, filter, locate and
    // keep their bookmarks alike; so does a calculated field over each.
    void rowsReadAndChangedSortAndFindAlike()
    {
        DataSet ds(m_ws1);
        // amount is calculated for each row, and NULL when credit is NULL, so it must follow
        // edited, merged and appended rows alike.
        ds.addCalculatedField("amount", [](const DataSetRow &r) {
            return r.value("credit").isNull() ? QVariant() : QVariant(r.value("credit").toDouble() * 150000.5);
        });
        ds.open("select * from Client order by id");
        QVERIFY(ds.locate("code", "D10"));
        const DataSet::Bookmark d10 = ds.bookmark();
        QVERIFY(ds.edit()); // D10 now has its own values
        ds.setValue("credit", 0.068);
        QVERIFY(ds.post());
        // Only the stored row changes. The merge below then reads it again and places it by
        // finding the held row with the same id.
        exec(m_ws2, "UPDATE Client SET credit = 1234567890.12 WHERE code = 'c01'");
        const int idField = ds.fieldIndex("id");
        ds.mergeRecords("select * from Client where code = 'c01'", {},
                        [&](const QVariantList &v) { return ds.findRow("id", {v.value(idField)}); });
        QVERIFY(ds.append());
        ds.setValue("code", "A09");
        ds.setValue("name", "东莞市长安镇精密模具配件有限公司");
        ds.setValue("credit", 150000.5);
        QVERIFY(ds.post());
        QVERIFY(ds.locate("code", "C03"));
        const DataSet::Bookmark c03 = ds.bookmark();

        ds.sort("credit", Qt::DescendingOrder);
        // Credits after the changes: c01 1234567890.12, A09 150000.5, C03 100, D10 0.068 and C02
        // NULL, so descending puts C02 last.
        QCOMPARE(codes(ds), QStringList({"c01", "A09", "C03", "D10", "C02"}));
        QCOMPARE(ds.asString("code"), QString("C03"));
        QCOMPARE(ds.valueAt(0, "amount"), QVariant(1234567890.12 * 150000.5));
        QCOMPARE(ds.valueAt(3, "amount"), QVariant(0.068 * 150000.5));
        QVERIFY(ds.valueAt(4, "amount").isNull());
        // amount values: c01 and A09 (150000.5 × 150000.5, about 2.25e10) are above 1e9 and
        // hidden. C03 is about 1.5e7, D10 about 1e4, and C02's NULL converts to 0.
        ds.setFilter([](const DataSetRow &r) { return r.value("amount").toDouble() < 1e9; });
        QCOMPARE(codes(ds), QStringList({"C03", "D10", "C02"}));
        QVERIFY(ds.gotoBookmark(d10));
        QCOMPARE(ds.asDouble("credit"), 0.068);
        QVERIFY(!ds.locate("code", "c01"));
        QVERIFY(ds.locate("credit", QVariant(0.068)));
        QCOMPARE(ds.asString("code"), QString("D10"));
        ds.clearFilter();
        ds.clearSort();
        // Without the sort the rows return to id order, with the appended A09 last.
        QCOMPARE(codes(ds), QStringList({"C03", "c01", "C02", "D10", "A09"}));
        QVERIFY(ds.gotoBookmark(c03));
        QCOMPARE(ds.currentRow(), 0);
        // A partial key over multibyte text must match by prefix the same way as Latin text.
        QVERIFY(ds.locate("name", QVariant("东莞市长安镇精密模具"), DataSet::PartialKey));
        QCOMPARE(ds.asString("code"), QString("A09"));
    }

    void requeryKeepsCurrentRow()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        QVERIFY(ds.locate("code", "C03"));
        // Both new codes sort before C03, so C03 moves from row 2 to row 4 in the six rows read
        // again.
        exec(m_ws2, "INSERT INTO Client(code, name) VALUES ('A00', 'first'), ('B00', 'second')");
        exec(m_ws2, "UPDATE Client SET name='renamed' WHERE code='C03'");
        QVERIFY(ds.requery());
        QCOMPARE(ds.recordCount(), 6);
        QCOMPARE(ds.currentRow(), 4);
        QCOMPARE(ds.asString("name"), QString("renamed"));
        // The current row gone: the same position.
        exec(m_ws2, "DELETE FROM Client WHERE code='C03'");
        QVERIFY(ds.requery());
        QCOMPARE(ds.currentRow(), 4);
        QCOMPARE(ds.asString("code"), QString("D10"));
    }

    // One row read again in place: what another command stored shows, even where the statement would
    // not find the row any more; the other rows and the position stay.
    void refreshRecordInPlace()
    {
        DataSet ds(m_ws1);
        // All rows have the default flags -1, so all four are read. The update below makes C03
        // fail this condition.
        ds.open("select * from Client where flags = -1 order by code");
        QVERIFY(ds.locate("code", "C03"));
        QSignalSpy changed(&ds, &DataSet::rowChanged);
        exec(m_ws2, "UPDATE Client SET flags = 0, name = 'gone from the statement' WHERE code = 'C03'");
        exec(m_ws2, "UPDATE Client SET name = 'not current' WHERE code = 'c01'");
        // refreshRecord reads only the current row again: C03 takes its new name and flags even
        // though the statement would drop it, and c01 keeps its old name.
        QVERIFY(ds.refreshRecord());
        QCOMPARE(codes(ds), QStringList({"c01", "C02", "C03", "D10"}));
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(ds.asString("name"), QString("gone from the statement"));
        QCOMPARE(ds.asInt("flags"), 0);
        QCOMPARE(ds.valueAt(0, "name").toString(), QString("Alpha"));
        QCOMPARE(changed.count(), 1);
        // One rowChanged, carrying row index 2 (C03), and no other signal for the unchanged rows.
        QCOMPARE(changed.first().first().toInt(), 2);

        // Not while edited, nor with a pending cached change: the user's typing is never replaced.
        QVERIFY(ds.edit());
        ds.setValue("name", "typed");
        QVERIFY(!ds.refreshRecord());
        QCOMPARE(ds.asString("name"), QString("typed"));
        ds.cancel();
        // Cached updates are turned on while the data set is open, so the post below only stores a
        // pending change, which refreshRecord must also respect.
        ds.setCachedUpdates(true);
        QVERIFY(ds.edit());
        ds.setValue("name", "pending");
        QVERIFY(ds.post());
        QVERIFY(!ds.refreshRecord());
        QCOMPARE(ds.asString("name"), QString("pending"));
        ds.cancelUpdates();
        ds.setCachedUpdates(false);

        // A row deleted meanwhile stays as it was read.
        exec(m_ws2, "DELETE FROM Client WHERE code = 'C03'");
        QVERIFY(!ds.refreshRecord());
        QCOMPARE(ds.asString("code"), QString("C03"));
    }

    // Any row read again in place, the current one staying current.
    void refreshRecordAtAnyRow()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by code");
        QVERIFY(ds.locate("code", "C02"));
        exec(m_ws2, "UPDATE Client SET name = 'renamed' WHERE code = 'D10'");
        QSignalSpy current(&ds, &DataSet::currentRowChanged);
        // Row 3 is D10 in code order. Reading it again leaves C02 current at row 1, and no
        // currentRowChanged is emitted.
        QVERIFY(ds.refreshRecordAt(3));
        QCOMPARE(ds.valueAt(3, "name").toString(), QString("renamed"));
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(current.count(), 0);
        // Four rows means index 4 is out of range, and the call reports false.
        QVERIFY(!ds.refreshRecordAt(4));
        QVERIFY(ds.edit());
        QVERIFY(!ds.refreshRecordAt(3)); // not while a row is edited
        ds.cancel();
    }

    // Rows stored since open are added without running the statement again: after the rows held, or
    // where the sort puts them; the current row stays, the filter applies.
    void appendRecordsStoredSinceOpen()
    {
        // The row is stored before open, but each statement below excludes A00, so appendRecords
        // is the only way it arrives.
        exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('A00', 'added', 1)");
        const QString added = "select * from Client where code = ?";
        {
            DataSet ds(m_ws1);
            ds.open("select * from Client where code <> 'A00' order by id");
            QVERIFY(ds.locate("code", "c01"));
            QSignalSpy inserted(&ds, &DataSet::rowInserted);
            QSignalSpy reset(&ds, &DataSet::rowsReset);
            // The return value is the index the row got. With id order and no sort it goes after
            // the four held rows, at 4, and c01 stays current at 1.
            QCOMPARE(ds.appendRecords(added, {"A00"}), 4);
            QCOMPARE(codes(ds), QStringList({"C03", "c01", "C02", "D10", "A00"}));
            QCOMPARE(ds.currentRow(), 1);
            QCOMPARE(inserted.count(), 1);
            QCOMPARE(inserted.first().first().toInt(), 4);
            QCOMPARE(reset.count(), 0);
            // Rows read from the database are not pending changes, even though they arrived after
            // open.
            QVERIFY(!ds.updatesPending());
            QCOMPARE(ds.appendRecords(added, {"none"}), -1);
            // A statement whose columns do not match the open fields (only code here) throws, not
            // adding a partial row.
            QVERIFY_THROWS_EXCEPTION(DataSetError, ds.appendRecords("select code from Client"));
        }
        {
            DataSet ds(m_ws1);
            ds.open("select * from Client where code <> 'A00' order by id");
            ds.sort("code");
            QVERIFY(ds.locate("code", "C02"));
            // With a sort on code, A00 is placed at index 0. C02 stays current, though it moved
            // from row 1 to row 2.
            QCOMPARE(ds.appendRecords(added, {"A00"}), 0);
            QCOMPARE(codes(ds), QStringList({"A00", "c01", "C02", "C03", "D10"}));
            QCOMPARE(ds.asString("code"), QString("C02"));
            ds.setFilter([](const DataSetRow &r) { return r.value("credit").toDouble() > 5; });
            exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('A01', 'small', 2)");
            // A01's credit of 2 fails the filter, so it is not shown and -1 is returned.
            QCOMPARE(ds.appendRecords(added, {"A01"}), -1);
        }
        {
            DataSet ds(m_ws1);
            ds.open("select * from Client where code = 'none'");
            int scrolled = 0;
            // The handler is set after open, so only the scroll caused by the first row appearing
            // in an empty set is counted.
            ds.setAfterScroll([&] { ++scrolled; });
            QCOMPARE(ds.appendRecords(added, {"A00"}), 0);
            QCOMPARE(ds.currentRow(), 0);
            QCOMPARE(ds.asString("name"), QString("added"));
            QCOMPARE(scrolled, 1);
        }
    }

    // A row being inserted, stored by other means, takes the stored values in its place: one row changed
    // for the grids, nothing pending, current, after-scroll run once. Otherwise nothing changes.
    void replaceInsertedRecordInPlace_data()
    {
        QTest::addColumn<QString>("sortedBy");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("stored") << QString() << QString("A07") << true;
        QTest::newRow("statement finds none") << QString() << QString("none") << false;
        // While a sort is active, the inserted row is not replaced even though the statement finds
        // it.
        QTest::newRow("sorted") << QString("code") << QString("A07") << false;
    }

    void replaceInsertedRecordInPlace()
    {
        QFETCH(QString, sortedBy);
        QFETCH(QString, storedCode);
        QFETCH(bool, replaced);
        DataSet ds(m_ws1);
        ds.setCachedUpdates(true);
        ds.open("select * from Client order by id");
        if (!sortedBy.isEmpty())
            ds.sort(sortedBy);
        const QStringList held = codes(ds);
        // C02 exists, but no row is being inserted, so there is nothing to replace.
        QVERIFY(!ds.replaceInsertedRecord("select * from Client where code = ?", {"C02"})); // not inserting
        QVERIFY(ds.append());
        ds.setValue("code", "A07");
        ds.setValue("name", "typed name");
        // The other workstation stores A07 with different values from the ones typed; if the row
        // is replaced, it must show those stored values.
        exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('A07', 'stored name', 1250000.068)");
        int scrolled = 0;
        ds.setAfterScroll([&] { ++scrolled; });
        QSignalSpy changed(&ds, &DataSet::rowChanged);
        QSignalSpy removed(&ds, &DataSet::rowRemoved);
        QSignalSpy inserted(&ds, &DataSet::rowInserted);
        QSignalSpy reset(&ds, &DataSet::rowsReset);
        QCOMPARE(ds.replaceInsertedRecord("select * from Client where code = ?", {storedCode}), replaced);
        // In every case the inserted row stays last, one past the held rows, and no row is added,
        // removed or reset.
        QCOMPARE(ds.recordCount(), held.size() + 1);
        QCOMPARE(ds.currentRow(), held.size());
        QCOMPARE(removed.count() + inserted.count() + reset.count(), 0);
        if (!replaced) {
            QCOMPARE(ds.state(), DataSet::State::Insert);
            QCOMPARE(ds.asString("name"), QString("typed name"));
            QCOMPARE(changed.count(), 0);
            QCOMPARE(scrolled, 0);
            ds.cancel();
            // Cancelling the unreplaced insert leaves exactly the rows held before.
            QCOMPARE(codes(ds), held);
            return;
        }
        QCOMPARE(ds.state(), DataSet::State::Browse);
        QCOMPARE(codes(ds), held + QStringList{"A07"});
        QCOMPARE(ds.asString("name"), QString("stored name"));
        QCOMPARE(ds.asDouble("credit"), 1250000.068);
        QVERIFY(!ds.value("id").isNull());
        // After replacement the row holds what the database stored, id included, and nothing is
        // left to write.
        QVERIFY(!ds.updatesPending());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), held.size());
        QCOMPARE(scrolled, 1);
        // Read from the database: it stays after the cached changes are reverted, and reads again in place.
        ds.cancelUpdates();
        QCOMPARE(codes(ds), held + QStringList{"A07"});
        exec(m_ws2, "UPDATE Client SET name = 'renamed' WHERE code = 'A07'");
        QVERIFY(ds.refreshRecord());
        QCOMPARE(ds.asString("name"), QString("renamed"));
    }

    // Values compare as the database would hold them.
    void sameValueAsStored_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        // NULL text equals NULL, but empty text equals neither form of NULL. A whole number equals
        // the real with the same value, and zero is not NULL.
        QTest::newRow("null text and null") << QVariant(QString()) << QVariant() << true;
        QTest::newRow("empty text and null") << QVariant(QStringLiteral("")) << QVariant() << false;
        QTest::newRow("empty text and null text") << QVariant(QStringLiteral("")) << QVariant(QString()) << false;
        QTest::newRow("whole number and real") << QVariant(150000) << QVariant(150000.0) << true;
        QTest::newRow("reals apart") << QVariant(0.068) << QVariant(0.07) << false;
        QTest::newRow("zero and null") << QVariant(0) << QVariant() << false;
    }

    void sameValueAsStored()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        // Both argument orders are checked, so the comparison must be symmetric.
        QCOMPARE(DataSet::sameValue(a, b), same);
        QCOMPARE(DataSet::sameValue(b, a), same);
    }

    // Rows inserted and then stored by other means become the rows the statement reads, where they are:
    // only the values that differ are signalled, and the statement keeps the new parameters.
    void replaceInsertedRowsInPlace_data()
    {
        QTest::addColumn<QString>("storedAs");  // the codes' prefix the rows are stored under
        QTest::addColumn<QString>("heldFirst"); // a row read before the inserts ("" for none)
        QTest::addColumn<bool>("replaced");
        QTest::newRow("stored") << "N-" << QString() << true;
        QTest::newRow("statement reads another count") << "M-" << QString() << false;
        QTest::newRow("a row was read, not inserted") << "N-"
                                                      << "C02" << false;
    }

    void replaceInsertedRowsInPlace()
    {
        QFETCH(QString, storedAs);
        QFETCH(QString, heldFirst);
        QFETCH(bool, replaced);
        // M-1 exists only so that the 'M-' prefix reads one row instead of the three inserted.
        exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('M-1', '只有一行的另一张单', 1)");
        DataSet ds(m_ws1);
        ds.setCachedUpdates(true);
        const QString sql = "select * from Client where code like ? || '%' or code = ? order by id";
        // The statement's parameters are a code prefix and one exact code. 'none' matches nothing,
        // and heldFirst adds C02 or nothing, since no code is ''.
        ds.open(sql, {"none", heldFirst});
        const QList<QVariantList> typed = {{"N-1", "深圳市南山区科技园华南五金交电批发有限公司", 1250000.068},
                                           {"N-2", "东莞市长安镇精密模具配件加工厂", 0.068},
                                           {"N-3", "佛山市顺德区家用电器配件厂", 150000.5}};
        for (const QVariantList &t : typed) {
            QVERIFY(ds.append());
            ds.setValue("code", t.at(0));
            ds.setValue("name", t.at(1));
            ds.setValue("credit", t.at(2));
            // The three rows are posted into the cache only; the database does not hold them yet.
            ds.post();
        }
        QVERIFY(ds.locate("code", "N-2"));
        const int current = ds.currentRow();
        // With nothing stored under 'N-' yet, the statement reads no rows, so there is nothing to
        // match the three inserted rows.
        QVERIFY(!ds.replaceInsertedRows({storedAs, QString()})); // not stored yet: no rows read
        // Stored as typed, but for the second row's amount, which the database rounds.
        for (int i = 0; i < typed.size(); ++i)
            exec(m_ws2,
                 QString("INSERT INTO Client(code, name, credit) VALUES ('%1', '%2', %3)")
                     .arg(typed[i][0].toString(), typed[i][1].toString(), i == 1 ? "0.07" : typed[i][2].toString()));
        QSignalSpy values(&ds, &DataSet::valueChanged);
        QSignalSpy rows(&ds, &DataSet::rowChanged);
        QSignalSpy reset(&ds, &DataSet::rowsReset);
        QSignalSpy removed(&ds, &DataSet::rowRemoved);
        // 'N-' reads the three stored rows in id order, matching the three inserted rows one for
        // one. 'M-' reads one row, and a held C02 row was not inserted, so both cases refuse.
        QCOMPARE(ds.replaceInsertedRows({storedAs, QString()}), replaced);
        QCOMPARE(rows.count() + reset.count() + removed.count(), 0);
        QCOMPARE(ds.currentRow(), current);
        QCOMPARE(ds.recordCount(), typed.size() + (heldFirst.isEmpty() ? 0 : 1));
        if (!replaced) {
            QCOMPARE(values.count(), 0);
            QVERIFY(ds.updatesPending());
            // On refusal the statement keeps its earlier parameters, the cache stays pending and
            // the rows still lack ids.
            QCOMPARE(ds.params().first().toString(), QString("none"));
            QVERIFY(ds.value("id").isNull());
            return;
        }
        QVERIFY(!ds.updatesPending());
        QCOMPARE(ds.params().first().toString(), storedAs);
        // The database holds 0.07 for the second row, not the 0.068 typed, and the replaced row
        // shows the stored value.
        QCOMPARE(ds.valueAt(1, "credit").toDouble(), 0.07);
        QVERIFY(!ds.value("id").isNull());
        // The keys and defaults the database gave, and the amount it holds otherwise; nothing else.
        QStringList signalled;
        for (const QList<QVariant> &v : std::as_const(values))
            signalled << QString("%1:%2").arg(v.at(0).toInt()).arg(ds.field(v.at(1).toInt())->name());
        signalled.sort();
        // valueChanged carries row and field index. Each row gets the id and flags default the
        // database gave, and only row 1 gets a credit change; values already equal send nothing.
        QCOMPARE(signalled, QStringList({"0:flags", "0:id", "1:credit", "1:flags", "1:id", "2:flags", "2:id"}));
        // They are rows read from the database now: reverting keeps them, and the statement reads them again.
        ds.cancelUpdates();
        QCOMPARE(codes(ds), QStringList({"N-1", "N-2", "N-3"}));
        // open without arguments runs the statement again with the parameters kept by the replace,
        // 'N-' and '', and reads the same three rows.
        ds.open();
        QCOMPARE(codes(ds), QStringList({"N-1", "N-2", "N-3"}));
    }

    // One statement both reads held rows again in place and adds rows stored since open; a row with a
    // pending cached change keeps it.
    void mergeRecordsReadsAgainAndAdds()
    {
        DataSet ds(m_ws1);
        ds.open("select * from Client order by id");
        // id order follows the insertion order in init.
        QCOMPARE(codes(ds), QStringList({"C03", "c01", "C02", "D10"}));
        QVERIFY(ds.locate("code", "C02"));
        ds.setCachedUpdates(true);
        QVERIFY(ds.edit());
        ds.setValue("name", "typed");
        // The cached post leaves C02 with a pending change, which the merge must not overwrite.
        QVERIFY(ds.post());
        QVERIFY(ds.first());
        exec(m_ws2, "UPDATE Client SET name = 'renamed' WHERE code IN ('D10', 'C02')");
        exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('A05', 'new', 1)");
        QSignalSpy changed(&ds, &DataSet::rowChanged);
        QSignalSpy inserted(&ds, &DataSet::rowInserted);
        const int idField = ds.fieldIndex("id");
        // The placement callback returns the held row with the same id, or -1 so that a row not
        // held is added. D10 is updated in place at 3 and A05 is appended at 4. C02 at 2 is
        // skipped for its pending change, so it is not in the result.
        const QList<int> rows = ds.mergeRecords("select * from Client where code in (?, ?, ?) order by id",
                                                {"D10", "C02", "A05"}, [&](const QVariantList &v) {
                                                    for (int r = 0; r < ds.recordCount(); ++r)
                                                        if (ds.valueAt(r, idField) == v.value(idField))
                                                            return r;
                                                    return -1;
                                                });
        QCOMPARE(rows, QList<int>({3, 4}));
        QCOMPARE(ds.valueAt(3, "name").toString(), QString("renamed"));
        QCOMPARE(ds.valueAt(2, "name").toString(), QString("typed"));
        QCOMPARE(ds.valueAt(4, "code").toString(), QString("A05"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        // The merge neither moves the current row nor touches C02's typed name.
        QCOMPARE(ds.currentRow(), 0);
        ds.cancelUpdates();
    }

    // A statement that fails after its first row, or a row read again that cannot be placed, leaves the
    // rows, the current row and the edit as they were.
    void readingAgainFailingHalfWayChangesNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("statementFails");
        for (const QString call : {"append", "merge", "replace"})
            QTest::newRow(qPrintable(call + ": statement fails at the second row")) << call << true;
        QTest::newRow("merge: second row cannot be placed") << QString("merge") << false;
    }
    void readingAgainFailingHalfWayChangesNothing()
    {
        QFETCH(QString, call);
        QFETCH(bool, statementFails);
        DataSet ds(m_ws1);
        ds.open("select * from Client order by id");
        QVERIFY(ds.locate("code", "C02"));
        // Snapshot of every value held, to compare after the failure.
        QList<QVariantList> held;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantList values;
            for (int c = 0; c < ds.fieldCount(); ++c)
                values << ds.valueAt(r, c);
            held << values;
        }
        // Every stored row changes and a new row appears, so any partial apply would show up in
        // compareRows.
        exec(m_ws2, "UPDATE Client SET name = '东莞市长安镇新安电子五金制品厂', credit = 1234567890.068");
        exec(m_ws2, "INSERT INTO Client(code, name, credit) VALUES ('A05', '佛山市顺德区北滘镇美的配件厂', 150000.5)");
        // Every row, the one before last with its name overflowing while the rows are stepped through.
        QString sql = "select * from Client where code <> 'C02' union all select id, code, %1, credit, flags, "
                      "made from Client where code = 'C02'";
        // The expression evaluates to the smallest 64-bit integer. SQLite cannot represent its
        // absolute value, so stepping onto that row raises an error after earlier rows have been
        // returned.
        sql = sql.arg(statementFails ? "abs(id * 0 - 9223372036854775807 - 1)" : "name");
        if (call == "replace") {
            // An insert in progress must survive a failing replaceInsertedRecord with its typed
            // value.
            QVERIFY(ds.append());
            ds.setValue("name", "typed name");
        }
        int placed = 0;
        const int idField = ds.fieldIndex("id");
        bool threw = false;
        try {
            if (call == "append")
                ds.appendRecords(sql);
            else if (call == "replace")
                ds.replaceInsertedRecord(sql);
            else
                ds.mergeRecords(sql, {}, [&](const QVariantList &v) {
                    // In the variant where the statement succeeds, the callback itself throws on
                    // the second row it is asked to place.
                    if (!statementFails && ++placed == 2)
                        throw DataSetError("客户资料读取失败。");
                    for (int r = 0; r < ds.recordCount(); ++r)
                        if (ds.valueAt(r, idField) == v.value(idField))
                            return r;
                    return -1;
                });
        } catch (const DataSetError &) {
            threw = true;
        }
        QVERIFY(threw);
        if (call == "replace") {
            QCOMPARE(ds.state(), DataSet::State::Insert);
            QCOMPARE(ds.asString("name"), QString("typed name"));
            ds.cancel();
        }
        QCOMPARE(ds.state(), DataSet::State::Browse);
        QCOMPARE(ds.asString("code"), QString("C02"));
        // The held rows still match the snapshot: none of the other workstation's changes, and no
        // part of a read, were applied.
        compareRows(ds, held);
    }

    // A row of a table without a key is found again by every value read: a cached change written later
    // finds exactly that row whatever the values, so the values read must be the stored ones exactly.
    void cachedChangeFindsTheRowByItsValues_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("credit");
        const QVariant longName(QStringLiteral("深圳市南山区科技园精密五金塑胶制品有限公司"));
        QTest::newRow("price") << longName << QVariant(0.068);
        QTest::newRow("quantity") << longName << QVariant(150000.5);
        QTest::newRow("ten-digit amount") << longName << QVariant(1234567890.12);
        QTest::newRow("largest real") << longName << QVariant(1e308);
        // A whole number just above 2^53 cannot be held exactly as a double, so the value read
        // must stay an integer for the row to be found by equality.
        QTest::newRow("2^53 + 1") << QVariant(QStringLiteral("")) << QVariant(qlonglong((1LL << 53) + 1));
        // A QVariant of type QString holding no value. The check below compares only whether the
        // name reads back null.
        QTest::newRow("largest whole") << QVariant(QMetaType::fromType<QString>())
                                       << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("smallest whole") << longName << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("just past small") << longName << QVariant(qlonglong(268435456));
        // The long remark repeated 3000 times makes a large text value that must match byte for
        // byte.
        QTest::newRow("long remark") << QVariant(QStringLiteral("备注：月结三十天，含税百分之十三。").repeated(3000))
                                     << QVariant(qlonglong(-268435457));
    }
    void cachedChangeFindsTheRowByItsValues()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, credit);
        // The row among others that differ from it by a little.
        exec(m_ws1, "UPDATE Loose SET name = ?, credit = ? WHERE code = 'C02'", {name, credit});
        exec(m_ws1, "UPDATE Loose SET name = ? WHERE code = 'D10'", {name});
        DataSet ds(m_ws1);
        ds.setCachedUpdates(true);
        // Naming the update table lets the keyless select be written back; rows are then found by
        // all their values.
        ds.setUpdateTable("Loose");
        ds.open("select code, name, credit from Loose order by code");
        QVERIFY(ds.locate("code", "C02"));
        QCOMPARE(ds.value("credit"), credit);
        QCOMPARE(ds.value("name").toString().isNull(), name.toString().isNull());
        QVERIFY(ds.edit());
        // Changing code, one of the values used to find the row, must still find the row by its
        // old values.
        ds.setValue("code", "C22");
        QVERIFY(ds.post());
        QVERIFY(ds.locate("code", "C03"));
        QVERIFY(ds.edit());
        ds.setValue("name", "甲公司改名");
        QVERIFY(ds.post());
        // Both pending changes are written. Exactly one row becomes C22, and its credit is stored
        // unchanged, which needs the values read to have been exact.
        QVERIFY(ds.applyUpdates());
        QCOMPARE(scalar("select count(*) from Loose where code = 'C22'").toInt(), 1);
        QCOMPARE(scalar("select count(*) from Loose where code = 'C02'").toInt(), 0);
        QCOMPARE(scalar("select credit from Loose where code = 'C22'"), credit);
        QCOMPARE(scalar("select name from Loose where code = 'C03'").toString(), QString("甲公司改名"));
        QVERIFY(!ds.updatesPending());
    }

    // Rows read again and again (a list merged after every save, for hours) cost their cells once; the
    // cells of the rows they replaced are given back, texts repeated down a column stay kept once.
    void rowsReadAgainAndAgainKeepMemoryBounded()
    {
        // 3000 extra rows with long multibyte text in name and a distinct credit, so every merge
        // reads a large volume of cells.
        exec(m_ws1,
             "INSERT INTO Client(code, name, credit) WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 "
             "FROM n WHERE k < 3000) SELECT 'P' || k, '深圳市南山区科技园精密五金塑胶制品有限公司第' || k || "
             "'分厂备注：月结三十天含税送货至东莞市长安镇乌沙村仓库，收货人签字盖章后付款', k * 1234.068 FROM n");
        DataSet ds(m_ws1);
        ds.open("select * from Client order by id");
        const int rows = ds.recordCount();
        const int idField = ds.fieldIndex("id");
        // Maps each id to its row so the placement callback is O(1) and every row read is placed
        // in place.
        QHash<qint64, int> rowOfId;
        for (int r = 0; r < rows; ++r)
            rowOfId.insert(ds.valueAt(r, idField).toLongLong(), r);
        const auto mergeAll = [&] {
            // Every row read is placed, so each merge reports every row as changed.
            const QList<int> changed =
                ds.mergeRecords("select * from Client order by id", {}, [&](const QVariantList &v) {
                    return rowOfId.value(v.value(idField).toLongLong(), -1);
                });
            QCOMPARE(changed.size(), rows);
        };
        // Three merges settle the cells at their largest; thirty more must not add to them.
        for (int i = 0; i < 3; ++i)
            mergeAll();
        // uordblks and hblkhd together give the bytes in use from the heap and from separately
        // mapped blocks.
        const size_t settled = mallinfo2().uordblks + mallinfo2().hblkhd;
        for (int i = 0; i < 30; ++i)
            mergeAll();
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        // Each merge reads about 300 KB of text: thirty kept would be about 9 MB.
        QVERIFY2(after < settled + 2 * 1024 * 1024,
                 qPrintable(QString("%1 KB -> %2 KB").arg(settled / 1024).arg(after / 1024)));
        QCOMPARE(ds.recordCount(), rows);
        QCOMPARE(ds.valueAt(rows - 1, "code").toString(), QString("P3000"));
        QVERIFY(
            ds.valueAt(rows - 1, "name").toString().startsWith("深圳市南山区科技园精密五金塑胶制品有限公司第3000分厂"));
        QCOMPARE(ds.valueAt(rows - 1, "credit"), QVariant(3000 * 1234.068));
        // Row 0 in id order is C03, which keeps its own name; row 2 is C02, whose credit stays
        // NULL.
        QCOMPARE(ds.valueAt(0, "name").toString(), QString("甲公司"));
        QVERIFY(ds.valueAt(2, "credit").isNull());
    }

    void calculatedFieldsAndMetadata()
    {
        DataSet ds(m_ws1);
        ds.addCalculatedField("label", [](const DataSetRow &r) {
            return QVariant(r.value("code").toString() + "/" + r.value("name").toString());
        });
        ds.open("select code, name, credit from Client order by code");
        // Three selected columns plus the calculated label.
        QCOMPARE(ds.fieldCount(), 4);
        DataSetField *f = ds.fieldByName("LABEL");
        // A calculated field is also read-only, so setValue on it throws even in Edit.
        QVERIFY(f->isCalculated() && f->isReadOnly());
        QCOMPARE(ds.value("label").toString(), QString("c01/Alpha"));
        ds.edit();
        ds.setValue("name", "Zed");
        QCOMPARE(ds.value("label").toString(), QString("c01/Zed")); // follows the edit buffer
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue("label", "x"));
        ds.cancel();
        // fieldByName throws for an unknown name, while findField returns null, for code that only
        // wants to test.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.fieldByName("nope"));
        QVERIFY(!ds.findField("nope"));
        // After cancel the data set is browsing, where setValue is refused.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue("name", "not editing"));

        // Presentation survives a reopen.
        ds.fieldByName("name")->setDisplayLabel("客户名称");
        // The label set before reopening survives a different statement. A field with no label
        // shows its name.
        ds.open("select code, name from Client");
        QCOMPARE(ds.fieldByName("name")->displayLabel(), QString("客户名称"));
        QCOMPARE(ds.fieldByName("code")->displayLabel(), QString("code"));
    }

    // Fields, check boxes and grid check columns read yes/no and date-time text the same way as the
    // rest of the program, whatever form the column holds them in.
    void fieldsReadYesNoAndDatesAsStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QDateTime>("when");
        const QDateTime none;
        // The Loose name column has TEXT affinity, so SQLite stores -1 and 0 as text. Fields must
        // read -1, 'Y' and nonzero numbers as yes, and 0 and 'N' as no.
        QTest::newRow("-1") << QVariant(-1) << true << none;
        QTest::newRow("0") << QVariant(0) << false << none;
        QTest::newRow("text Y") << QVariant("Y") << true << none;
        QTest::newRow("text N") << QVariant("N") << false << none;
        QTest::newRow("text 2.5") << QVariant("2.5") << true << none;
        // Yes/no readings of date text are false. Texts that are not dates give an invalid
        // QDateTime.
        QTest::newRow("date-time") << QVariant("2024-03-05 08:09:10") << false
                                   << QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10));
        // The time of day is not dropped when the text carries milliseconds.
        QTest::newRow("milliseconds") << QVariant("2024-03-05 08:09:10.500") << false
                                      << QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10, 500));
        // A date alone reads as that day at midnight.
        QTest::newRow("date") << QVariant("2024-03-05") << false << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    }

    void fieldsReadYesNoAndDatesAsStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, yes);
        QFETCH(QDateTime, when);
        exec(m_ws1, "UPDATE Loose SET name=? WHERE code='D10'", {stored});
        DataSet ds(m_ws1);
        ds.open("select name from Loose where code='D10'");
        QCOMPARE(ds.asBool("name"), yes);
        QCOMPARE(ds.fieldByName("name")->asDateTime(), when);
    }

    // A data set holds each value as the driver gives it: whole numbers, real numbers, text (empty text
    // apart from NULL), NULL, blobs, and the type of every field; on one row, many rows and none.
    void valuesAsTheDriverGivesThem_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("every row") << QString();
        QTest::newRow("one row") << QStringLiteral(" where rowid = 2");
        QTest::newRow("no row") << QStringLiteral(" where 0");
    }
    void valuesAsTheDriverGivesThem()
    {
        QFETCH(QString, where);
        exec(m_ws1, "DROP TABLE IF EXISTS Kinds");
        // Column affinities: INTEGER, REAL, TEXT, BLOB, NUMERIC and none, so the driver returns
        // different types for similar values.
        exec(m_ws1, "CREATE TABLE Kinds(i INTEGER, r REAL, t TEXT, b BLOB, n NUMERIC, v)");
        // The rows cover a large integer, a blob holding a zero byte, empty text, NULL in every
        // column, a very large real, and numeric text that NUMERIC affinity converts.
        const QList<QVariantList> rows = {
            {qint64(1) << 40, 2.5, QStringLiteral("甲公司 ü"), QByteArray("\x00\x01z", 3), 7, QStringLiteral("x")},
            {-1, 0.0, QStringLiteral(""), QByteArray(), QVariant(), 3.25},
            {QVariant(), QVariant(), QVariant(), QVariant(), 1.5, QVariant()},
            {0, 1e300, QStringLiteral("2024-03-05 08:09:10"), QByteArray("b"), QStringLiteral("12"), 4}};
        for (const auto &r : rows)
            exec(m_ws1, "INSERT INTO Kinds VALUES (?, ?, ?, ?, ?, ?)", r);
        // Texts that repeat down a column and texts that never do.
        exec(m_ws1, "INSERT INTO Kinds (i, t, v) WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
                    "WHERE k < 700) SELECT k, '件' || (k % 3), 'v' || k FROM n");
        const QString sql = "select i, r, t, b, n, v, i * 2 as twice, t || 'z' as joined from Kinds" + where;
        // Forward-only reading on the other connection gives the driver's own values and types as
        // the reference.
        QSqlQuery q(m_ws2);
        q.setForwardOnly(true);
        QVERIFY(q.exec(sql));
        const QSqlRecord record = q.record();
        QList<QVariantList> expected;
        while (q.next()) {
            QVariantList values;
            for (int c = 0; c < record.count(); ++c)
                values << q.value(c);
            expected << values;
        }
        DataSet ds(m_ws1);
        ds.open(sql);
        QCOMPARE(ds.recordCount(), int(expected.size()));
        for (int c = 0; c < record.count(); ++c)
            QCOMPARE(ds.fieldByName(record.fieldName(c))->type(), record.field(c).metaType());
        compareRows(ds, expected);
    }

    void connectionByNameOpensAgain()
    {
        // Constructed from a connection name, not a QSqlDatabase.
        DataSet ds("ws1");
        // Closing the named connection shows that open reopens it when needed; the count 4
        // confirms the query ran.
        QSqlDatabase::database("ws1", false).close();
        ds.open("select count(*) from Client");
        QCOMPARE(ds.value(0).toInt(), 4);
    }
};

// Runs without a GUI application, since no widget is used here.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
