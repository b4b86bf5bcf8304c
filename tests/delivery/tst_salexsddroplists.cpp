// The records of a note-window drop-down follow single rows of the customers or products held: a row
// changed in place, emptied (no longer offered), filled (offered again, in its place) or added at the end.
#include "delivery/SaleXSDDropLists.h"

#include <QtTest>

namespace {
// Source rows as "first|second"; an empty first text is not offered.
QList<QStringList> parse(const QString &rows)
{
    QList<QStringList> out;
    for (const QString &r : rows.split(QLatin1Char(',')))
        out << r.split(QLatin1Char('|'));
    return out;
}

// The records offered, as their rows' texts.
QString shown(const DropListRows &d, const QList<QStringList> &rows)
{
    QStringList out;
    for (int i = 0; i < d.records(); ++i)
        out << rows.at(d.sourceRow(i)).join(QLatin1Char('|'));
    return out.join(QLatin1Char(','));
}

// Source rows a drop-down reads; a row put is changed or added here first, as a save reads it again.
struct Source
{
    QList<QStringList> rows;
    DropListRows::FirstOf firstOf() const
    {
        return [this](int r) { return QStringView(rows.at(r).at(0)); };
    }
    DropListRows::Change put(DropListRows &d, int row, const QString &texts)
    {
        while (rows.size() <= row)
            rows << QStringList{QString()};
        rows[row] = texts.split(QLatin1Char('|'));
        return d.put(row);
    }
};
} // namespace

class TestSaleXSDDropLists : public QObject
{
    Q_OBJECT

private slots:
    void put_data();
    void put();
    void laterRowsFollowTheirRecords();
    void typedTextFindsFirstRow();
    void rowsKnownOfferedAreNotReadAgain();
};

void TestSaleXSDDropLists::put_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("records");

    const QString source = QStringLiteral("a|1,|2,c|3,d|4");
    using C = DropListRows::Change;
    QTest::newRow("renamed") << source << 2 << "cc|3" << int(C::Replaced) << 1 << "a|1,cc|3,d|4";
    // The rows are read again before they are put: a row that kept its texts is shown again all the same.
    QTest::newRow("same texts") << source << 2 << "c|3" << int(C::Replaced) << 1 << "a|1,c|3,d|4";
    QTest::newRow("emptied: removed") << source << 2 << "|3" << int(C::Removed) << 1 << "a|1,d|4";
    QTest::newRow("filled: offered in its place") << source << 1 << "b|2" << int(C::Inserted) << 1 << "a|1,b|2,c|3,d|4";
    QTest::newRow("filled, first row") << QStringLiteral("|1,b|2") << 0 << "a|1" << int(C::Inserted) << 0 << "a|1,b|2";
    QTest::newRow("still empty: nothing") << source << 1 << "|22" << int(C::None) << -1 << "a|1,c|3,d|4";
    QTest::newRow("added at the end") << source << 4 << "e|5" << int(C::Inserted) << 3 << "a|1,c|3,d|4,e|5";
    QTest::newRow("added empty: nothing") << source << 4 << "|5" << int(C::None) << -1 << "a|1,c|3,d|4";
    // Every row offered, as lists of customers and products mostly are.
    const QString full = QStringLiteral("a|1,b|2,c|3");
    QTest::newRow("all offered, renamed") << full << 1 << "bb|2" << int(C::Replaced) << 1 << "a|1,bb|2,c|3";
    QTest::newRow("all offered, emptied") << full << 0 << "|1" << int(C::Removed) << 0 << "b|2,c|3";
    QTest::newRow("all offered, added") << full << 3 << "d|4" << int(C::Inserted) << 3 << "a|1,b|2,c|3,d|4";
    QTest::newRow("all offered, added empty") << full << 3 << "|4" << int(C::None) << -1 << "a|1,b|2,c|3";
    QTest::newRow("all offered, added after a row never read")
        << full << 4 << "e|5" << int(C::Inserted) << 3 << "a|1,b|2,c|3,e|5";
}

void TestSaleXSDDropLists::put()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(QString, texts);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, records);

    Source s{parse(source)};
    DropListRows d;
    d.reset(int(s.rows.size()), s.firstOf());
    const DropListRows::Change c = s.put(d, row, texts);
    QCOMPARE(int(c.kind), kind);
    QCOMPARE(c.index, index);
    QCOMPARE(shown(d, s.rows), records);
}

void TestSaleXSDDropLists::laterRowsFollowTheirRecords()
{
    Source s{parse(QStringLiteral("a|1,b|2,|3,d|4"))};
    DropListRows d;
    d.reset(int(s.rows.size()), s.firstOf());
    QCOMPARE(s.put(d, 0, "|1").kind, DropListRows::Change::Removed);
    QCOMPARE(d.indexOf(3), 1);
    QCOMPARE(s.put(d, 2, "c|3").index, 1);
    QCOMPARE(d.indexOf(3), 2);
    QCOMPARE(s.put(d, 3, "dd|4").index, 2);
    QCOMPARE(s.put(d, 5, "f|6").index, 3); // row 4 was never read
    QCOMPARE(d.indexOf(4), -1);
    QCOMPARE(d.sourceRows(), 6);
    QCOMPARE(shown(d, s.rows), QStringLiteral("b|2,c|3,dd|4,f|6"));
}

// What typing a code or name finds: the first source row with exactly that text (case counts), also
// after rows were emptied, filled, renamed or added.
void TestSaleXSDDropLists::typedTextFindsFirstRow()
{
    Source s{parse(QStringLiteral("a|1,same|2,|3,same|4,A|5"))};
    DropListRows d;
    d.reset(int(s.rows.size()), s.firstOf());
    QCOMPARE(d.sourceRowOf(QStringLiteral("same")), 1);
    QCOMPARE(d.sourceRowOf(QStringLiteral("A")), 4);
    QCOMPARE(d.sourceRowOf(QStringLiteral("a")), 0);
    QCOMPARE(d.sourceRowOf(QStringLiteral("SAME")), -1);
    QCOMPARE(d.sourceRowOf(QString()), -1);
    s.put(d, 1, "|2"); // the first "same" no longer offered
    QCOMPARE(d.sourceRowOf(QStringLiteral("same")), 3);
    s.put(d, 2, "same|3"); // offered again before it
    QCOMPARE(d.sourceRowOf(QStringLiteral("same")), 2);
    s.put(d, 0, "b|1"); // renamed
    QCOMPARE(d.sourceRowOf(QStringLiteral("a")), -1);
    QCOMPARE(d.sourceRowOf(QStringLiteral("b")), 0);
    s.put(d, 5, "new|6"); // added at the end
    QCOMPARE(d.sourceRowOf(QStringLiteral("new")), 5);
    QCOMPARE(d.sourceRowOf(QStringLiteral("A")), 4);
}

// The rows' store tells how many rows from the first on are offered; those are not read, the rest are,
// and the records come out as when every row is read.
void TestSaleXSDDropLists::rowsKnownOfferedAreNotReadAgain()
{
    const QList<QStringList> rows = parse(QStringLiteral("a|1,b|2,|3,d|4"));
    for (int known = 0; known <= 2; ++known) {
        QList<int> read;
        DropListRows d;
        d.reset(
            int(rows.size()),
            [&rows, &read](int r) {
                read << r;
                return QStringView(rows.at(r).at(0));
            },
            known);
        QCOMPARE(shown(d, rows), QStringLiteral("a|1,b|2,d|4"));
        QCOMPARE(read.value(0, -1), known);
        QVERIFY(!read.contains(known - 1));
        QCOMPARE(d.indexOf(3), 2);
    }
    // Every row known offered: none is read, and every one is a record.
    const QList<QStringList> full = parse(QStringLiteral("a|1,b|2,c|3"));
    bool anyRead = false;
    DropListRows d;
    d.reset(
        int(full.size()),
        [&](int r) {
            anyRead = true;
            return QStringView(full.at(r).at(0));
        },
        3);
    QVERIFY(!anyRead);
    QCOMPARE(shown(d, full), QStringLiteral("a|1,b|2,c|3"));
    // More than there are rows is taken as every row.
    d.reset(
        2, [&](int r) { return QStringView(full.at(r).at(0)); }, 5);
    QCOMPARE(d.records(), 2);
}

QTEST_APPLESS_MAIN(TestSaleXSDDropLists)
#include "tst_salexsddroplists.moc"
