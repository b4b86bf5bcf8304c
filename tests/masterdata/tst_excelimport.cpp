/*
 * Drives the product and customer Excel import dialogs end to end. A workbook is chosen or opened,
 * and sheet columns are mapped to fields through the mapping combo boxes. The sheet grid may then
 * be edited, thinned or sorted before importRows runs. The tests check the failure list, the
 * message texts and the rows stored. init gives every test function and data row a fresh fixture
 * logged in as admin, with customer K1 already stored. cleanup deletes the shared failure window
 * FrmMessage and then drops the fixture, so no list carries over between tests.
 */
#include "masterdata/ExcelImport.h"
#include "masterdata/ExcelImportWindow.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "shell/MessageWindow.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

using Answer = MessageService::Answer;

namespace {
// TEST_SOURCE_DIR is a string literal joined at compile time with the path, so fixtures are read
// from the source tree.
QString fixture(const QString &name) { return QStringLiteral(TEST_SOURCE_DIR "/tests/masterdata/fixtures/") + name; }

// Chooses the sheet column named `title` in mapping list `i`.
void map(TFrmProductImport &w, int i, const QString &title)
{
    QComboBox *box = w.mappingBox(i);
    // findText returns -1 when no item has that text, and the check then names the missing title.
    const int index = box->findText(title);
    QVERIFY2(index >= 0, qPrintable(title));
    box->setCurrentIndex(index);
}

void mapProducts(TFrmProductImport &w, bool autoCode = false)
{
    // List 0 is the code. With autoCode the dialog's own 自动编号 item is chosen instead of the
    // sheet's code column.
    map(w, 0, autoCode ? QStringLiteral("自动编号") : QStringLiteral("产品编号"));
    // The titles feed lists 1 to 9 and are shifted by one, so list 4 takes titles[3], 颜色. The
    // empty entry leaves list 3 unmapped.
    const QStringList titles = {"产品名称", "规格", "", "颜色", "类别", "单位", "预售价", "成本价", "备注"};
    for (int i = 1; i < 10; ++i)
        if (!titles.at(i - 1).isEmpty())
            map(w, i, titles.at(i - 1));
}

void mapCustomers(TFrmProductImport &w)
{
    // Customer titles map to lists 0 to 9 directly; the empty entries leave lists 3 and 5
    // unmapped.
    const QStringList titles = {"客户编号", "客户名称", "地址", "", "电话", "", "联系人", "手机", "地区", "付款方式"};
    for (int i = 0; i < 10; ++i)
        if (!titles.at(i).isEmpty())
            map(w, i, titles.at(i));
}

QStringList messageLines()
{
    // With no failure window this returns an empty list. Otherwise the lines of its Memo1 text are
    // returned, with blank lines dropped.
    return FrmMessage ? FrmMessage->findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n', Qt::SkipEmptyParts)
                      : QStringList{};
}

QStringList codes(TestFixture &f, const QString &table)
{
    // Codes come back in ID order. An empty table gives an empty result, which SkipEmptyParts
    // turns into an empty list. The table name goes into the SQL text as given.
    return f.scalar("Select group_concat(code, ',') From (Select code From " + table + " Order By ID)")
        .toString()
        .split(',', Qt::SkipEmptyParts);
}
// Types `text` into the sheet cell (row, titled column) as a clerk does: moves there by keys, F2, replaces
// the cell's text through the input method and closes the cell with Enter.
void typeIntoCell(QTableView *grid, int row, const QString &title, const QString &text)
{
    // The column is found by its header text, and the loop stops at the first match.
    int column = -1;
    for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QVERIFY2(column >= 0, qPrintable(title));
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Ctrl+Home starts at row 0, column 0, so the counts of Down and Right presses equal the
    // target row and column.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    for (int i = 0; i < column; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentIndex().row(), row);
    QCOMPARE(grid->currentIndex().column(), column);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    // F2 opened the editor, which now has focus. Ctrl+A selects the old text so that the commit
    // replaces it instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(editor, &commit);
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY waits because the model receives the text only after Enter has been handled.
    QTRY_COMPARE(grid->model()->index(row, column).data().toString(), text);
}
} // namespace

class TestExcelImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fixtures_data();
    void fixtures();
    void failureListComesToFront();
    void storedValues();
    void automaticCodes();
    void gridCorrectionsAndRemovedRows();
    void correctionTypedIntoCell_data();
    void correctionTypedIntoCell();
    void decimalsTypedIntoNumberCells_data();
    void decimalsTypedIntoNumberCells();
    void sortedByTitleClick();
    void textLongerThanItsColumnIsRefused_data();
    void textLongerThanItsColumnIsRefused();
    void databaseErrorStillListsAndRefreshes();
    void checksBeforeImport();
    void openingLogged_data();
    void openingLogged();
    void openedFromMasterWindows();

private:
    // The fixture is held by pointer so init and cleanup can create and destroy it around each
    // test function and data row.
    std::unique_ptr<TestFixture> m_fx;
};

void TestExcelImport::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(m_fx->exec("Insert Into Client (code, name) Values ('K1', '老客户')"));
}

void TestExcelImport::cleanup()
{
    // Deleting through the guarded pointer also covers the case where no list was opened, since
    // deleting null does nothing.
    delete FrmMessage.data();
    m_fx.reset();
}

void TestExcelImport::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QStringList>("inserted");
    // These are the lines the failure list must hold, exactly and in this order.
    const QStringList productFailures = {"第【3】行产品编号和产品名称不能为空！", "第【4】行产品名称不能为空！",
                                         "第【5】行预售价不是有效的数字：十二元", "重复的产品编号：P001",
                                         "第【8】行产品编号不能为空！"};
    const QStringList customerFailures = {"重复的客户编号：K1", "第【4】行客户编号和客户名称不能为空！",
                                          "第【5】行客户名称不能为空！"};
    // The xls and xlsx of each sheet must give identical results. The customer codes start with
    // K1, which init stored.
    QTest::newRow("products xls") << "import_products.xls" << QStringList{"产品", "说明"} << productFailures
                                  << QStringList{"P001", "P002", "10086", "P009"};
    QTest::newRow("products xlsx") << "import_products.xlsx" << QStringList{"产品", "说明"} << productFailures
                                   << QStringList{"P001", "P002", "10086", "P009"};
    QTest::newRow("customers xls") << "import_customers.xls" << QStringList{"客户"} << customerFailures
                                   << QStringList{"K1", "K001", "K002", "K005"};
    QTest::newRow("customers xlsx") << "import_customers.xlsx" << QStringList{"客户"} << customerFailures
                                    << QStringList{"K1", "K001", "K002", "K005"};
}

void TestExcelImport::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, inserted);
    const bool products = file.contains("products");
    // TFrmClientImport is held as a TFrmProductImport, so one set of calls drives both dialogs.
    std::unique_ptr<TFrmProductImport> w(products ? new TFrmProductImport(nullptr, "产品资料导入")
                                                  : new TFrmClientImport(nullptr, "客户资料导入"));
    w->show();
    // The scripted dialogs answer chooseFile's question with the queued path. Ownership passes to
    // install, and the raw pointer is used only to queue the answer.
    auto *dialogs = new ScriptedFileDialogs;
    FileDialogs::install(std::unique_ptr<FileDialogs>(dialogs));
    dialogs->queueAnswer(fixture(file));
    w->chooseFile();
    // Installing nullptr removes the scripted dialogs right after the one question they were meant
    // for.
    FileDialogs::install(nullptr);
    QCOMPARE(w->pathBox()->text(), fixture(file));
    QStringList names;
    for (int i = 0; i < w->sheetBox()->count(); ++i)
        names << w->sheetBox()->itemText(i);
    QCOMPARE(names, sheets);
    // 自动编号 is the first item of the code list, but no item is chosen until a mapping is made.
    QCOMPARE(w->mappingBox(0)->itemText(0), QString("自动编号"));
    QCOMPARE(w->mappingBox(0)->currentIndex(), -1);
    // There are 9 product rows and 6 customer rows.
    QCOMPARE(w->sheetGrid()->model()->rowCount(), products ? 9 : 6);
    products ? mapProducts(*w) : mapCustomers(*w);
    m_fx->messages().clear();
    QVERIFY(w->importRows());
    QCOMPARE(messageLines(), failures);
    QVERIFY(FrmMessage && FrmMessage->isVisible());
    // The only texts are the confirmation question and the summary. The summary's count is the
    // number of failures, so 共[5] for products and 共[3] for customers.
    QCOMPARE(m_fx->messages().texts(),
             (QStringList{"您确定要将表格内的数据导入到系统中吗？",
                          QString("外部资料导入完成，\r\n\r\n共[%1]条数据导入失败！").arg(failures.size())}));
    QCOMPARE(codes(*m_fx, products ? "ItemCode" : "Client"), inserted);
    // A second run of the same sheet finds every code in the table.
    QVERIFY(w->importRows());
    QCOMPARE(w->lastResult().inserted, 0);
    // With four stored codes, at least three duplicate lines are required.
    QVERIFY(messageLines().filter(products ? "重复的产品编号：" : "重复的客户编号：").size() >= inserted.size() - 1);
}

void TestExcelImport::failureListComesToFront()
{
    TFrmProductImport w(nullptr, "产品资料导入");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *dialogs = new ScriptedFileDialogs;
    FileDialogs::install(std::unique_ptr<FileDialogs>(dialogs));
    dialogs->queueAnswer(fixture("import_products.xlsx"));
    w.chooseFile();
    FileDialogs::install(nullptr);
    mapProducts(w);
    // A real box hands the focus back to the dialog it belongs to when it closes.
    m_fx->messages().setBoxHandler([&](const ScriptedMessageService::Box &box) {
        if (box.text.contains(QStringLiteral("条数据导入失败")))
            w.activateWindow();
    });
    QVERIFY(w.importRows());
    // The handler is cleared once the import has run, so no later box triggers it.
    m_fx->messages().setBoxHandler({});
    QVERIFY(FrmMessage && FrmMessage->isVisible());
    // The list belongs to the import dialog (so it stays above it) and is the window the clerk looks at.
    QCOMPARE(FrmMessage->parentWidget(), static_cast<QWidget *>(&w));
    // QTRY waits because activation arrives through window-system events.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(FrmMessage.data()));
}

void TestExcelImport::storedValues()
{
    TFrmProductImport w(nullptr, "产品资料导入");
    QVERIFY(w.openWorkbook(fixture("import_products.xlsx")));
    mapProducts(w);
    QVERIFY(w.importRows());
    // The code is bound as a parameter. SQL NULL becomes "<null>" so that a missing value differs
    // from an empty text, and an absent row gives an empty list.
    auto row = [&](const QString &code, const QString &columns) {
        QSqlQuery q(m_fx->db());
        q.prepare("Select " + columns + " From ItemCode Where code = ?");
        q.addBindValue(code);
        QStringList out;
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        return out;
    };
    const QString cols = "name, spec, color, parent, unit, tysj, cbj, bz, Spell, Flags, PicPath";
    // Besides the mapped cells, P001 gets Spell BXGLS, Flags -1 and no picture path.
    QCOMPARE(row("P001", cols), (QStringList{"不锈钢螺丝", "M6×20", "银色", "五金", "个", "1.5", "0.8", "常用件",
                                             "BXGLS", "-1", "<null>"}));
    // An empty price cell stores no value; a numeric code is kept as its digits.
    QCOMPARE(row("10086", "tysj, cbj, Spell"), (QStringList{"99", "<null>", "SZBHJD"}));

    TFrmClientImport c(nullptr, "客户资料导入");
    QVERIFY(c.openWorkbook(fixture("import_customers.xls")));
    mapCustomers(c);
    QVERIFY(c.importRows());
    QSqlQuery q(m_fx->db());
    QVERIFY(q.exec("Select name, address, MobilPhone, zones, simple, Flags, spell From Client Where code = 'K005'"));
    QVERIFY(q.next());
    // Apostrophes in cells are stored as typed.
    QCOMPARE(q.value(0).toString(), QString("O'Brien 商行"));
    QCOMPARE(q.value(1).toString(), QString("King's Road"));
    QCOMPARE(q.value(3).toString(), QString("香港"));
    // Imported customers get Flags -1, like imported products.
    QCOMPARE(q.value(5).toInt(), -1);
    QCOMPARE(m_fx->scalar("Select MobilPhone From Client Where code = 'K002'").toString(), QString("13900139000"));
}

void TestExcelImport::automaticCodes()
{
    TFrmProductImport w(nullptr, "产品资料导入");
    QVERIFY(w.openWorkbook(fixture("import_products.xls")));
    mapProducts(w, true);
    QVERIFY(w.importRows());
    // No duplicate test and no code test: only names and numbers can fail.
    QCOMPARE(messageLines(), (QStringList{"第【3】行产品名称不能为空！", "第【4】行产品名称不能为空！",
                                          "第【5】行预售价不是有效的数字：十二元"}));
    // Nine rows with three failures leave six generated codes, and the set size shows that all six
    // are distinct.
    const QStringList made = codes(*m_fx, "ItemCode");
    QCOMPARE(made.size(), 6);
    QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), 6);
    // With automatic codes the row named 重复的螺丝 is not a duplicate, and it is stored once.
    QCOMPARE(m_fx->scalar("Select count(*) From ItemCode Where name = '重复的螺丝'").toInt(), 1);
}

void TestExcelImport::gridCorrectionsAndRemovedRows()
{
    TFrmProductImport w(nullptr, "产品资料导入");
    QVERIFY(w.openWorkbook(fixture("import_products.xlsx")));
    QTableView *grid = w.sheetGrid();
    // Row 4, column 6 is the price cell holding 十二元. It is set through the model, without an
    // editor.
    grid->model()->setData(grid->model()->index(4, 6), "12"); // the bad price corrected
    // Removing two selected rows asks the question for many.
    grid->clearSelection();
    // MultiSelection makes selectRow add rows 2 and 3 instead of replacing the selection.
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    grid->selectRow(2);
    grid->selectRow(3);
    m_fx->messages().clear();
    w.removeSelectedRows();
    // Removing the rows asks a single question, and the grid goes from 9 rows to 7.
    QCOMPARE(m_fx->messages().texts(), QStringList{"您确定将所选择的数据删除? 注意：删除后不可恢复！"});
    QCOMPARE(grid->model()->rowCount(), 7);
    mapProducts(w);
    QVERIFY(w.importRows());
    // Failure rows are numbered by the grid, not the sheet. The empty code that was reported on
    // row 8 is on row 6 once two rows above it are gone.
    QCOMPARE(messageLines(), (QStringList{"重复的产品编号：P001", "第【6】行产品编号不能为空！"}));
    QCOMPARE(m_fx->scalar("Select tysj From ItemCode Where code = 'P005'").toDouble(), 12.0);
    // The workbook file is still present and non-empty after the edits.
    QVERIFY(QFileInfo(fixture("import_products.xlsx")).size() > 0);
}

// The clerk corrects the bad price of row 4 with the keyboard: to the cell, start editing (F2 or just
// typing), type, Enter. The corrected row is imported.
void TestExcelImport::correctionTypedIntoCell_data()
{
    QTest::addColumn<bool>("f2");
    QTest::addColumn<bool>("enter");
    // Rows: F2 and then type; type straight away; or F2 and type but skip Enter, so importRows
    // runs with the editor still open.
    QTest::newRow("F2 first") << true << true;
    QTest::newRow("typing at once") << false << true;
    QTest::newRow("imported with the cell still open") << true << false;
}

void TestExcelImport::correctionTypedIntoCell()
{
    QFETCH(bool, f2);
    QFETCH(bool, enter);
    TFrmProductImport w(nullptr, "产品资料导入");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.openWorkbook(fixture("import_products.xlsx")));
    QTableView *grid = w.sheetGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // From row 0, column 0, four Down and six Right presses reach the price cell (4, 6).
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier); // row 1, first cell
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentIndex().row(), 4);
    QCOMPARE(grid->currentIndex().column(), 6);
    QCOMPARE(grid->currentIndex().data().toString(), QString("十二元"));
    if (f2) {
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "12.5");
    } else {
        // The 1 both opens the editor and is inserted into it, so the remaining 2.5 makes 12.5.
        QTest::keyClicks(grid, "1"); // the first key opens the editor and goes into it
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, "2.5");
    }
    if (enter) {
        // Return goes to whatever has focus, which is the editor here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The view writes the editor's text back once the key has been handled.
        QTRY_COMPARE(grid->model()->index(4, 6).data().toString(), QString("12.5"));
        QTRY_VERIFY(grid->hasFocus());
        // The cell's tooltip follows its new text.
        QCOMPARE(grid->model()->index(4, 6).data(Qt::ToolTipRole).toString(), QString("12.5"));
    }
    mapProducts(w);
    QVERIFY(w.importRows());
    // The price failure for row 5 is absent in every row, including the one imported with the cell
    // still open.
    QCOMPARE(messageLines(), (QStringList{"第【3】行产品编号和产品名称不能为空！", "第【4】行产品名称不能为空！",
                                          "重复的产品编号：P001", "第【8】行产品编号不能为空！"}));
    QCOMPARE(m_fx->scalar("Select tysj From ItemCode Where code = 'P005'").toDouble(), 12.5);
}

// A price or cost typed into a row of the sheet keeps its decimals into the table.
void TestExcelImport::decimalsTypedIntoNumberCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // Columns 6 (tysj) and 7 (cbj) are each tried with three inputs, giving six rows named like
    // "tysj, 0.068".
    for (const auto &[column, field] : {std::pair{6, "tysj"}, std::pair{7, "cbj"}})
        for (const auto &[typed, value] :
             {std::pair{"30.5", 30.5}, std::pair{"0.068", 0.068}, std::pair{"12500", 12500.0}})
            QTest::addRow("%s, %s", field, typed) << column << QString(field) << QString(typed) << value;
}

void TestExcelImport::decimalsTypedIntoNumberCells()
{
    QFETCH(int, column);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    TFrmProductImport w(nullptr, "产品资料导入");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.openWorkbook(fixture("import_products.xlsx")));
    QTableView *grid = w.sheetGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Row 0 is edited, and its code from column 0 is kept to find the stored row.
    grid->setCurrentIndex(grid->model()->index(0, column));
    const QString code = grid->model()->index(0, 0).data().toString();
    QVERIFY(!code.isEmpty());
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    // Tab, unlike Enter elsewhere, both closes the editor and hands the text to the model.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_COMPARE(grid->model()->index(0, column).data().toString(), typed);
    mapProducts(w);
    QVERIFY(w.importRows());
    // The field name is joined into the SQL, while the code is bound as a value.
    QCOMPARE(m_fx->scalar("Select " + field + " From ItemCode Where code = ?", {code}).toDouble(), stored);
}

// Once the rows are in, a click on a column title sorts them; the import walks them as shown.
void TestExcelImport::sortedByTitleClick()
{
    TFrmProductImport w(nullptr, "产品资料导入");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.openWorkbook(fixture("import_products.xlsx")));
    QTableView *grid = w.sheetGrid();
    QAbstractItemModel *m = grid->model();
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    };
    const QStringList sheetOrder = column(0);
    QHeaderView *header = grid->horizontalHeader();
    // The click lands 5 pixels into the first header section, half way down the header.
    const QPoint title(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QStringList sorted = sheetOrder;
    std::stable_sort(sorted.begin(), sorted.end());
    const QStringList firstClick = column(0);
    QStringList reversed = sorted;
    std::reverse(reversed.begin(), reversed.end());
    // The first click may sort either way, so both orders are accepted.
    QVERIFY2(firstClick == sorted || firstClick == reversed, qPrintable(firstClick.join(',')));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // A second click must turn the order around.
    QCOMPARE(column(0), firstClick == sorted ? reversed : sorted);
    // A third click is made only when needed, to end in ascending order.
    if (column(0) != sorted)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(column(0), sorted);
    // Cells stay with their rows.
    QCOMPARE(m->index(int(sorted.indexOf("10086")), 1).data().toString(), QString("数字编号胶带"));
    mapProducts(w);
    QVERIFY(w.importRows());
    QVERIFY(messageLines().contains(QString("重复的产品编号：P001")));
    // IDs follow insert order, so this shows the import walked the sorted rows. 10086 sorts before
    // P001 because digits precede letters.
    QCOMPARE(codes(*m_fx, "ItemCode"), (QStringList{"10086", "P001", "P002", "P009"}));
}

void TestExcelImport::textLongerThanItsColumnIsRefused_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<QString>("title"); // the sheet column typed into
    QTest::addColumn<int>("length");    // characters typed
    QTest::addColumn<QString>("failure");
    // %1 is filled with the sheet column's title.
    const QString customers = "第【1】行%1超过50个字符！"; // the first customer row, K001
    QTest::newRow("customer name of 80") << false << "客户名称" << 80 << customers.arg("客户名称");
    QTest::newRow("customer address of 300") << false << "地址" << 300 << customers.arg("地址");
    QTest::newRow("customer name of 50 fits") << false << "客户名称" << 50 << QString();
    QTest::newRow("product name of 101") << true << "产品名称" << 101 << "第【2】行产品名称超过100个字符！";
    QTest::newRow("product name of 100 fits") << true << "产品名称" << 100 << QString();
    QTest::newRow("product spec of 51") << true << "规格" << 51 << "第【2】行规格超过50个字符！";
}

// A cell longer than its column is held to the width the window's editor allows for typed text: the row is
// listed with the column named and nothing of it is stored; the other rows go in as before.
void TestExcelImport::textLongerThanItsColumnIsRefused()
{
    QFETCH(bool, products);
    QFETCH(QString, title);
    QFETCH(int, length);
    QFETCH(QString, failure);
    std::unique_ptr<TFrmProductImport> w(products ? new TFrmProductImport(nullptr, "产品资料导入")
                                                  : new TFrmClientImport(nullptr, "客户资料导入"));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(w->openWorkbook(fixture(products ? "import_products.xlsx" : "import_customers.xlsx")));
    const QString words = QStringLiteral("深圳市南山区科技园翎澈商贸有限公司华南第一分部");
    QString text;
    // The phrase is repeated until long enough and then cut to exactly length characters.
    while (text.size() < length)
        text += words;
    text.truncate(length);
    // Row 1 is P002 for products, and row 0 is K001 for customers.
    typeIntoCell(w->sheetGrid(), products ? 1 : 0, title, text); // P002 or K001
    products ? mapProducts(*w) : mapCustomers(*w);
    QVERIFY(w->importRows());
    const QString code = products ? "P002" : "K001";
    const QString table = products ? "ItemCode" : "Client";
    // 地址 maps to address, 规格 to spec, and anything else to name.
    const QString column = title == "地址" ? "address" : title == "规格" ? "spec" : "name";
    const QStringList lines = messageLines();
    // The lengths of exactly 50 and 100 fit: no 超过 line appears, and the stored text equals the
    // typed text.
    if (failure.isEmpty()) {
        QVERIFY(!lines.join('|').contains("超过"));
        QCOMPARE(m_fx->scalar("Select " + column + " From " + table + " Where code = '" + code + "'").toString(), text);
    } else {
        QVERIFY2(lines.contains(failure), qPrintable(lines.join('|')));
        QCOMPARE(m_fx->scalar("Select count(*) From " + table + " Where code = '" + code + "'").toInt(), 0);
        // K1 from init counts here, so more than one customer row also needs at least one imported
        // row.
        QVERIFY(m_fx->scalar("Select count(*) From " + table).toInt() > 1); // the other rows are in
    }
}

void TestExcelImport::databaseErrorStillListsAndRefreshes()
{
    // The trigger aborts only P009's insert, with the text disk full.
    QVERIFY(m_fx->exec("Create Trigger refuse Before Insert On ItemCode When new.code = 'P009' "
                       "Begin Select Raise(Abort, 'disk full'); End"));
    int refreshed = 0;
    // The third argument is called on refresh, and the call count is checked below.
    TFrmProductImport w(nullptr, "产品资料导入", [&] { ++refreshed; });
    QVERIFY(w.openWorkbook(fixture("import_products.xls")));
    mapProducts(w);
    m_fx->messages().clear();
    QVERIFY(w.importRows());
    // The five usual failures plus the refused insert give six lines; the last one names row 9 and
    // carries the database error.
    QCOMPARE(messageLines().size(), 6);
    QVERIFY(messageLines().last().startsWith("第【9】行产品导入失败："));
    QVERIFY(messageLines().last().contains("disk full"));
    // The refresh runs once even though an insert failed.
    QCOMPARE(refreshed, 1);
    QVERIFY(m_fx->messages().texts().contains("外部资料导入完成，\r\n\r\n共[6]条数据导入失败！"));
    // The rows before the failure stay.
    QCOMPARE(codes(*m_fx, "ItemCode"), (QStringList{"P001", "P002", "10086"}));
}

void TestExcelImport::checksBeforeImport()
{
    TFrmClientImport w(nullptr, "客户资料导入");
    m_fx->messages().clear();
    // Each attempt is refused in turn: no file, no code column, no name column, and finally No to
    // the confirmation. Only K1 stays in Client.
    QVERIFY(!w.importRows());
    QVERIFY(w.openWorkbook(fixture("import_customers.xlsx")));
    QVERIFY(!w.importRows());
    map(w, 0, "客户编号");
    QVERIFY(!w.importRows());
    map(w, 1, "客户名称");
    m_fx->messages().queueAnswer(Answer::No);
    QVERIFY(!w.importRows());
    QCOMPARE(m_fx->messages().texts(),
             (QStringList{"请选择一个Excel文件！", "必须指定那一列为客户编号！", "必须指定那一列为客户名称！",
                          "您确定要将表格内的数据导入到系统中吗？"}));
    QCOMPARE(m_fx->scalar("Select count(*) From Client").toInt(), 1);
    // A file that is no workbook is refused when chosen.
    QVERIFY(!w.openWorkbook(fixture("README.md")));
    // The refused file also empties the sheet list that the earlier open filled.
    QCOMPARE(w.sheetBox()->count(), 0);
}

void TestExcelImport::openedFromMasterWindows()
{
    // F9 of each master window opens its import; without the right to add, it is refused.
    for (bool products : {false, true}) {
        // Both master windows are QDialogs, so one owner pointer serves either of them.
        std::unique_ptr<QDialog> owner(products ? static_cast<QDialog *>(new TFrmProduct)
                                                : static_cast<QDialog *>(new TFrmClient));
        QString opened;
        m_fx->messages().setModalHandler([&](QDialog *d) {
            // The class name and title of the dialog that act_dr opens are recorded, and the
            // dialog is rejected at once.
            opened = d->metaObject()->className() + QStringLiteral(":") + d->windowTitle();
            return int(QDialog::Rejected);
        });
        owner->findChild<QAction *>("act_dr")->trigger();
        QCOMPARE(opened,
                 products ? QString("TFrmProductImport:产品资料导入") : QString("TFrmClientImport:客户资料导入"));
    }
    // A second employee, u1, is added and logged in. For this user act_dr shows the no-right
    // message and opens no dialog.
    QVERIFY(m_fx->exec("Insert Into Employee (A_Code, A_Name, A_JCSJ) Values ('u1', 'U1', ?)",
                       {QString(40, QLatin1Char('0'))}));
    QVERIFY(m_fx->loginAs("u1"));
    TFrmClient w;
    m_fx->messages().clear();
    w.findChild<QAction *>("act_dr")->trigger();
    QCOMPARE(m_fx->messages().texts(), QStringList{"您没有该操作权限！"});
    QVERIFY(m_fx->messages().modals().isEmpty());
}

void TestExcelImport::openingLogged_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<QString>("term"); // the firm's word for customers (3) or products (11); "" none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("logged");
    QTest::newRow("customers, no word of the firm") << false << ""
                                                    << "客户资料导入"
                                                    << "客户资料导入";
    QTest::newRow("customers called 会员") << false << "会员"
                                           << "会员资料导入"
                                           << "会员";
    QTest::newRow("products, no word of the firm") << true << ""
                                                   << "产品资料导入"
                                                   << "产品资料导入";
    QTest::newRow("products called 商品") << true << "商品"
                                          << "商品资料导入"
                                          << "商品";
}

// Opening an import writes the log row "进入" naming what is imported: the firm's word, else the window's
// caption, never an empty text.
void TestExcelImport::openingLogged()
{
    QFETCH(bool, products);
    QFETCH(QString, term);
    QFETCH(QString, caption);
    QFETCH(QString, logged);
    // The rows are ordered by fCode, and the offset is zero-based: offset 2 picks the third row
    // and offset 10 the eleventh.
    QVERIFY(m_fx->exec("Update tSysField Set fNameB = ? Where fID = (Select fID From tSysField Order By fCode "
                       "Limit 1 Offset ?)",
                       {term, products ? 10 : 2}));
    std::unique_ptr<QDialog> owner(products ? static_cast<QDialog *>(new TFrmProduct)
                                            : static_cast<QDialog *>(new TFrmClient));
    QString opened;
    m_fx->messages().setModalHandler([&](QDialog *d) {
        opened = d->windowTitle();
        return int(QDialog::Rejected);
    });
    // The log is emptied just before the trigger, so exactly one row, the opening, may remain.
    QVERIFY(m_fx->exec("Delete From SysLog"));
    owner->findChild<QAction *>("act_dr")->trigger();
    QCOMPARE(opened, caption);
    // The expected row is 进入 joined to the logged name, for example 进入:会员.
    QCOMPARE(m_fx->scalar("Select group_concat(A_Act || ':' || A_ActLog, '|') From SysLog").toString(),
             QStringLiteral("进入:") + logged);
}

QTEST_MAIN(TestExcelImport)
#include "tst_excelimport.moc"
