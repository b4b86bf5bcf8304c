#include "platform/office/SheetCells.h"
#include "platform/office/StringPool.h"
#include "platform/office/WorkbookReader.h"

#include <QtTest>

namespace {
struct Placed
{
    int row;
    int column;
    QString text;
};

// Cells added in the order given, then laid out.
SheetCells cellsOf(const QList<Placed> &placed, std::shared_ptr<const StringPool> shared = {})
{
    SheetCells cells(std::move(shared));
    for (const Placed &p : placed)
        cells.addCell(p.row, p.column, cells.addText(p.text));
    QString error;
    if (!cells.finish(QStringLiteral("表"), &error))
        qWarning("%s", qPrintable(error));
    return cells;
}
} // namespace
Q_DECLARE_METATYPE(QList<Placed>)

class TestSheetCells : public QObject
{
    Q_OBJECT

private slots:
    void poolKeepsEveryText();
    void poolRefusesBrokenUtf8();
    void layout_data();
    void layout();
    void corrections_data();
    void corrections();
    void sharedTextsStayShared();
    void tooManyCellsRefused();
};

// Texts of every length, some longer than a block, many crossing from one block to the next: each reads
// back as it was added.
void TestSheetCells::poolKeepsEveryText()
{
    StringPool pool;
    QStringList added;
    for (int i = 0; i < 20000; ++i) {
        QString t = QStringLiteral("文本%1").arg(i).repeated(1 + i % 50);
        if (i % 5000 == 17)
            t = QString(300000 + i, QChar(u'长'));
        added << t;
        QCOMPARE(pool.add(t), quint32(i));
    }
    quint32 id = 0;
    QVERIFY(pool.addUtf8(QByteArray("深圳").repeated(100000), &id));
    added << QStringLiteral("深圳").repeated(100000);
    QVERIFY(pool.addUtf8("ascii", &id));
    added << QStringLiteral("ascii");
    QCOMPARE(pool.size(), quint32(added.size()));
    for (int i = 0; i < added.size(); ++i)
        QCOMPARE(pool.at(quint32(i)).toString(), added.at(i));
}

void TestSheetCells::poolRefusesBrokenUtf8()
{
    StringPool pool;
    pool.add(u"前");
    quint32 id = 99;
    QVERIFY(!pool.addUtf8(QByteArray("ab\xFF\xFE", 4), &id));
    QVERIFY(!pool.addUtf8(QByteArray("\xE4\xB8", 2), &id)); // a character cut short
    QCOMPARE(id, 99u);
    QCOMPARE(pool.size(), 1u);
    QVERIFY(pool.addUtf8("后", &id));
    QCOMPARE(id, 1u);
    QCOMPARE(pool.at(0).toString(), QStringLiteral("前"));
    QCOMPARE(pool.at(1).toString(), QStringLiteral("后"));
}

// Cells in any order are laid out as the used range; a place named twice keeps the later text.
void TestSheetCells::layout_data()
{
    QTest::addColumn<QList<Placed>>("placed");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("nothing") << QList<Placed>{} << QList<QStringList>{};
    QTest::newRow("in order, starting at B3")
        << QList<Placed>{{2, 1, "a"}, {2, 2, "b"}, {3, 2, "c"}} << QList<QStringList>{{"a", "b"}, {"", "c"}};
    QTest::newRow("rows backwards") << QList<Placed>{{5, 0, "后"}, {1, 1, "前"}}
                                    << QList<QStringList>{{"", "前"}, {"", ""}, {"", ""}, {"", ""}, {"后", ""}};
    QTest::newRow("cells backwards in a row")
        << QList<Placed>{{0, 3, "d"}, {0, 0, "a"}} << QList<QStringList>{{"a", "", "", "d"}};
    QTest::newRow("a place named twice, the later one kept")
        << QList<Placed>{{0, 0, "旧"}, {0, 1, "x"}, {0, 0, "新"}} << QList<QStringList>{{"新", "x"}};
    QTest::newRow("a row met again after another")
        << QList<Placed>{{0, 0, "a"}, {1, 0, "b"}, {0, 1, "c"}} << QList<QStringList>{{"a", "c"}, {"b", ""}};
}

void TestSheetCells::layout()
{
    QFETCH(QList<Placed>, placed);
    QFETCH(QList<QStringList>, rows);
    const SheetCells cells = cellsOf(placed);
    QCOMPARE(cells.toRows(), rows);
    QCOMPARE(cells.rowCount(), int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            QCOMPARE(cells.text(r, c).toString(), rows.at(r).at(c));
    }
}

// Corrections read back in place and in the rows; the cells read stay as they were elsewhere.
void TestSheetCells::corrections_data()
{
    QTest::addColumn<QList<Placed>>("edits");
    QTest::addColumn<QList<QStringList>>("rows");
    // The sheet: {{"编号", "名称", "单价"}, {"1", "", ""}, {"2", "螺丝", "3.5"}}
    QTest::newRow("a cell read replaced")
        << QList<Placed>{{2, 1, "垫片"}}
        << QList<QStringList>{{"编号", "名称", "单价"}, {"1", "", ""}, {"2", "垫片", "3.5"}};
    QTest::newRow("an empty cell past the row's last filled")
        << QList<Placed>{{1, 2, "9"}}
        << QList<QStringList>{{"编号", "名称", "单价"}, {"1", "", "9"}, {"2", "螺丝", "3.5"}};
    QTest::newRow("a cell emptied") << QList<Placed>{{2, 2, ""}}
                                    << QList<QStringList>{{"编号", "名称", "单价"}, {"1", "", ""}, {"2", "螺丝", ""}};
    QTest::newRow("corrected twice") << QList<Placed>{
        {1, 0, "x"}, {1, 0, "y"}} << QList<QStringList>{{"编号", "名称", "单价"}, {"y", "", ""}, {"2", "螺丝", "3.5"}};
    QTest::newRow("outside the range, ignored")
        << QList<Placed>{{3, 0, "x"}, {0, 3, "x"}, {-1, 0, "x"}}
        << QList<QStringList>{{"编号", "名称", "单价"}, {"1", "", ""}, {"2", "螺丝", "3.5"}};
}

void TestSheetCells::corrections()
{
    QFETCH(QList<Placed>, edits);
    QFETCH(QList<QStringList>, rows);
    SheetCells cells = cellsOf(
        {{0, 0, "编号"}, {0, 1, "名称"}, {0, 2, "单价"}, {1, 0, "1"}, {2, 0, "2"}, {2, 1, "螺丝"}, {2, 2, "3.5"}});
    for (const Placed &e : std::as_const(edits))
        cells.setText(e.row, e.column, e.text);
    QCOMPARE(cells.toRows(), rows);
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(cells.row(r), rows.at(r));
        for (int c = 0; c < rows.at(r).size(); ++c)
            QCOMPARE(cells.text(r, c).toString(), rows.at(r).at(c));
    }
}

// Two sheets of a workbook refer to its shared strings; a correction in one is not seen in the other.
void TestSheetCells::sharedTextsStayShared()
{
    auto shared = std::make_shared<StringPool>();
    shared->add(u"红色");
    shared->add(u"");
    shared->add(u"白色");
    SheetCells a(shared), b(shared);
    for (SheetCells *cells : {&a, &b}) {
        QCOMPARE(cells->sharedTextIfAny(1), 0u); // the empty string is no cell
        QCOMPARE(cells->sharedTextIfAny(3), 0u);
        QCOMPARE(cells->sharedTextIfAny(-1), 0u);
        cells->addCell(0, 0, cells->sharedTextIfAny(0));
        cells->addCell(0, 1, cells->sharedTextIfAny(2));
        cells->addCell(0, 2, cells->addText(u"黑色"));
        QVERIFY(cells->finish(QStringLiteral("表"), nullptr));
    }
    a.setText(0, 0, u"绿色");
    QCOMPARE(a.row(0), QStringList({"绿色", "白色", "黑色"}));
    QCOMPARE(b.row(0), QStringList({"红色", "白色", "黑色"}));
    QCOMPARE(shared->at(0).toString(), QStringLiteral("红色"));
}

// A few cells far apart are laid out row by row; cells that would need more room than a reader takes
// are refused with the sheet's size, and dropped.
void TestSheetCells::tooManyCellsRefused()
{
    SheetCells cells;
    const quint32 t = cells.addText(u"1");
    for (int r = 0; r < 300; ++r) {
        cells.addCell(r, 0, t);
        cells.addCell(r, WorkbookReaders::kMaxColumns - 1, t);
    }
    QString error;
    QVERIFY(!cells.finish(QStringLiteral("产品"), &error));
    QVERIFY2(error.contains(QStringLiteral("工作表“产品”的数据过多（300行×16384列）")), qPrintable(error));
    QCOMPARE(cells.rowCount(), 0);

    SheetCells few;
    few.addCell(0, 0, few.addText(u"a"));
    few.addCell(999999, WorkbookReaders::kMaxColumns - 1, few.addText(u"z"));
    QVERIFY(few.finish(QStringLiteral("产品"), &error));
    QCOMPARE(few.rowCount(), 1000000);
    QCOMPARE(few.columnCount(), WorkbookReaders::kMaxColumns);
    QCOMPARE(few.row(0), QStringList{"a"}); // not widened to the range
    QVERIFY(few.row(1).isEmpty());
    QCOMPARE(few.rowLength(999999), WorkbookReaders::kMaxColumns);
    QCOMPARE(few.text(999999, WorkbookReaders::kMaxColumns - 1).toString(), QStringLiteral("z"));
}

QTEST_GUILESS_MAIN(TestSheetCells)
#include "tst_sheetcells.moc"
