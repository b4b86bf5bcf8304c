/*
 * Checks RowStore, a read-only grid of rows filled by a statement on a named connection, against
 * DataSet reading the same statement: same value kinds, NULL kept apart from empty text, texts
 * found by whole-cell match. mergeRows runs a statement with bound values and hands each row to a
 * callback that gives the store row to replace, or -1 to add it after the last. It returns the
 * indexes of the rows it placed. The tests check that a failure mid-way, from the statement or the
 * callback, leaves the store as it was, and that re-reading unchanged rows keeps their texts in
 * place.
 */
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/RowStore.h"
#include "tests/common/PlatformFixture.h"

#include <QtTest>

// A read-only store of rows gives back each value as a data set reading the same statement holds it
// (same kind, same value, empty text apart from NULL), takes rows read again after a save in place or
// after the last, and reports a bad statement in the system's words.
class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void valuesAsTheDataSetHoldsThem_data();
    void valuesAsTheDataSetHoldsThem();
    void rowsReadAgainReplaceOrFollow();
    void badStatementThrows();
    void mergeFailingHalfWayChangesNothing_data();
    void mergeFailingHalfWayChangesNothing();
    void rowsReadAgainAsTheyWereKeepTheirTexts();
};

namespace {
// Columns shared by every merge statement, ID first, so callbacks can look rows up by column 0.
const QString kMergeColumns = QStringLiteral("Select ID, Code, Name, Tel From Client");

// The store of customers K1 and K2, in ID order.
void openTwoCustomers(PlatformFixture &fx, RowStore &store)
{
    QVERIFY(fx.exec(QStringLiteral("Insert Into Client (Code, Name, Tel) Values ('K1', '东莞市长安镇新安电子五金厂', "
                                   "'0769-85331234'), ('K2', '广州市白云区永泰精工机械有限公司', NULL)")));
    // Ordering by ID fixes K1 at row 0 and K2 at row 1, which the merge tests rely on.
    store.open(kMergeColumns + QStringLiteral(" Where Code In ('K1', 'K2') Order By ID"));
    QCOMPARE(store.recordCount(), 2);
}

// Linear search on column 0; -1 when the ID is not in the store, which mergeRows takes as a new
// row.
int rowOfId(const RowStore &store, const QVariant &id)
{
    for (int r = 0; r < store.recordCount(); ++r)
        if (store.valueAt(r, 0) == id)
            return r;
    return -1;
}
} // namespace

void TestRowStore::valuesAsTheDataSetHoldsThem_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("code") << QStringLiteral("'CP000138'");
    QTest::newRow("long name") << QStringLiteral("'深圳市南山区科技园精密五金塑胶制品有限公司'");
    QTest::newRow("amount") << QStringLiteral("12345678.9");
    QTest::newRow("price") << QStringLiteral("0.068");
    QTest::newRow("quantity") << QStringLiteral("150000.5");
    QTest::newRow("whole number") << QStringLiteral("1234567890123");
    QTest::newRow("negative") << QStringLiteral("-98765432");
    QTest::newRow("empty text") << QStringLiteral("''");
    QTest::newRow("null") << QStringLiteral("NULL");
    QTest::newRow("blob") << QStringLiteral("x'00ff10'");
}

void TestRowStore::valuesAsTheDataSetHoldsThem()
{
    QFETCH(QString, expression);
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The value between two texts, in three rows: the cells around it must not run into it.
    const QString sql = QStringLiteral("Select 'A' || i As before, %1 As value, '规格' || i As after From "
                                       "(Select 1 As i Union All Select 2 Union All Select 3)")
                            .arg(expression);
    DataSet ds(Database::kCon1);
    ds.open(sql);
    RowStore store(Database::kCon1);
    store.open(sql);
    QVERIFY(store.isActive());
    QCOMPARE(store.recordCount(), 3);
    QCOMPARE(store.fieldCount(), 3);
    // The alias is written value, so the lookup ignores case.
    QCOMPARE(store.fieldIndex(QStringLiteral("VALUE")), 1);
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 3; ++f) {
            const QVariant held = ds.valueAt(r, f), stored = store.valueAt(r, f);
            QCOMPARE(stored.typeId(), held.typeId());
            QCOMPARE(stored.isNull(), held.isNull());
            QCOMPARE(stored, held);
            // textAt matches QVariant::toString, so NULL and empty text both give an empty string
            // while valueAt keeps them apart.
            QCOMPARE(store.textAt(r, f), held.toString());
        }
    }
    QCOMPARE(store.viewAt(2, 2), QStringView(u"规格3"));
    // findText matches the whole cell: 规格2 is found in row 1 but the bare prefix 规格 matches no
    // row.
    QCOMPARE(store.findText(2, u"规格2"), 1);
    QCOMPARE(store.findText(2, u"规格"), -1);
}

void TestRowStore::rowsReadAgainReplaceOrFollow()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QVERIFY(fx.exec(QStringLiteral("Insert Into Client (Code, Name, Tel) Values ('K1', '东莞市长安镇新安电子五金厂', "
                                   "'0769-85331234'), ('K2', '广州市白云区永泰精工机械有限公司', NULL)")));
    const QString sql = QStringLiteral("Select ID, Code, Name, Tel From Client Where Code In ('K1', 'K2', 'K3')");
    RowStore store(Database::kCon1);
    store.open(sql + QStringLiteral(" Order By ID"));
    QCOMPARE(store.recordCount(), 2);
    const qint64 lastId = store.valueAt(1, 0).toLongLong();

    // Another window renames the first customer and adds a third.
    QVERIFY(fx.exec(QStringLiteral("Update Client Set Name = '东莞市长安镇新安电子五金制品厂', Tel = '' "
                                   "Where Code = 'K1'")));
    QVERIFY(fx.exec(QStringLiteral("Insert Into Client (Code, Name) Values ('K3', '佛山市顺德区北滘镇美的配件厂')")));
    // lastId is K2's ID, so the merge reads K1 again plus any row added after K2; K2 itself is not
    // read and stays as it was.
    const QList<int> changed = store.mergeRows(sql + QStringLiteral(" And (Code = 'K1' Or ID > ?) Order By ID"),
                                               {lastId}, [&store](const QVariantList &values) {
                                                   for (int r = 0; r < store.recordCount(); ++r)
                                                       if (store.valueAt(r, 0) == values.value(0))
                                                           return r;
                                                   return -1;
                                               });
    // Row 0 was replaced and K3 added at row 2; the untouched K2 is not listed.
    QCOMPARE(changed, (QList<int>{0, 2}));
    QCOMPARE(store.recordCount(), 3);
    QCOMPARE(store.textAt(0, 2), QStringLiteral("东莞市长安镇新安电子五金制品厂"));
    QVERIFY(!store.valueAt(0, 3).isNull()); // emptied, not NULL
    QVERIFY(store.valueAt(1, 3).isNull());
    QCOMPARE(store.textAt(1, 2), QStringLiteral("广州市白云区永泰精工机械有限公司"));
    QCOMPARE(store.textAt(2, 1), QStringLiteral("K3"));
    // findText sees the new name and no longer the old one, so the search follows replaced texts.
    QCOMPARE(store.findText(2, u"东莞市长安镇新安电子五金厂"), -1);
    QCOMPARE(store.findText(2, u"东莞市长安镇新安电子五金制品厂"), 0);
}

void TestRowStore::badStatementThrows()
{
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    RowStore store(Database::kCon1);
    QString message;
    try {
        // The failed open throws DataSetError carrying the database's message and leaves the store
        // closed and empty.
        store.open(QStringLiteral("Select Nothing From NoSuchTable"));
    } catch (const DataSetError &e) {
        message = e.message();
    }
    QVERIFY(!message.isEmpty());
    QVERIFY(!store.isActive());
    QCOMPARE(store.recordCount(), 0);
    // Reading from an empty store gives an invalid QVariant.
    QCOMPARE(store.valueAt(0, 0), QVariant());
}

void TestRowStore::mergeFailingHalfWayChangesNothing_data()
{
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<bool>("placeFails");
    // The second row's name overflows while the rows are stepped through, after the first was read.
    QTest::newRow("statement fails at the second row")
        << QStringLiteral("abs(ID * 0 - 9223372036854775807 - 1)") << false;
    QTest::newRow("second row cannot be placed") << QStringLiteral("Name") << true;
}

void TestRowStore::mergeFailingHalfWayChangesNothing()
{
    QFETCH(QString, secondName);
    QFETCH(bool, placeFails);
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    RowStore store(Database::kCon1);
    openTwoCustomers(fx, store);
    QVERIFY(fx.exec(QStringLiteral("Update Client Set Name = '东莞市长安镇新安电子五金制品厂' Where Code = 'K1'")));
    QVERIFY(fx.exec(QStringLiteral("Insert Into Client (Code, Name) Values ('K3', '佛山市顺德区北滘镇美的配件厂')")));
    const QString sql = kMergeColumns
                        + QStringLiteral(" Where Code = 'K1' Union All Select ID, Code, %1, Tel From "
                                         "Client Where Code = 'K3'")
                              .arg(secondName);
    int placed = 0;
    bool threw = false;
    try {
        store.mergeRows(sql, {}, [&](const QVariantList &values) {
            // The callback throws on its second call, after K1's renamed row was already placed,
            // so K1's new name must not be kept.
            if (placeFails && placed == 1)
                throw DataSetError(QStringLiteral("客户资料读取失败。"));
            ++placed;
            return rowOfId(store, values.value(0));
        });
    } catch (const DataSetError &) {
        threw = true;
    }
    QVERIFY(threw);
    // Neither failure kept K1's new name or added K3.
    QCOMPARE(store.recordCount(), 2);
    QCOMPARE(store.textAt(0, 2), QStringLiteral("东莞市长安镇新安电子五金厂"));
    QCOMPARE(store.textAt(1, 2), QStringLiteral("广州市白云区永泰精工机械有限公司"));
    QCOMPARE(store.findText(1, u"K3"), -1);
}

void TestRowStore::rowsReadAgainAsTheyWereKeepTheirTexts()
{
    // After every save the customer's row is read again, most often as it was: its texts stay where they
    // are and the store does not grow with each save.
    PlatformFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    RowStore store(Database::kCon1);
    openTwoCustomers(fx, store);
    // Views into the stored texts; their data pointers show whether a merge moved or replaced the
    // texts.
    const QStringView name = store.viewAt(0, 2), tel = store.viewAt(0, 3);
    const auto place = [&store](const QVariantList &values) { return rowOfId(store, values.value(0)); };
    for (int save = 0; save < 3; ++save)
        QCOMPARE(store.mergeRows(kMergeColumns + QStringLiteral(" Where Code = 'K1'"), {}, place), QList<int>{0});
    // Unchanged rows leave the stored texts at the same address.
    QCOMPARE(store.viewAt(0, 2).constData(), name.constData());
    QCOMPARE(store.viewAt(0, 3).constData(), tel.constData());
    QCOMPARE(store.viewAt(0, 2), QStringView(u"东莞市长安镇新安电子五金厂"));
    // A change is taken.
    QVERIFY(fx.exec(QStringLiteral("Update Client Set Tel = '0769-85331235' Where Code = 'K1'")));
    QCOMPARE(store.mergeRows(kMergeColumns + QStringLiteral(" Where Code = 'K1'"), {}, place), QList<int>{0});
    QCOMPARE(store.viewAt(0, 3), QStringView(u"0769-85331235"));
    // Changing Tel replaced only that cell's text; the name keeps its address.
    QCOMPARE(store.viewAt(0, 2).constData(), name.constData());
    QVERIFY(store.valueAt(1, 3).isNull());
}

QTEST_MAIN(TestRowStore)
#include "tst_rowstore.moc"
