/*
 * Tests the rule that places header boxes in a grid of label and box cells. The table-driven cases
 * build boxes from a string of kinds, run NoteHeaderLayout::places on them and compare the result
 * with expected places written as text. The second test swaps in the delivered description with
 * extra boxes before the remark, through useColumns. It then checks that every place lies inside
 * the grid, in reading order. A scope guard restores the delivered columns after each run.
 */
#include "delivery/NoteDescription.h"
#include "delivery/NoteHeaderLayout.h"

#include <QtTest>

using NoteDescription::Column;
using NoteDescription::Table;
using NoteHeaderLayout::Place;

namespace {
// Boxes written as one character each: '.' a plain box, 'W' a wide one (the remark).
QList<Column> boxesOf(const QString &kinds)
{
    QList<Column> out;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        // Each character gives a header column named f0, f1 and so on. 'W' marks it wide, and any
        // other character gives a plain box.
        Column c;
        c.table = Table::Header;
        c.field = QStringLiteral("f%1").arg(i);
        c.wide = kinds.at(i) == QLatin1Char('W');
        out << c;
    }
    return out;
}

QList<const Column *> pointers(const QList<Column> &cols)
{
    // The pointers point into cols, so that list must outlive the result. rule() keeps it in a
    // local for that reason.
    QList<const Column *> out;
    for (const Column &c : cols)
        out << &c;
    return out;
}

// "row,column,columns" per box, separated by blanks.
QList<Place> placesOf(const QString &text)
{
    QList<Place> out;
    // SkipEmptyParts makes an empty text give no places.
    for (const QString &p : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList n = p.split(QLatin1Char(','));
        out << Place{n.at(0).toInt(), n.at(1).toInt(), n.at(2).toInt()};
    }
    return out;
}

// Places are compared as text, so a mismatch prints every box's row, column and span.
QString textOf(const QList<Place> &places)
{
    QStringList out;
    for (const Place &p : places)
        out << QStringLiteral("%1,%2,%3").arg(p.row).arg(p.column).arg(p.columns);
    return out.join(QLatin1Char(' '));
}

// The description with a plain header box added just before the remark, as a maintainer adds a field.
QList<Column> withBoxBeforeRemark(int added)
{
    QList<Column> cols = NoteDescription::columns();
    for (int n = 0; n < added; ++n) {
        qsizetype at = 0;
        // The first wide header column is the remark. If there is none, at reaches the end and the
        // box is appended.
        while (at < cols.size() && !(cols.at(at).table == Table::Header && cols.at(at).wide))
            ++at;
        Column c;
        c.table = Table::Header;
        c.field = QStringLiteral("extra%1").arg(n);
        c.caption = QStringLiteral("附加%1").arg(n);
        c.value = NoteDescription::Value::Text;
        c.size = 40;
        c.written = NoteDescription::Written::Entry;
        c.editor = NoteDescription::Editor::Text;
        c.label = c.caption + QStringLiteral("：");
        // Each new box goes straight before the remark, so extra0, extra1 and so on keep their
        // order ahead of it.
        cols.insert(at, c);
    }
    return cols;
}
} // namespace

class TestNoteHeaderLayout : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void anyDescriptionFillsTheGrid_data();
    void anyDescriptionFillsTheGrid();
};

void TestNoteHeaderLayout::rule_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("places");
    QTest::addColumn<int>("wordsRow");
    // Each place is "row,column,columns". With no boxes the words row is 0, and otherwise it is
    // one past the last box's row.
    QTest::newRow("no boxes") << ""
                              << "" << 0;
    QTest::newRow("a single box takes the row") << "."
                                                << "0,1,5" << 1;
    // Boxes sit at columns 1, 3 and 5, with their labels at 0, 2 and 4. The last box spans to the
    // right edge: 1+5 and 3+3 both end at 6.
    QTest::newRow("three a row, the last takes the rest") << "....."
                                                          << "0,1,1 0,3,1 0,5,1 1,1,1 1,3,3" << 2;
    QTest::newRow("the last alone on its row") << "...."
                                               << "0,1,1 0,3,1 0,5,1 1,1,5" << 2;
    QTest::newRow("the remark at a row's start") << "...W"
                                                 << "0,1,1 0,3,1 0,5,1 1,1,5" << 2;
    QTest::newRow("the remark in the middle takes the rest") << ".W.."
                                                             << "0,1,1 0,3,3 1,1,1 1,3,3" << 2;
    // The remark would land at column 5, where only one column is left. It moves to row 1 at full
    // width, and the box after it takes row 2.
    QTest::newRow("the remark at a row's last place moves down") << "..W."
                                                                 << "0,1,1 0,3,1 1,1,5 2,1,5" << 3;
    QTest::newRow("a box added before the remark") << "....W"
                                                   << "0,1,1 0,3,1 0,5,1 1,1,1 1,3,3" << 2;
    // Five plain boxes fill row 0 and two places of row 1, so the remark starts row 2.
    QTest::newRow("another box pushes the remark down") << ".....W"
                                                        << "0,1,1 0,3,1 0,5,1 1,1,1 1,3,1 2,1,5" << 3;
}

void TestNoteHeaderLayout::rule()
{
    QFETCH(QString, kinds);
    QFETCH(QString, places);
    QFETCH(int, wordsRow);
    const QList<Column> cols = boxesOf(kinds);
    const NoteHeaderLayout::Layout l = NoteHeaderLayout::places(pointers(cols));
    QCOMPARE(textOf(l.boxes), textOf(placesOf(places)));
    QCOMPARE(l.wordsRow, wordsRow);
    // Every label sits in the column just left of its box.
    for (const Place &p : l.boxes)
        QCOMPARE(p.labelColumn(), p.column - 1);
}

void TestNoteHeaderLayout::anyDescriptionFillsTheGrid_data()
{
    QTest::addColumn<int>("added");
    // Zero to three boxes are added, so the remark's place shifts across rows.
    for (int added : {0, 1, 2, 3})
        QTest::newRow(qPrintable(QStringLiteral("%1 boxes added before the remark").arg(added))) << added;
}

void TestNoteHeaderLayout::anyDescriptionFillsTheGrid()
{
    // Whatever the description holds, every box has a cell of its own in reading order, inside the grid;
    // the remark and the last box reach its right edge, and the money in words comes after them.
    QFETCH(int, added);
    NoteDescription::useColumns(withBoxBeforeRemark(added));
    // The guard restores the delivered columns even when a failed check leaves the test early.
    const auto delivered = qScopeGuard([] { NoteDescription::useDeliveredColumns(); });
    const QList<const Column *> boxes = NoteDescription::entered(Table::Header);
    const NoteHeaderLayout::Layout l = NoteHeaderLayout::noteWindowPlaces();
    QCOMPARE(l.boxes.size(), boxes.size());
    QVERIFY(!boxes.isEmpty());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const Place &p = l.boxes.at(i);
        // A label must not fall left of column 0, and a box must not reach past kGridColumns.
        QVERIFY2(p.labelColumn() >= 0 && p.column + p.columns <= NoteHeaderLayout::kGridColumns,
                 qPrintable(boxes.at(i)->field));
        // The remark and the last box both end exactly at the grid's right edge.
        if (boxes.at(i)->wide || i == boxes.size() - 1)
            QCOMPARE(p.column + p.columns, NoteHeaderLayout::kGridColumns);
        if (i > 0) {
            const Place &before = l.boxes.at(i - 1);
            // Reading order means a later row, or the same row with the label starting after the
            // previous box ends.
            QVERIFY2(p.row > before.row || (p.row == before.row && p.labelColumn() >= before.column + before.columns),
                     qPrintable(boxes.at(i)->field));
        }
    }
    // The money in words takes the row right after the last box.
    QCOMPARE(l.wordsRow, l.boxes.back().row + 1);
}

QTEST_MAIN(TestNoteHeaderLayout)
#include "tst_noteheaderlayout.moc"
