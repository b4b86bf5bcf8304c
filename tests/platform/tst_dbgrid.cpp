/*
 * Exercises DBGrid, a table view bound to a source model by field name, mostly over a four-row
 * QStandardItemModel with six column definitions rebuilt for every test. Definitions (title,
 * width, footers, check box, kind, pick list, ellipsis) are matched to the source's header labels,
 * and the grid's DBGridModel gets one column per definition whose field exists. Tests move, hide,
 * retitle and freeze columns, sort by titles, filter, select and edit, then check that cells,
 * headers, footers and the source agree. Two tests go through an in-memory SQLite DataSet, and
 * refusals are read back from a scripted message service.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/CellKind.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridHeader.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/GridSearch.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/DelegatePixels.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

namespace {
// Fields: code, name, qty, price, flag, memo (memo never gets a grid column).
std::unique_ptr<QStandardItemModel> makeModel()
{
    auto m = std::make_unique<QStandardItemModel>(0, 6);
    m->setHorizontalHeaderLabels({"code", "name", "qty", "price", "flag", "memo"});
    // Source rows are not in code order, so sorting has work to do. qty holds ints so 10 must sort
    // above 3 as a number. Three prices of 0.1 plus 12.35 test footer sums for binary drift, and
    // flag uses -1 and 0.
    const QList<QList<QVariant>> rows{
        {"C03", "丙", 3, 0.1, -1, "x"},
        {"C01", "甲", 10, 0.1, 0, "y"},
        {"C02", "乙", 2, 0.1, 0, "z"},
        {"C04", "丁", 1, 12.35, -1, "w"},
    };
    for (const auto &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : r) {
            auto *it = new QStandardItem;
            // QStandardItem keeps EditRole and DisplayRole in one slot, so the grid reads the
            // typed values (ints, doubles) rather than text.
            it->setData(v, Qt::EditRole);
            items.append(it);
        }
        m->appendRow(items);
    }
    return m;
}

QList<DBGridColumn> makeColumns()
{
    // The definitions are in an order unlike the source: name comes before code. "missing" has no
    // source field. The qty and price titles share the text before '|', which forms one two-level
    // title group.
    QList<DBGridColumn> cols{
        DBGridColumn::make("name", "名称", 90),     DBGridColumn::make("code", "编号", 60),
        DBGridColumn::make("qty", "数量|件数", 50), DBGridColumn::make("price", "数量|单价", 50),
        DBGridColumn::make("flag", "状态", 40),     DBGridColumn::make("missing", "不存在", 40),
    };
    // There is one footer row. Column 0 counts rows, column 1 shows fixed text, column 2 sums qty,
    // and column 3 sums price printed with two decimals. flag has no footer and shows a check box
    // instead.
    cols[0].footers = {DBGridFooter::count()};
    cols[1].footers = {DBGridFooter::fixedText("合计：")};
    cols[2].footers = {DBGridFooter::sum()};
    cols[3].footers = {DBGridFooter::sum([](double v) { return QString::number(v, 'f', 2); })};
    cols[4].checkBox = true;
    return cols;
}

// Walks the header's visual positions, maps each to its logical model column and skips hidden
// sections, so the list reads exactly as the columns appear on screen.
QStringList shownFields(const DBGrid &g)
{
    QStringList f;
    QHeaderView *h = g.horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            f << g.gridModel()->fieldName(l);
    }
    return f;
}
} // namespace

class TestDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnsBindByField();
    void cellsFollowColumnChanges_data();
    void cellsFollowColumnChanges();
    void footers_data();
    void footers();
    void footersFollowRowsAndFilter();
    void footerSumFollowsEachChange();
    void footerSumRoundsOnlyWhenShown();
    void footerKeepsTitlesAndRowNumbers();
    void titleClickSortsLocally();
    void selectionKeepsOrder();
    void selectionFollowsMovesAndRowChanges();
    void checkBoxClick_data();
    void checkBoxClick();
    void rowColoursAndReadOnly();
    void cellsLookAsTheStyleDrawsThem();
    void longTextShowsLeadingBytes();
    void layoutSurvivesModelReset();
    void twoLevelTitles();
    void frozenColumns();
    void ellipsisButton();
    void autoColumnsWithoutDefinitions();
    void textMatching_data();
    void textMatching();
    void locateDialog();
    void filterCriteria_data();
    void filterCriteria();
    void filterDialog();
    void overDataSet();
    void cellKindRules_data();
    void cellKindRules();
    void typedCellKeepsDecimals_data();
    void typedCellKeepsDecimals();
    void undeclaredColumnFollowsDeclaredType();
    void dateCellRefusesWhatIsNotADate();
    void pickListEditorServesEveryRow_data();
    void pickListEditorServesEveryRow();
    void footerNeverCutsASum_data();
    void footerNeverCutsASum();

private:
    std::unique_ptr<QStandardItemModel> m_source;
    std::unique_ptr<DBGrid> m_grid;
};

// Columns are defined first and the source model is set after, the order most tests repeat when
// they call setColumns again.
void TestDBGrid::init()
{
    m_source = makeModel();
    m_grid = std::make_unique<DBGrid>();
    m_grid->resize(600, 300);
    m_grid->setColumns(makeColumns());
    m_grid->setSourceModel(m_source.get());
}

void TestDBGrid::cleanup()
{
    // The grid goes first so it never outlives the model it points at.
    m_grid.reset();
    m_source.reset();
}

void TestDBGrid::longTextShowsLeadingBytes()
{
    QList<DBGridColumn> cols = makeColumns();
    cols[0].maxDisplayBytes = 5; // "名称" column: two bytes per Chinese character
    m_grid->setColumns(cols);
    m_source->setData(m_source->index(0, 1), QStringLiteral("甲乙丙丁"), Qt::EditRole);
    m_source->setData(m_source->index(1, 1), QStringLiteral("ab甲"), Qt::EditRole);
    // logicalColumnAt turns a definition position into a model column; definition 0 is name,
    // source column 1.
    const int name = m_grid->logicalColumnAt(0);
    const auto shown = [&](int sourceRow) {
        const QModelIndex i = m_grid->gridModel()->mapFromSource(m_source->index(sourceRow, 1));
        return m_grid->gridModel()->index(i.row(), name).data(Qt::DisplayRole).toString();
    };
    // Traced: four characters of two bytes each make 8 bytes. A limit of 5 holds two of them (4
    // bytes), since a third would need 6. "ab甲" is 1 + 1 + 2 = 4 bytes, so it shows whole.
    QCOMPARE(shown(0), QStringLiteral("甲乙")); // never half a character
    QCOMPARE(shown(1), QStringLiteral("ab甲"));
    QCOMPARE(shown(2), QStringLiteral("乙"));
    // Only the display is cut: the value edited, sorted and exported stays whole.
    const QModelIndex first = m_grid->gridModel()->mapFromSource(m_source->index(0, 1));
    QCOMPARE(m_grid->gridModel()->index(first.row(), name).data(Qt::EditRole).toString(), QStringLiteral("甲乙丙丁"));
}

void TestDBGrid::columnsBindByField()
{
    // Columns follow the definitions' order, not the source's.
    QCOMPARE(shownFields(*m_grid), QStringList({"name", "code", "qty", "price", "flag"}));
    QCOMPARE(m_grid->gridModel()->columnCount(), 5); // memo has no column, "missing" no field
    // A definition whose field is absent has no model column, so the lookup ends at -1.
    QCOMPARE(m_grid->logicalColumnAt(m_grid->findColumn("missing")), -1);
    const int name = m_grid->logicalColumnAt(0);
    QCOMPARE(m_grid->gridModel()->headerData(name, Qt::Horizontal).toString(), QString("名称"));
    QCOMPARE(m_grid->columnWidth(name), 90);
    // setColumnVisibleAt and moveColumn take definition positions. Position 1 is code, which is
    // hidden here. Moving position 4 (flag) to 0 then puts flag first in both the definitions and
    // the header.
    m_grid->setColumnVisibleAt(1, false);
    QCOMPARE(shownFields(*m_grid), QStringList({"name", "qty", "price", "flag"}));
    m_grid->moveColumn(4, 0);
    QCOMPARE(m_grid->columnAt(0).fieldName, QString("flag"));
    QCOMPARE(shownFields(*m_grid), QStringList({"flag", "name", "qty", "price"}));
    // A title dragged by the user reorders the columns too.
    QHeaderView *h = m_grid->horizontalHeader();
    // Dragging price's header section to visual 0 must also reorder the definitions that columnAt
    // reads.
    h->moveSection(h->visualIndex(m_grid->logicalColumnAt(m_grid->findColumn("price"))), 0);
    QCOMPARE(m_grid->columnAt(0).fieldName, QString("price"));
    QCOMPARE(shownFields(*m_grid), QStringList({"price", "flag", "name", "qty"}));
}

void TestDBGrid::cellsFollowColumnChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("moved by the window") << 0;
    QTest::newRow("title dragged") << 1;
    QTest::newRow("columns set again") << 2;
    QTest::newRow("source column inserted") << 3;
    QTest::newRow("source fields renamed") << 4;
}

void TestDBGrid::cellsFollowColumnChanges()
{
    // Each data row applies one change, and the same consistency check runs before and after it.
    QFETCH(int, change);
    DBGridModel *model = m_grid->gridModel();
    // Each model column shows its own field's title and kind of cell, before and after the change.
    auto check = [&] {
        // A stale mapping between model columns and definitions after any change would show here:
        // the wrong title, a check state on the wrong column, or a lookup leading to another
        // column.
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->fieldName(c);
            const DBGridColumn *col = m_grid->columnForField(field);
            QVERIFY2(col, qPrintable(field));
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), col->title);
            QCOMPARE(model->index(0, c).data(Qt::CheckStateRole).isValid(), col->checkBox);
            QCOMPARE(m_grid->logicalColumnAt(m_grid->findColumn(field)), c);
        }
    };
    check();
    QList<DBGridColumn> cols = makeColumns();
    QHeaderView *h = m_grid->horizontalHeader();
    switch (change) {
    case 0:
        m_grid->moveColumn(4, 0);
        break;
    case 1:
        h->moveSection(h->visualIndex(m_grid->logicalColumnAt(m_grid->findColumn("flag"))), 0);
        break;
    case 2:
        // After the move the list is flag, name, code, qty, price, missing, so removeAt(2) drops
        // code. The grid gets a retitled first column and one column fewer.
        cols.move(4, 0);
        cols[0].title = QStringLiteral("标记");
        cols.removeAt(2);
        m_grid->setColumns(cols);
        break;
    case 3:
        // An empty column at 0 shifts every source index, so fields must still be found by their
        // labels.
        m_source->insertColumn(0);
        break;
    case 4:
        // qty and price swap labels, so the field called qty now reads what was the price data.
        m_source->setHorizontalHeaderLabels({"code", "name", "price", "qty", "flag", "memo"});
        break;
    }
    check();
    // Source row 0's price of 0.1 must now show under qty, which proves cells follow the label and
    // not the old position.
    if (change == 4)
        QCOMPARE(model->index(0, m_grid->logicalColumnAt(m_grid->findColumn("qty"))).data(Qt::EditRole).toDouble(),
                 0.1);
}

void TestDBGrid::footers_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("text");
    // pos is a definition position. qty sums 3 + 10 + 2 + 1 = 16, and the count covers all 4 rows.
    QTest::newRow("count") << 0 << "4";
    QTest::newRow("fixed text") << 1 << "合计：";
    QTest::newRow("integer sum") << 2 << "16";
    QTest::newRow("sum without drift") << 3 << "12.65"; // 0.1 three times and 12.35
    QTest::newRow("no footer") << 4 << "";
}

void TestDBGrid::footers()
{
    QFETCH(int, pos);
    QFETCH(QString, text);
    QCOMPARE(m_grid->footerRowCount(), 1);
    QCOMPARE(m_grid->footerText(0, pos), text);
}

void TestDBGrid::footerKeepsTitlesAndRowNumbers()
{
    // Row numbers turn on the vertical header, so its left edge is checked along with the titles'
    // top edge.
    m_grid->setShowRowNumbers(true);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // The footer is refreshed and pending layout events are run before any geometry is measured.
    m_grid->updateFooter();
    QCoreApplication::processEvents();
    // The footer takes the bottom margin only: titles and row numbers keep theirs.
    const QRect vp = m_grid->viewport()->geometry();
    QVERIFY(m_grid->horizontalHeader()->isVisible() && m_grid->verticalHeader()->isVisible());
    QCOMPARE(m_grid->horizontalHeader()->geometry().top(), m_grid->frameWidth());
    QCOMPARE(m_grid->verticalHeader()->geometry().left(), m_grid->frameWidth());
    QCOMPARE(vp.top(), m_grid->horizontalHeader()->geometry().bottom() + 1);
    // The viewport ending more than 10 pixels above the inner bottom edge leaves room for the
    // footer beneath it.
    QVERIFY(vp.bottom() < m_grid->height() - m_grid->frameWidth() - 10);
}

void TestDBGrid::footerSumRoundsOnlyWhenShown()
{
    // Fifty amounts of 0.00006 make 0.003; rounding each to four places first would make 0.005, which
    // a "0.00" footer shows as 0.01.
    QStandardItemModel model(50, 1);
    for (int r = 0; r < 50; ++r)
        model.setData(model.index(r, 0), 0.00006);
    model.setHorizontalHeaderLabels({"money"});
    QList<DBGridColumn> cols{DBGridColumn::make("money", "金额")};
    cols[0].footers = {DBGridFooter::sum([](double v) { return QString::number(v, 'f', 2); })};
    DBGrid grid;
    grid.setColumns(cols);
    grid.setSourceModel(&model);
    // QCOMPARE on doubles is fuzzy, so the tiny error from adding 0.00006 fifty times does not
    // matter; only rounding before the sum would.
    QCOMPARE(grid.footerSum(0, 0), 0.003);
    // Formatted to two places at display time, 0.003 shows as 0.00.
    QCOMPARE(grid.footerText(0, 0), QString("0.00"));
}

void TestDBGrid::footersFollowRowsAndFilter()
{
    // 0.1 × 3 + 12.35 = 12.65.
    QCOMPARE(m_grid->footerSum(0, 3), 12.65);
    // The new row has only code, name and qty. Its qty "4" is text yet still adds: 16 + 4 = 20,
    // and the count becomes 5.
    m_source->appendRow({new QStandardItem("C05"), new QStandardItem("戊"), new QStandardItem("4")});
    QCOMPARE(m_grid->footerText(0, 0), QString("5"));
    QCOMPARE(m_grid->footerText(0, 2), QString("20"));
    // Source row 0's qty goes from 3 to 30: 20 − 3 + 30 = 47.
    m_source->setData(m_source->index(0, 2), 30);
    QCOMPARE(m_grid->footerText(0, 2), QString("47"));
    // The filter takes source rows. Hiding C05 brings the count back to 4, since the footer counts
    // only shown rows.
    m_grid->setRowFilter([this](int row) { return m_source->index(row, 0).data().toString() != "C05"; });
    QCOMPARE(m_grid->footerText(0, 0), QString("4"));
    QCOMPARE(m_grid->rowCountShown(), 4);
    m_grid->clearRowFilter();
    QCOMPARE(m_grid->rowCountShown(), 5);
    QVERIFY(m_grid->findChild<QWidget *>("Footer")->isVisibleTo(m_grid.get()));
}

void TestDBGrid::footerSumFollowsEachChange()
{
    QCOMPARE(m_grid->footerText(0, 3), QString("12.65"));
    m_source->removeRows(0, 2); // two of the 0.1 amounts
    // Rows C02 (0.1) and C04 (12.35) remain: 12.65 − 0.2 = 12.45.
    QCOMPARE(m_grid->footerText(0, 3), QString("12.45"));
    QCOMPARE(m_grid->footerText(0, 0), QString("2"));
    m_source->setData(m_source->index(1, 3), 0.2); // 12.35 becomes 0.2: 0.1 + 0.2
    QCOMPARE(m_grid->footerSum(0, 3), 0.3);
    m_source->setData(m_source->index(1, 3), QVariant()); // an empty amount counts nothing
    QCOMPARE(m_grid->footerSum(0, 3), 0.1);
    m_source->setData(m_source->index(1, 3), 0.2);
    // Sorting reorders the rows only, so the sum stays 0.1 + 0.2.
    m_grid->sortByColumn(m_grid->logicalColumnAt(3), Qt::DescendingOrder);
    QCOMPARE(m_grid->footerSum(0, 3), 0.3);
    // The price "0.7" is given as text and still counts: 0.7 + 0.1 + 0.2 = 1.0.
    m_source->insertRow(
        0, {new QStandardItem("C06"), new QStandardItem("己"), new QStandardItem("1"), new QStandardItem("0.7")});
    QCOMPARE(m_grid->footerSum(0, 3), 1.0);
    m_grid->setRowFilter([this](int row) { return m_source->index(row, 0).data().toString() != "C06"; });
    QCOMPARE(m_grid->footerSum(0, 3), 0.3);
    m_source->setData(m_source->index(0, 3), 5.0); // a row filtered out changes nothing shown
    QCOMPARE(m_grid->footerSum(0, 3), 0.3);
    // C06 comes back with its new 5.0: 5 + 0.1 + 0.2 = 5.3.
    m_grid->clearRowFilter();
    QCOMPARE(m_grid->footerSum(0, 3), 5.3);
    // With no rows left, the sum is 0 and the count footer shows "0".
    m_source->removeRows(0, m_source->rowCount());
    QCOMPARE(m_grid->footerSum(0, 3), 0.0);
    QCOMPARE(m_grid->footerText(0, 0), QString("0"));
}

void TestDBGrid::titleClickSortsLocally()
{
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QHeaderView *h = m_grid->horizontalHeader();
    QCOMPARE(m_grid->sourceRowAt(0), 0); // a new grid shows the rows in their own order
    QCOMPARE(m_grid->sourceRowAt(3), 3);
    const int qty = m_grid->logicalColumnAt(2);
    // Clicks 5 pixels into qty's title. The direction of the first click is read back from the
    // sort indicator rather than assumed.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(qty) + 5, 5));
    QList<int> order;
    for (int r = 0; r < m_grid->rowCountShown(); ++r)
        order << m_grid->sourceRowAt(r);
    // qty by source row is 3, 10, 2, 1, so ascending order gives rows 3, 2, 0, 1 (values 1, 2, 3,
    // 10).
    const bool ascending = h->sortIndicatorOrder() == Qt::AscendingOrder;
    // Numbers sort as numbers (10 is the largest, not the smallest text).
    QCOMPARE(order, ascending ? QList<int>({3, 2, 0, 1}) : QList<int>({1, 0, 2, 3}));
    QCOMPARE(m_source->index(0, 0).data().toString(), QString("C03")); // the data itself stays
}

void TestDBGrid::selectionKeepsOrder()
{
    m_grid->setMultiSelect(true);
    QItemSelectionModel *sel = m_grid->selectionModel();
    // Maps a source row into the grid model, which may be sorted, and selects or deselects that
    // whole row.
    auto pick = [&](int sourceRow, QItemSelectionModel::SelectionFlags f) {
        const QModelIndex i = m_grid->gridModel()->mapFromSource(m_source->index(sourceRow, 0));
        sel->select(i, f | QItemSelectionModel::Rows);
    };
    pick(3, QItemSelectionModel::Select);
    pick(0, QItemSelectionModel::Select);
    pick(2, QItemSelectionModel::Select);
    // Source rows come back in the order they were picked, not in grid or source order.
    QCOMPARE(m_grid->selectedSourceRows(), QList<int>({3, 0, 2}));
    pick(0, QItemSelectionModel::Deselect);
    QCOMPARE(m_grid->selectedSourceRows(), QList<int>({3, 2}));
    m_grid->sortByColumn(m_grid->logicalColumnAt(1), Qt::DescendingOrder); // order survives sorting
    QCOMPARE(m_grid->selectedSourceRows(), QList<int>({3, 2}));
    // Source row 3 disappears from the selection; row 2 lies above it and keeps its number.
    m_source->removeRow(3);
    QCOMPARE(m_grid->selectedSourceRows(), QList<int>({2}));
}

void TestDBGrid::selectionFollowsMovesAndRowChanges()
{
    // One row at a time: each move by key leaves the row moved to as the only one selected.
    const auto sourceRowOf = [&](int gridRow) {
        return m_grid->gridModel()->mapToSource(m_grid->gridModel()->index(gridRow, 0)).row();
    };
    // sourceRowOf maps a grid row back to its source row, so the check holds even if the grid were
    // sorted.
    m_grid->setFocus();
    m_grid->selectRow(0);
    // Three Downs and two Ups from row 0 end on grid row 1. After every key, only the current row
    // may be selected.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        QTest::keyClick(m_grid.get(), key);
        QCOMPARE(m_grid->selectedSourceRows(), QList<int>({sourceRowOf(m_grid->currentIndex().row())}));
    }
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // Many rows: selected whole, then one and another row let go; the rest keep their order.
    m_grid->setMultiSelect(true);
    m_grid->selectAll();
    QCOMPARE(m_grid->selectedSourceRows().size(), m_source->rowCount());
    QItemSelectionModel *sel = m_grid->selectionModel();
    const auto let = [&](int sourceRow, QItemSelectionModel::SelectionFlags how) {
        sel->select(m_grid->gridModel()->mapFromSource(m_source->index(sourceRow, 0)), how | QItemSelectionModel::Rows);
    };
    let(1, QItemSelectionModel::Deselect);
    let(1, QItemSelectionModel::Deselect); // twice: nothing more goes
    QList<int> kept = m_grid->selectedSourceRows();
    QCOMPARE(kept.size(), m_source->rowCount() - 1);
    QVERIFY(!kept.contains(1));
    // A row taken out of the model above the selected ones: they keep their place in the order under
    // their new numbers, and the row that took number 1 can be let go and picked again.
    m_source->removeRow(0);
    // Expected order: every kept row except 0, each lowered by one, in the same order as before.
    QList<int> shifted;
    for (const int row : kept)
        if (row != 0)
            shifted << row - 1;
    QCOMPARE(m_grid->selectedSourceRows(), shifted);
    let(1, QItemSelectionModel::Deselect);
    shifted.removeAll(1);
    QCOMPARE(m_grid->selectedSourceRows(), shifted);
    // The row picked again joins at the end of the order, as any fresh pick does.
    let(1, QItemSelectionModel::Select);
    QCOMPARE(m_grid->selectedSourceRows(), shifted << 1);
}

void TestDBGrid::checkBoxClick_data()
{
    // allow is what the handler returns. A refusal keeps the value. An allowed click flips -1 and
    // 0 as integers, and flips Y/N text and bool values within their own type.
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("allowed -1 to 0") << true << QVariant(-1) << QVariant(0);
    QTest::newRow("refused keeps the value") << false << QVariant(-1) << QVariant(-1);
    QTest::newRow("allowed 0 to -1") << true << QVariant(0) << QVariant(-1);
    QTest::newRow("Y/N text stays text") << true << QVariant("N") << QVariant("Y");
    QTest::newRow("bool stays bool") << true << QVariant(true) << QVariant(false);
}

void TestDBGrid::checkBoxClick()
{
    QFETCH(bool, allow);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    m_source->setData(m_source->index(0, 4), before, Qt::EditRole);
    QList<std::tuple<int, QString, bool, QVariant>> seen;
    // Records the row, field and new tick, plus the value still stored when the handler runs, so
    // the test can see the call came before the write.
    m_grid->setCheckBoxHandler([&](int row, const QString &field, bool newValue) {
        seen.append({row, field, newValue, m_source->index(row, 4).data(Qt::EditRole)});
        return allow;
    });
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    const QModelIndex cell =
        m_grid->gridModel()->mapFromSource(m_source->index(0, 4)).siblingAtColumn(m_grid->logicalColumnAt(4));
    // A check-box cell carries no display text; its value shows only as the box.
    QCOMPARE(cell.data(Qt::DisplayRole), QVariant());
    m_grid->setCurrentIndex(cell);
    // Space on the current cell toggles the box and goes through the handler.
    QTest::keyClick(m_grid.get(), Qt::Key_Space);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(std::get<0>(seen.first()), 0);
    QCOMPARE(std::get<1>(seen.first()), QString("flag"));
    // The new tick is the opposite of whether the old value counts as ticked.
    QCOMPARE(std::get<2>(seen.first()), !DBGridModel::isTicked(before));
    QCOMPARE(std::get<3>(seen.first()), before); // heard before the value changed
    QCOMPARE(m_source->index(0, 4).data(Qt::EditRole), after);

    // A read-only grid shows the box but does not let it change.
    m_grid->setReadOnly(true);
    QTest::keyClick(m_grid.get(), Qt::Key_Space);
    QCOMPARE(seen.size(), 1);
    // The box stays shown, but the cell loses its user-checkable flag.
    QVERIFY(!(cell.flags() & Qt::ItemIsUserCheckable));
}

void TestDBGrid::rowColoursAndReadOnly()
{
    // Colours are filled only for row 1. Other rows get no role value at all, rather than a
    // default colour.
    m_grid->setRowColorCallback([](int row, QColor *fg, QColor *bg) {
        if (row == 1) {
            *fg = Qt::red;
            *bg = Qt::yellow;
        }
    });
    const QModelIndex row1 = m_grid->gridModel()->mapFromSource(m_source->index(1, 0));
    const QModelIndex row0 = m_grid->gridModel()->mapFromSource(m_source->index(0, 0));
    QCOMPARE(row1.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(row1.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!row0.data(Qt::BackgroundRole).isValid());

    QVERIFY(row0.flags() & Qt::ItemIsEditable);
    // Definition 1 is code. A column's flag affects that column only, while the grid's flag
    // affects every column.
    m_grid->setColumnReadOnlyAt(1, true); // code
    const QModelIndex code = row0.siblingAtColumn(m_grid->logicalColumnAt(1));
    QVERIFY(!(code.flags() & Qt::ItemIsEditable));
    QVERIFY(row0.siblingAtColumn(m_grid->logicalColumnAt(0)).flags() & Qt::ItemIsEditable);
    m_grid->setReadOnly(true);
    QVERIFY(!(row0.siblingAtColumn(m_grid->logicalColumnAt(0)).flags() & Qt::ItemIsEditable));
}

// The grid draws its text cells its own quicker way; on screen they are what the style draws.
void TestDBGrid::cellsLookAsTheStyleDrawsThem()
{
    // Gives the name cell a long text, so eliding is part of what is compared.
    m_source->setData(m_source->index(0, 1), QStringLiteral("深圳市南山区科技园华南五金交电批发有限公司"),
                      Qt::EditRole);
    m_grid->setRowColorCallback([](int row, QColor *fg, QColor *bg) {
        if (row == 1) {
            *fg = Qt::red;
            *bg = Qt::yellow;
        }
    });
    // Row 2 is selected and row 1 has callback colours, so selection and custom colours are both
    // in the picture.
    m_grid->selectRow(2);
    for (const bool enabled : {true, false}) {
        m_grid->setEnabled(enabled);
        QStyledItemDelegate plain;
        // The pixels drawnBy gets with the grid's own delegate must equal those from a plain
        // QStyledItemDelegate, both enabled and disabled.
        QVERIFY2(drawnBy(m_grid.get(), m_grid->itemDelegate()) == drawnBy(m_grid.get(), &plain),
                 enabled ? "enabled" : "disabled");
    }
}

void TestDBGrid::layoutSurvivesModelReset()
{
    // name gets width 133, qty (definition 2) is hidden, and code is moved before name.
    m_grid->setColumnWidthAt(0, 133);
    m_grid->setColumnVisibleAt(2, false);
    m_grid->moveColumn(1, 0);
    // A requery resets the model; the grid's columns must come back as they were.
    auto fresh = makeModel();
    // After the switch the old model is released through the swap, and clearing the new one with
    // reversed labels resets it under the grid.
    m_grid->setSourceModel(fresh.get());
    m_source.swap(fresh);
    m_source->clear();
    m_source->setHorizontalHeaderLabels({"memo", "flag", "price", "qty", "name", "code"});
    // The columns come back in the grid's own order with qty still hidden, whatever order the
    // source labels take; memo gets no column because it has no definition.
    QCOMPARE(shownFields(*m_grid), QStringList({"code", "name", "price", "flag"}));
    QCOMPARE(m_grid->columnWidth(m_grid->logicalColumnAt(m_grid->findColumn("name"))), 133);
}

void TestDBGrid::twoLevelTitles()
{
    auto *header = qobject_cast<DBGridHeader *>(m_grid->horizontalHeader());
    QVERIFY(header);
    QVERIFY(header->twoLevel());
    const int qty = m_grid->logicalColumnAt(2), price = m_grid->logicalColumnAt(3), name = m_grid->logicalColumnAt(0);
    // groupSpan gives the first and last visual positions of a column's title group. qty and price
    // cover 2..3, and a column outside any group spans only itself.
    QCOMPARE(header->groupSpan(qty), qMakePair(2, 3));
    QCOMPARE(header->groupSpan(price), qMakePair(2, 3));
    QCOMPARE(header->groupSpan(name), qMakePair(0, 0));
    // A plain column between two columns of the same group splits it.
    m_grid->moveColumn(0, 2);
    QCOMPARE(header->groupSpan(qty), qMakePair(1, 1));
    QCOMPARE(header->groupSpan(price), qMakePair(3, 3));
    // Hidden columns take no room and so do not split a group.
    m_grid->setColumnVisibleAt(2, false);
    QCOMPARE(header->groupSpan(qty), qMakePair(1, 3));
    const int twoLevelHeight = header->sizeHint().height();
    // With the '|' gone from both titles, no column has two levels and the header becomes lower.
    m_grid->setColumnTitleAt(1, "件数");
    m_grid->setColumnTitleAt(3, "单价");
    QVERIFY(!header->twoLevel());
    QVERIFY(header->sizeHint().height() < twoLevelHeight);
}

void TestDBGrid::frozenColumns()
{
    m_grid->setColumnVisibleAt(0, false);
    // With name hidden, the first two visible columns are frozen: code and qty.
    m_grid->setFrozenColumnCount(2);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QTableView *frozen = m_grid->frozenView();
    QVERIFY(frozen && frozen->isVisible());
    QStringList fields;
    QHeaderView *h = frozen->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        if (!h->isSectionHidden(h->logicalIndex(v)))
            fields << m_grid->gridModel()->fieldName(h->logicalIndex(v));
    }
    QCOMPARE(fields, QStringList({"code", "qty"}));
    // The frozen view is exactly as wide as its two columns.
    QCOMPARE(frozen->width(),
             m_grid->columnWidth(m_grid->logicalColumnAt(1)) + m_grid->columnWidth(m_grid->logicalColumnAt(2)));
    // Setting the frozen count to zero hides the frozen view again.
    m_grid->setFrozenColumnCount(0);
    QVERIFY(!frozen->isVisible());
}

void TestDBGrid::ellipsisButton()
{
    QList<DBGridColumn> cols = makeColumns();
    // Definition 1 is code, and its editor gains an ellipsis button.
    cols[1].ellipsis = true;
    m_grid->setColumns(cols);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QSignalSpy spy(m_grid.get(), &DBGrid::ellipsisClicked);
    const QModelIndex cell =
        m_grid->gridModel()->mapFromSource(m_source->index(2, 0)).siblingAtColumn(m_grid->logicalColumnAt(1));
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
    // The button is found as a child of the viewport while the cell's editor is open.
    auto *button = m_grid->viewport()->findChild<QToolButton *>("EllipsisButton");
    QVERIFY(button);
    auto *edit = m_grid->viewport()->findChild<QLineEdit *>();
    QCOMPARE(edit->text(), QString("C02"));
    button->click();
    QCOMPARE(spy.count(), 1);
    // The signal carries row 2 and the field name of the cell being edited.
    QCOMPARE(spy.first().at(0).toInt(), 2);
    QCOMPARE(spy.first().at(1).toString(), QString("code"));
}

void TestDBGrid::autoColumnsWithoutDefinitions()
{
    // Without setColumns the grid makes one column per source field, memo included, in source
    // order. There is no footer row, so the footer widget stays hidden.
    DBGrid grid;
    grid.setSourceModel(m_source.get());
    QCOMPARE(grid.columnCount(), 6);
    QCOMPARE(shownFields(grid), QStringList({"code", "name", "qty", "price", "flag", "memo"}));
    QCOMPARE(grid.footerRowCount(), 0);
    QVERIFY(!grid.findChild<QWidget *>("Footer")->isVisibleTo(&grid));
}

void TestDBGrid::textMatching_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("result");
    // '%' is a wildcard. Going by the rows below, a pattern containing '%' must cover the whole
    // value even in AnyPart mode, and '.' matches only itself.
    const int any = int(TextMatch::AnyPart), start = int(TextMatch::FromStart), whole = int(TextMatch::Whole);
    QTest::newRow("any part") << "深圳市华强"
                              << "华强" << any << false << true;
    QTest::newRow("any part, case folded") << "Abc"
                                           << "bC" << any << false << true;
    QTest::newRow("case kept") << "Abc"
                               << "bC" << any << true << false;
    // FromStart refuses a match that begins inside the value.
    QTest::newRow("from start") << "深圳市"
                                << "圳" << start << false << false;
    QTest::newRow("whole") << "C01"
                           << "c01" << whole << false << true;
    QTest::newRow("whole refuses part") << "C011"
                                        << "C01" << whole << false << false;
    QTest::newRow("wildcard covers the value") << "C2014-05"
                                               << "C%05" << any << false << true;
    QTest::newRow("wildcard anchored") << "XC2014-05"
                                       << "C%05" << any << false << false;
    QTest::newRow("regex characters are plain") << "a.b"
                                                << "a%.b" << any << false << true;
}

void TestDBGrid::textMatching()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(int, match);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, result);
    QCOMPARE(textMatches(value, pattern, TextMatch(match), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
             result);
}

void TestDBGrid::locateDialog()
{
    // Message texts are recorded instead of shown, and install(nullptr) at the end removes the
    // scripted service again.
    auto &messages = ScriptedMessageService::installNew();
    m_source->setData(m_source->index(2, 5), "xc");
    m_grid->sortByColumn(m_grid->logicalColumnAt(1), Qt::AscendingOrder); // C01 C02 C03 C04
    LocateDialog dialog(m_grid.get());
    QCOMPARE(dialog.field(), QString("name")); // the first column by default
    dialog.setField("code");
    dialog.setText("c0");
    // "c0" matches any part with case folded. The search runs in the order shown, which is sorted
    // by code.
    QVERIFY(dialog.findFirst());
    QCOMPARE(m_grid->currentSourceRow(), 1); // C01, first in the order shown
    QVERIFY(dialog.findNext());
    QCOMPARE(m_grid->currentSourceRow(), 2); // C02
    dialog.setMatch(TextMatch::Whole);
    dialog.setText("C01");
    // Whole "C01" has no match after the current C02 in grid order, so findNext fails with its own
    // message.
    QVERIFY(!dialog.findNext());
    QCOMPARE(messages.texts(), QStringList{"找不到下一个符合查找条件的记录！"});
    QCOMPARE(m_grid->currentSourceRow(), 2); // a failed search leaves the row
    // "C09" matches nothing anywhere, so findFirst gives a different message from findNext.
    dialog.setText("C09");
    QVERIFY(!dialog.findFirst());
    QCOMPARE(messages.texts().last(), QString("找不到符合查找条件的记录！"));
    MessageService::install(nullptr);
}

void TestDBGrid::filterCriteria_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("rows");
    // Conditions on different fields must all hold. Rows are source rows, and row 4 is the X9 row
    // the test appends, which has a code and an empty name.
    QTest::newRow("one field") << "c0"
                               << "" << QList<int>{0, 1, 2, 3};
    QTest::newRow("both fields must match") << "c0"
                                            << "甲" << QList<int>{1};
    // "or" separates alternatives: C01 is row 1 and C04 is row 3.
    QTest::newRow("or between alternatives") << "C01 or c04"
                                             << "" << QList<int>{1, 3};
    // "null" matches row 4's empty name, and the other alternative matches row 0.
    QTest::newRow("null finds empty values") << ""
                                             << "null or 丙" << QList<int>{0, 4};
    // The wildcard pattern must cover the whole code, so only C03 (row 0) matches.
    QTest::newRow("wildcard") << "C%3"
                              << "" << QList<int>{0};
    // Both terms must appear in the code: C03, row 0.
    QTest::newRow("and joins terms") << "C0 and 3"
                                     << "" << QList<int>{0};
    // Read as (C0 and 4) or X, which matches C04 (row 3) and X9 (row 4).
    QTest::newRow("and binds closer than or") << "C0 and 4 or X"
                                              << "" << QList<int>{3, 4};
}

void TestDBGrid::filterCriteria()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QList<int>, rows);
    m_source->appendRow({new QStandardItem("X9")});
    FilterCriteria c;
    if (!code.isEmpty())
        c.conditions.append({"code", code});
    if (!name.isEmpty())
        c.conditions.append({"name", name});
    // The rows shown are collected and sorted, since the grid's order need not be source order.
    FilterDialog::apply(m_grid.get(), c);
    QList<int> shown;
    for (int r = 0; r < m_grid->rowCountShown(); ++r)
        shown << m_grid->sourceRowAt(r);
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, rows);
}

void TestDBGrid::filterDialog()
{
    auto &messages = ScriptedMessageService::installNew();
    int round = 0;
    QString caption;
    // Stands in for running the modal dialog. In round one, OK with nothing entered must only
    // produce a message; then row 1's name condition is filled in and OK is pressed again. Round
    // two presses Clear.
    messages.setModalHandler([&](QDialog *d) -> int {
        auto *dialog = qobject_cast<FilterDialog *>(d);
        auto *table = dialog->findChild<QTableWidget *>("Conditions");
        if (round++ == 0) {
            // The first condition row's caption must be the grid's title for code, not the field
            // name.
            caption = table->item(0, 0)->text();
            dialog->findChild<QPushButton *>("OK")->click(); // nothing chosen: told, stays open
            if (dialog->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            table->item(1, 1)->setText("乙 or 丁");
            dialog->findChild<QPushButton *>("OK")->click();
        } else {
            dialog->findChild<QPushButton *>("Clear")->click();
        }
        return dialog->result();
    });
    QVERIFY(FilterDialog::run(m_grid.get(), {"code", "name"}));
    QCOMPARE(caption, QString("编号")); // captions come from the grid
    QCOMPARE(messages.texts(), QStringList{"您没有选择任何查询条件！"});
    // Only the two names given in the condition remain shown.
    QCOMPARE(m_grid->rowCountShown(), 2);
    QCOMPARE(m_grid->footerText(0, 0), QString("2")); // the footer counts what is shown
    QVERIFY(FilterDialog::run(m_grid.get(), {"code", "name"}));
    // Clear removes the filter, so all four rows show again.
    QCOMPARE(m_grid->rowCountShown(), 4);
    MessageService::install(nullptr);
}

// Over a real data set: fields are bound by name although the titles are labels, title clicks sort the
// data set itself, the current rows follow each other, and check boxes write -1/0 into the data set.
void TestDBGrid::overDataSet()
{
    {
        // A named connection keeps this database apart from any default one. It is removed only
        // after the scope closes, once every QSqlDatabase copy held by db, the query and the data
        // set is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE xsfh(id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT, Total REAL, dy INTEGER)"));
        QVERIFY(q.exec("INSERT INTO xsfh(code, Total, dy) VALUES ('B', 10.1, 0), ('A', 0.2, -1), ('C', 5, 0)"));
        DataSet ds(db);
        ds.open("select * from xsfh order by id");
        // The data set label, the grid title and the field name all differ, and binding uses only
        // the field name.
        ds.fieldByName("code")->setDisplayLabel("送货单号");
        DataSetModel model(&ds);
        DBGrid grid;
        QList<DBGridColumn> cols{DBGridColumn::make("code", "单号"), DBGridColumn::make("Total", "金额"),
                                 DBGridColumn::make("dy", "打印")};
        cols[1].footers = {DBGridFooter::sum()};
        cols[2].checkBox = true;
        grid.setColumns(cols);
        grid.setSourceModel(&model);
        QCOMPARE(grid.gridModel()->columnCount(), 3);
        // 10.1 + 0.2 + 5 = 15.3.
        QCOMPARE(grid.footerText(0, 1), QString("15.3"));

        // Sorting code ascending reorders the data set's own rows into A, B, C.
        grid.sortByColumn(grid.logicalColumnAt(0), Qt::AscendingOrder);
        QCOMPARE(ds.valueAt(0, "code").toString(), QString("A")); // the data set itself is in title order
        QCOMPARE(grid.gridModel()->index(0, grid.logicalColumnAt(0)).data().toString(), QString("A"));

        QCOMPARE(grid.currentSourceRow(), ds.currentRow()); // in step from the start
        ds.setCurrentRow(2);
        QCOMPARE(grid.currentSourceRow(), 2);
        // After the sort, row 1 is B.
        grid.setCurrentSourceRow(1);
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.asString("code"), QString("B"));

        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The dy cell of row 1 (B, dy 0) is toggled with Space, and the data set receives -1.
        grid.setCurrentIndex(grid.gridModel()->index(1, grid.logicalColumnAt(2)));
        QTest::keyClick(&grid, Qt::Key_Space);
        QCOMPARE(ds.value("dy").toInt(), -1);
        // The check-box edit is discarded so the filter below starts from the stored rows.
        ds.cancel();

        // The filter finds fields by name although the titles and labels differ, and filters the data
        // set itself, so its row count and navigation see only what the grid shows.
        FilterCriteria byCode;
        // "c" with case folded matches only code C.
        byCode.conditions.append(FilterCondition{"code", "c"});
        FilterDialog::apply(&grid, byCode);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.asString("code"), QString("C"));
        QCOMPARE(grid.rowCountShown(), 1);
        // Empty criteria lift the filter.
        FilterDialog::apply(&grid, {});
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.asString("code"), QString("C")); // the current row stays
    }
    QSqlDatabase::removeDatabase("grid");
}

void TestDBGrid::cellKindRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    const int money = int(CellKind::Money), discount = int(CellKind::Discount), date = int(CellKind::Date);
    // Each row gives a cell kind, a text, whether it parses, and the value it must give.
    QTest::newRow("money with decimals") << money << "0.068" << true << QVariant(0.068);
    QTest::newRow("money negative") << money << "-12500.5" << true << QVariant(-12500.5);
    QTest::newRow("money empty clears") << money << "" << true << QVariant();
    QTest::newRow("money letters") << money << "12a" << false << QVariant();
    // A negative number parses as money but is refused as a discount.
    QTest::newRow("discount never negative") << discount << "-5" << false << QVariant();
    QTest::newRow("date with dashes") << date << "2026-12-1" << true << QVariant(QDate(2026, 12, 1));
    QTest::newRow("date with slashes") << date << "2026/2/28" << true << QVariant(QDate(2026, 2, 28));
    QTest::newRow("date packed") << date << "20261215" << true << QVariant(QDate(2026, 12, 15));
    QTest::newRow("date as a number") << date << "260.5" << false << QVariant();
    QTest::newRow("date that is no day") << date << "2026-02-30" << false << QVariant();
    // An emptied text cell gives an empty string, while an emptied money cell gives a null value.
    QTest::newRow("text emptied stays text") << int(CellKind::Text) << "" << true << QVariant(QString(""));
}

void TestDBGrid::cellKindRules()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    QVariant parsed;
    QCOMPARE(CellKinds::parse(CellKind(kind), text, &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
    // What may stand in the editor while typing: four decimals at most.
    const QRegularExpression typing(
        QRegularExpression::anchoredPattern(CellKinds::typingPattern(CellKind::Money).pattern()));
    // The pattern is anchored to the whole text: four decimals pass, and five are refused.
    QVERIFY(typing.match("12500.0068").hasMatch());
    QVERIFY(!typing.match("0.06801").hasMatch());
    // An editor starts with the stored value plainly, every decimal kept.
    QCOMPARE(CellKinds::editText(CellKind::Money, 0.068), QString("0.068"));
    QCOMPARE(CellKinds::editText(CellKind::Money, 150000), QString("150000"));
    // a stored double opens as the decimal it stands for, editable under the four-decimal rule
    QCOMPARE(CellKinds::editText(CellKind::Money, 1234567.89), QString("1234567.89"));
    QCOMPARE(CellKinds::editText(CellKind::Quantity, 150000.5), QString("150000.5"));
    // A stored date-time text opens as the date alone.
    QCOMPARE(CellKinds::editText(CellKind::Date, "2026-12-15 00:00:00"), QString("2026-12-15"));
}

void TestDBGrid::typedCellKeepsDecimals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("stored");
    // A whole number in the cell (a new row's price of 0) must not make a whole-number editor, nor a
    // cell holding decimals an editor of two decimals.
    for (const char *field : {"qty", "price"})
        for (const QVariant &before : {QVariant(0), QVariant(0.07), QVariant()})
            for (const auto &[typed, value] :
                 {std::pair{"30.5", 30.5}, std::pair{"0.068", 0.068}, std::pair{"12500", 12500.0}})
                for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)})
                    QTest::addRow("%s %s, %s, %s", field, before.isNull() ? "empty" : qPrintable(before.toString()),
                                  typed, key == Qt::Key_Tab ? "Tab" : "Enter")
                        << QString(field) << before << QString(typed) << key << value;
}

void TestDBGrid::typedCellKeepsDecimals()
{
    QFETCH(QString, field);
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(double, stored);
    QList<DBGridColumn> cols = makeColumns();
    // qty is declared Quantity and price Money, so both editors take decimals.
    cols[2].kind = CellKind::Quantity;
    cols[3].kind = CellKind::Money;
    m_grid->setColumns(cols);
    const int sourceColumn = field == "qty" ? 2 : 3;
    // Source row 1 gets the starting value: an int 0, the double 0.07 or a null.
    m_source->setData(m_source->index(1, sourceColumn), before, Qt::EditRole);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->gridModel()->mapFromSource(m_source->index(1, sourceColumn)));
    // F2 opens the editor on the current cell, and that editor becomes the focus widget.
    QTest::keyClick(m_grid.get(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selecting everything first makes the typed text replace the old value. The full text must
    // stand, so the editor accepted every character.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->text(), typed);
    QTest::keyClick(editor, Qt::Key(key));
    QCoreApplication::processEvents(); // Enter writes the editor's text once the key has been handled
    const QVariant v = m_source->index(1, sourceColumn).data(Qt::EditRole);
    // Whatever the old value's type, the stored value must be a double.
    QCOMPARE(v.typeId(), int(QMetaType::Double));
    QCOMPARE(v.toDouble(), stored);
}

void TestDBGrid::undeclaredColumnFollowsDeclaredType()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kinds");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, price REAL, memo TEXT)"));
        DataSet ds(db);
        // An update table and key field let post write the new row.
        ds.setUpdateTable("t");
        ds.setKeyFields({"id"});
        ds.open("select * from t");
        DataSetModel model(&ds);
        DBGrid grid;
        // No kind is given, so the editor follows the column's declared type: REAL for price and
        // TEXT for memo.
        grid.setColumns({DBGridColumn::make("price", "单价"), DBGridColumn::make("memo", "备注")});
        grid.setSourceModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A new row whose price starts as the whole number 0.
        QVERIFY(ds.append());
        ds.setValue("price", 0);
        grid.setFocus();
        grid.setCurrentIndex(grid.gridModel()->index(0, grid.logicalColumnAt(0)));
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "30.5");
        QTest::keyClick(editor, Qt::Key_Tab);
        // Tab commits the editor and post writes the row, which is read back as 30.5.
        QVERIFY(ds.post());
        QSqlQuery read("select price from t", db);
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toDouble(), 30.5);
        // A text column takes any text, also what looks like a number.
        grid.setCurrentIndex(grid.gridModel()->index(0, grid.logicalColumnAt(1)));
        QTest::keyClick(&grid, Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "0.068 ");
        // Commits a character through an input method event, as an input method would, after text
        // that looks like a number.
        QInputMethodEvent chinese;
        chinese.setCommitString(QString("件"));
        QApplication::sendEvent(editor, &chinese);
        QCOMPARE(editor->text(), QString("0.068 件"));
    }
    QSqlDatabase::removeDatabase("kinds");
}

void TestDBGrid::dateCellRefusesWhatIsNotADate()
{
    auto &messages = ScriptedMessageService::installNew();
    QList<DBGridColumn> cols = makeColumns();
    // Definition 0 is name, source column 1, now treated as a date.
    cols[0].kind = CellKind::Date; // the name column, as a date
    m_grid->setColumns(cols);
    // The cell starts as date-time text.
    m_source->setData(m_source->index(0, 1), "2026-12-01 00:00:00", Qt::EditRole);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->setFocus();
    const QModelIndex cell = m_grid->gridModel()->mapFromSource(m_source->index(0, 1));
    // Round one types a non-date, which must be refused with a message while the old text stays.
    // Round two types a real date, which is stored as a QDate.
    for (const auto &[typed, stored, refused] : {std::tuple{"260.5", QVariant("2026-12-01 00:00:00"), true},
                                                 std::tuple{"2026-12-15", QVariant(QDate(2026, 12, 15)), false}}) {
        messages.clear();
        m_grid->setCurrentIndex(cell);
        QTest::keyClick(m_grid.get(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor opens with the date alone: from the text in round one, from the stored QDate
        // in round two.
        QCOMPARE(editor->text(), cell.data(Qt::EditRole).typeId() == QMetaType::QDate
                                     ? cell.data(Qt::EditRole).toDate().toString("yyyy-MM-dd")
                                     : QString("2026-12-01"));
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_source->index(0, 1).data(Qt::EditRole), stored);
        QCOMPARE(messages.texts(),
                 refused ? QStringList{"“260.5”不是有效的日期，请按“年-月-日”的格式输入！"} : QStringList());
    }
    MessageService::install(nullptr);
}

void TestDBGrid::footerNeverCutsASum_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("narrow column") << 90 << false;
    QTest::newRow("wide column") << 260 << true;
}

void TestDBGrid::footerNeverCutsASum()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    QStandardItemModel model(2, 1);
    model.setHorizontalHeaderLabels({"money"});
    // The sum is 1236263000 + 870.36 = 1236263870.36, printed with English group separators.
    model.setData(model.index(0, 0), 1236263000.0);
    model.setData(model.index(1, 0), 870.36);
    QList<DBGridColumn> cols{DBGridColumn::make("money", "金额", width)};
    cols[0].footers = {DBGridFooter::sum([](double v) { return QLocale(QLocale::English).toString(v, 'f', 2); })};
    DBGrid grid;
    grid.resize(400, 200);
    grid.setColumns(cols);
    grid.setSourceModel(&model);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.footerText(0, 0), QString("1,236,263,870.36"));
    // A column designed too narrow for its sum is widened to show it whole; narrowed by the user's hand
    // afterwards, it elides the sum.
    QCOMPARE(grid.footerShownText(0, 0), QString("1,236,263,870.36"));
    // The definition's width grew to fit the sum, or was already wide enough.
    QVERIFY(grid.columnAt(0).width >= width);
    // The section is narrowed back to the designed width, as a user's hand would do.
    grid.horizontalHeader()->resizeSection(grid.logicalColumnAt(0), width);
    const QString shown = grid.footerShownText(0, 0);
    if (whole) {
        QCOMPARE(shown, QString("1,236,263,870.36"));
    } else {
        // Visibly elided, never the sum's tail passing for a smaller sum.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.startsWith("1,2"), qPrintable(shown));
    }
    // What the footer paints is that text: it fits its cell.
    auto *footer = grid.findChild<QWidget *>("Footer");
    QVERIFY(footer && footer->isVisible());
    // The text's advance must fit within the column width less 6 pixels.
    QVERIFY(footer->fontMetrics().horizontalAdvance(shown) <= width - 6);
}

QTEST_MAIN(TestDBGrid)
void TestDBGrid::pickListEditorServesEveryRow_data()
{
    QTest::addColumn<QString>("firstTyped");
    QTest::addColumn<QStringList>("firstMatches");
    QTest::addColumn<QString>("secondTyped");
    QTest::addColumn<QStringList>("secondMatches");
    const QString a = QStringLiteral("M12×150 A2-70 DIN912 不锈钢内六角圆柱头螺钉加长型");
    const QString b = QStringLiteral("M10×1.25×80 10.9级 镀锌六角法兰面螺栓高强度");
    const QString c = QStringLiteral("M16 GB889 304 尼龙自锁螺母防松型重型设备专用");
    // Matches are any part of an entry, case folded. "din" finds only the first entry, "m1" all
    // three (M12, M10, M16), and "6" only M16.
    QTest::newRow("one match, then two") << "din" << QStringList{a} << "m1" << QStringList{a, b, c};
    QTest::newRow("the same text in both rows") << "10.9" << QStringList{b} << "10.9" << QStringList{b};
    QTest::newRow("one match in each row") << "6" << QStringList{c} << "gb8" << QStringList{c};
}

// A pick-list cell's editor, kept from row to row, offers each row the matches of what is typed there
// and Enter takes the first of them, as a new editor would.
void TestDBGrid::pickListEditorServesEveryRow()
{
    QFETCH(QString, firstTyped);
    QFETCH(QStringList, firstMatches);
    QFETCH(QString, secondTyped);
    QFETCH(QStringList, secondMatches);
    QList<DBGridColumn> cols = makeColumns();
    // The pick list goes on definition 0, name, which is source column 1.
    cols[0].pickList = {QStringLiteral("M12×150 A2-70 DIN912 不锈钢内六角圆柱头螺钉加长型"),
                        QStringLiteral("M10×1.25×80 10.9级 镀锌六角法兰面螺栓高强度"),
                        QStringLiteral("M16 GB889 304 尼龙自锁螺母防松型重型设备专用")};
    m_grid->setColumns(cols);
    // Enter moves on to the next cell instead of staying in place.
    m_grid->setEnterMovesToNextCell(true);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->setFocus();
    QComboBox *first = nullptr;
    const QString typed[] = {firstTyped, secondTyped};
    const QStringList matches[] = {firstMatches, secondMatches};
    for (int row = 0; row < 2; ++row) {
        const QModelIndex cell = m_grid->gridModel()->mapFromSource(m_source->index(row, 1));
        m_grid->setCurrentIndex(cell);
        QCoreApplication::processEvents(); // the cursor waits on the cell
        QTest::keyClick(m_grid.get(), Qt::Key_F2);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Focus may sit on the combo box or on its line edit, so the parent is tried as well.
        auto *editor = qobject_cast<QComboBox *>(focus) ? qobject_cast<QComboBox *>(focus)
                                                        : qobject_cast<QComboBox *>(focus->parentWidget());
        QVERIFY(editor);
        editor->lineEdit()->selectAll(); // the cell's value is typed over
        QTest::keyClicks(focus, typed[row]);
        QCoreApplication::processEvents();
        if (row == 0)
            first = editor;
        // The second row must get the same combo box widget as the first.
        QCOMPARE(editor, first);
        QCOMPARE(editor->currentText(), typed[row]);
        QAbstractItemView *popup = editor->completer()->popup();
        QVERIFY(popup->isVisible());
        QStringList shown;
        for (int r = 0; r < popup->model()->rowCount(); ++r)
            shown << popup->model()->index(r, 0).data().toString();
        QCOMPARE(shown, matches[row]);
        // Down then Return takes the first match into the cell, and the editor closes.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_source->index(row, 1).data().toString(), matches[row].first());
        QVERIFY(!editor->isVisible());
    }
}

#include "tst_dbgrid.moc"
