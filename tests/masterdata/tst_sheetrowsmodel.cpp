/*
 * Tests SheetRowsModel, which takes column names from a SheetCells sheet's first row and records
 * from the rows below it, and shows them through the item-model interface. Each test loads the
 * same five-row sheet with setSheet, then calls setData, sort and removeRows as the grid would.
 * Each result is compared through record() and through the displayed data, so the two views of the
 * rows must agree.
 */
#include "masterdata/SheetRowsModel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// The sheet: a title row (an empty title and a repeated one) and four records, the first one short.
SheetCells sheet()
{
    // The first row holds the titles. Record {"3","b"} is shorter than the four columns.
    const QList<QStringList> rows{{"编号", "", "名称", "编号"},
                                  {"3", "b"},
                                  {"1", "a", "螺丝", "x"},
                                  {"2", "b", "垫片", "y"},
                                  {"1", "c", "螺母", "z"}};
    SheetCells cells;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // Empty strings add no cell, so the empty title and the short record's tail are absent
            // cells.
            if (!rows.at(r).at(c).isEmpty())
                cells.addCell(r, c, cells.addText(rows.at(r).at(c)));
        }
    }
    // The cells are finished before being handed to the model.
    cells.finish(QStringLiteral("表"), nullptr);
    return cells;
}

// Reads each record through record(), the way the import walks them.
QList<QStringList> records(const SheetRowsModel &m)
{
    QList<QStringList> out;
    for (int r = 0; r < m.recordCount(); ++r)
        out << m.record(r);
    return out;
}

// Reads the display text of every cell, so absent cells come back as empty strings.
QList<QStringList> shown(const SheetRowsModel &m)
{
    QList<QStringList> out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.index(r, c).data().toString();
        out << row;
    }
    return out;
}
} // namespace

class TestSheetRowsModel : public QObject
{
    Q_OBJECT

private slots:
    void columnsFromTheTitleRow();
    void editsSortsAndRemovals_data();
    void editsSortsAndRemovals();
    void currentRowFollowsTheSort();
};

void TestSheetRowsModel::columnsFromTheTitleRow()
{
    SheetRowsModel m;
    m.setSheet(sheet());
    // The empty second title is named "F2", and the repeated "编号" becomes "编号1".
    QCOMPARE(m.columns(), QStringList({"编号", "F2", "名称", "编号1"}));
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), QStringLiteral("编号1"));
    // Row 0 is the short record, so column 2 has no cell; row 1's column 2 holds 螺丝.
    QVERIFY(!m.index(0, 2).data(Qt::ToolTipRole).isValid()); // an empty cell has no hint
    QCOMPARE(m.index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("螺丝"));

    SheetCells titleOnly;
    titleOnly.addCell(0, 0, titleOnly.addText(u"编号"));
    titleOnly.finish(QStringLiteral("表"), nullptr);
    // A sheet with only a title row gives columns but no records.
    m.setSheet(std::move(titleOnly));
    QCOMPARE(m.columns(), QStringList{"编号"});
    QCOMPARE(m.rowCount(), 0);
    m.clear();
    QCOMPARE(m.columnCount(), 0);
}

// Steps as a clerk takes them in the grid: "edit row column text", "sort column asc|desc",
// "remove row count". The records afterwards are what the import walks.
void TestSheetRowsModel::editsSortsAndRemovals_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::newRow("nothing done: records as read")
        << QStringList{}
        << QList<QStringList>{{"3", "b"}, {"1", "a", "螺丝", "x"}, {"2", "b", "垫片", "y"}, {"1", "c", "螺母", "z"}};
    QTest::newRow("a correction past the short record's end")
        << QStringList{"edit 0 3 新"}
        << QList<QStringList>{
               {"3", "b", "", "新"}, {"1", "a", "螺丝", "x"}, {"2", "b", "垫片", "y"}, {"1", "c", "螺母", "z"}};
    // The sort is stable: the two "1" records keep the order they were read in.
    QTest::newRow("sorted ascending, equal codes keep their order")
        << QStringList{"sort 0 asc"}
        << QList<QStringList>{{"1", "a", "螺丝", "x"}, {"1", "c", "螺母", "z"}, {"2", "b", "垫片", "y"}, {"3", "b"}};
    // In the descending order the short record, whose column 2 is empty, comes last.
    QTest::newRow("sorted descending by a column with an empty cell")
        << QStringList{"sort 2 desc"}
        << QList<QStringList>{{"1", "c", "螺母", "z"}, {"1", "a", "螺丝", "x"}, {"2", "b", "垫片", "y"}, {"3", "b"}};
    // After the edit, row 3 reads "1","z". Sorting column 1 gives a, b("3"), b("2"), z, with the
    // two b rows kept in read order. The last edit then changes the "a" row's code to 9.
    QTest::newRow("a correction goes with its row through a sort")
        << QStringList{"edit 3 1 z", "sort 1 asc", "edit 0 0 9"}
        << QList<QStringList>{{"9", "a", "螺丝", "x"}, {"3", "b"}, {"2", "b", "垫片", "y"}, {"1", "z", "螺母", "z"}};
    // Rows 1 and 2 go, leaving {"3","b"} and {"1","c",…}, which the sort swaps.
    QTest::newRow("rows removed, then sorted")
        << QStringList{"remove 1 2", "sort 0 asc"} << QList<QStringList>{{"1", "c", "螺母", "z"}, {"3", "b"}};
    QTest::newRow("a cell emptied") << QStringList{"edit 1 2 ", "remove 2 2"}
                                    << QList<QStringList>{{"3", "b"}, {"1", "a", "", "x"}};
    // Row 3 with a count of 2 ends at 5, past the 4 rows, and row -1 is negative, so both calls
    // are refused.
    QTest::newRow("removing past the end changes nothing")
        << QStringList{"remove 3 2", "remove -1 1"}
        << QList<QStringList>{{"3", "b"}, {"1", "a", "螺丝", "x"}, {"2", "b", "垫片", "y"}, {"1", "c", "螺母", "z"}};
}

void TestSheetRowsModel::editsSortsAndRemovals()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<QStringList>, records);
    SheetRowsModel m;
    m.setSheet(sheet());
    for (const QString &step : std::as_const(steps)) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w.at(0) == QLatin1String("edit")) {
            QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
            const QModelIndex i = m.index(w.at(1).toInt(), w.at(2).toInt());
            // Setting an unchanged text still returns true, but it must not emit dataChanged.
            const bool same = i.data().toString() == w.value(3);
            QVERIFY(m.setData(i, w.value(3)));
            QCOMPARE(changed.count(), same ? 0 : 1);
            QCOMPARE(i.data().toString(), w.value(3));
        } else if (w.at(0) == QLatin1String("sort")) {
            m.sort(w.at(1).toInt(), w.at(2) == QLatin1String("asc") ? Qt::AscendingOrder : Qt::DescendingOrder);
        } else {
            const int row = w.at(1).toInt(), count = w.at(2).toInt();
            // removeRows succeeds only when the whole range lies inside the rows.
            QCOMPARE(m.removeRows(row, count), row >= 0 && row + count <= m.rowCount());
        }
    }
    // A sheet of a usual size has records as wide as its columns (a short one padded with empty cells);
    // the grid shows what the records hold.
    for (QStringList &r : records)
        r.resize(m.columnCount());
    QCOMPARE(::records(m), records);
    QCOMPARE(shown(m), records);
}

// The clerk's current cell and selection stay on their record when the rows are sorted.
void TestSheetRowsModel::currentRowFollowsTheSort()
{
    SheetRowsModel m;
    m.setSheet(sheet());
    // Row 3 is the last record, whose column 2 is 螺母.
    QPersistentModelIndex current = m.index(3, 2); // 螺母
    m.sort(0, Qt::DescendingOrder);
    // Descending by code gives 3, 2, then 1a and 1c in read order, so 螺母 stays on row 3.
    QCOMPARE(current.row(), 3);
    // This sort moves the row, so the persistent index has to follow it.
    m.sort(2, Qt::AscendingOrder);
    QCOMPARE(current.data().toString(), QStringLiteral("螺母"));
    QCOMPARE(m.record(current.row()), QStringList({"1", "c", "螺母", "z"}));
}

QTEST_MAIN(TestSheetRowsModel)
#include "tst_sheetrowsmodel.moc"
