// The records of the multi-column drop-downs: one set shown by several boxes, changed record by record,
// and the exact look-up of a first text that a bound box runs at every change of its value.
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/LookupRows.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QtTest>

class TstLookupRows : public QObject
{
    Q_OBJECT
private:
    static QList<QStringList> sample()
    {
        return {{"CP001", "螺丝"}, {"CP002", "螺母"}, {"CP001", "螺丝(旧)"}, {"CP003", "垫片"}};
    }

private slots:
    // The first record of a text is found, also after changes the index cannot follow in place.
    void findsTheFirstRecordOfAText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("as read") << ""
                                 << "CP001" << 0;
        QTest::newRow("unknown") << ""
                                 << "CP009" << -1;
        QTest::newRow("case counts") << ""
                                     << "cp001" << -1;
        QTest::newRow("added at the end") << "append"
                                          << "CP004" << 4;
        QTest::newRow("added at the end, same text as an earlier") << "append"
                                                                   << "CP002" << 1;
        QTest::newRow("inserted before the first") << "insert"
                                                   << "CP004" << 0;
        QTest::newRow("inserted moves the others") << "insert"
                                                   << "CP003" << 4;
        QTest::newRow("first renamed: the second of its text") << "rename"
                                                               << "CP001" << 2;
        QTest::newRow("first renamed: its new text") << "rename"
                                                     << "CP010" << 0;
        QTest::newRow("first removed") << "remove"
                                       << "CP001" << 1;
        QTest::newRow("first removed moves the others") << "remove"
                                                        << "CP003" << 2;
    }
    void findsTheFirstRecordOfAText()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(int, row);
        LookupRows rows({"产品编号", "产品名称"});
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRows(sample());
        QCOMPARE(rows.find("CP003"), 3); // the index is built
        if (change == "append")
            rows.insertRecord(rows.rowCount(), {"CP004", "弹簧"});
        else if (change == "insert")
            rows.insertRecord(0, {"CP004", "弹簧"});
        else if (change == "rename")
            rows.setRow(0, {"CP010", "螺丝"});
        else if (change == "remove")
            rows.removeRecord(0);
        QCOMPARE(rows.find(text), row);
        // What a bound box asks the model.
        const QModelIndexList hits =
            rows.match(rows.index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
        QCOMPARE(hits.isEmpty() ? -1 : hits.first().row(), row);
    }

    // Two boxes over one set show its records and their titles; a change shows in both, and each keeps
    // the text it shows.
    void boxesShareTheRecords()
    {
        LookupRows rows({"产品编号", "产品名称"});
        rows.setRows(sample());
        const LookupList list{{{"产品编号", 15}, {"产品名称", 30}}, &rows, true};
        QComboBox a, b;
        LookupBox::apply(&a, list);
        LookupBox::apply(&b, list);
        QCOMPARE(a.model(), &rows);
        QCOMPARE(b.model(), &rows);
        QCOMPARE(a.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("产品名称"));
        a.setEditText("CP0");
        b.setEditText("CP002");
        LookupBox::insertRow(&a, 0, {"CP000", "新产品"});
        LookupBox::setRow(&a, 2, {"CP002", "螺母(新)"});
        QCOMPARE(b.count(), 5);
        QCOMPARE(b.model()->index(2, 1).data().toString(), QStringLiteral("螺母(新)"));
        QCOMPARE(a.currentText(), QStringLiteral("CP0"));
        QCOMPARE(b.currentText(), QStringLiteral("CP002"));
        LookupBox::removeRow(&b, 0);
        QCOMPARE(a.count(), 4);
        QCOMPARE(a.currentText(), QStringLiteral("CP0"));
    }
};

QTEST_MAIN(TstLookupRows)
#include "tst_lookuprows.moc"
