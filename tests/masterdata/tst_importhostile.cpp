/*
 * Checks that the product import stores workbook text as a clerk could have typed it and refuses
 * prices that are out of range. Before each test, init creates a fresh TestFixture and logs in as
 * admin. The data-driven cases pass rows straight to ExcelImport::run with productPlan. The window
 * test writes a real .xlsx with libxlsxwriter, maps its titles through the import window's combo
 * boxes and reads any refusals back from the message window's memo. cleanup deletes that message
 * window before the fixture goes, so one test's messages cannot reach the next.
 */
#include "masterdata/ExcelImport.h"
#include "masterdata/ExcelImportWindow.h"
#include "platform/db/SqlConventions.h"
#include "shell/MessageWindow.h"
#include "shell/Pinyin.h"
#include "tests/common/TestFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

// What a workbook hands in is stored as a clerk could have typed it: one-line fields without control and
// direction characters, memos with their lines, prices within what money can hold.
namespace {
using ExcelImport::Kind;

const QChar kOverride(0x202E); // right-to-left override
// Closes the override, so the size cell carries a matched pair of direction marks and both must be
// removed.
const QChar kPop(0x202C);

// Every product field mapped to its own sheet column, in the order of the mapping group.
ExcelImport::Plan productPlan() { return {Kind::Products, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}; }

// A product row: code, name, spec, picture, colour, category, unit, price, cost, memo.
QStringList productRow(const QString &code, const QString &name, const QString &spec, const QString &price,
                       const QString &cost = QString(), const QString &memo = QString())
{
    // The picture cell stays empty and colour, category and unit are fixed, so each case varies
    // only code, name, spec, price, cost and memo.
    return {code,  name, spec, QString(), QStringLiteral("银灰"), QStringLiteral("管材"), QStringLiteral("根"),
            price, cost, memo};
}

// Reads the refusals the import window reported, one per non-empty line of Memo1.
QStringList messageLines()
{
    // A null FrmMessage means no message window was opened, which the caller reads as no refusals.
    return FrmMessage ? FrmMessage->findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n', Qt::SkipEmptyParts)
                      : QStringList{};
}

// A workbook with one sheet "产品": the title row, then `rows`; a cell of `numbers` columns is written as a
// number when it reads as one, every other cell as text.
bool writeWorkbook(const QString &path, const QStringList &titles, const QList<QStringList> &rows,
                   const QList<int> &numbers)
{
    // libxlsxwriter takes a narrow path, so the name is converted to the local file-system
    // encoding.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "产品");
    // The titles fill sheet row 0, so data row r goes to sheet row r + 1.
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString cell = rows.at(r).at(c);
            bool isNumber = false;
            const double v = cell.toDouble(&isNumber);
            // A cell becomes a number only in a listed column and only when it parses. With
            // numbers = {3}, "1e308" in the price column becomes a numeric cell of 1e308, while
            // the same text in another column stays text.
            if (numbers.contains(c) && isNumber)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v, nullptr);
            else if (!cell.isEmpty())
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
    // Nothing reaches disk until workbook_close, so only its result tells whether the file exists.
    return workbook_close(wb) == LXW_NO_ERROR;
}
} // namespace

class TestImportHostile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlCharactersLeaveOneLineFields_data();
    void controlCharactersLeaveOneLineFields();
    void priceBeyondMoneyIsRefused_data();
    void priceBeyondMoneyIsRefused();
    void hostileWorkbookThroughTheWindow();

private:
    // Recreated by init for every test function and data row, so no test sees another's rows.
    std::unique_ptr<TestFixture> m_fx;
};

void TestImportHostile::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
}

void TestImportHostile::cleanup()
{
    // Deleting through data() clears the shared window. This ensures messageLines in the next test
    // reads only that test's output.
    delete FrmMessage.data();
    m_fx.reset();
}

void TestImportHostile::controlCharactersLeaveOneLineFields_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tab in the code") << productRow("PE\t-110", "PE给水管", "DN110×6.6×6000", "86.4500") << "code"
                                     << "PE-110";
    QTest::newRow("line break in the name")
        << productRow("PE-125", "PE给水管\r\n（加厚）", "DN125×7.4×6000", "102.3150") << "name"
        << "PE给水管（加厚）";
    QTest::newRow("override in the size")
        << productRow("PE-140", "PE给水管", QString("DN140×") + kOverride + "0006×3.8" + kPop, "131.0725") << "spec"
        << "DN140×0006×3.8";
    // This row stops after the price, so cost and memo are absent. ESC and BEL are removed, but
    // the printable "[31m" after ESC remains.
    QTest::newRow("escape and bell in the colour")
        << QStringList{"PE-160", "PE给水管", "DN160×9.5×6000", "", "银\x1B[31m灰\x07", "管材", "根", "150.5"} << "color"
        << "银[31m灰";
    // CRLF becomes a single LF and the line break is kept. The override and the vertical tab are
    // dropped.
    QTest::newRow("memo keeps its lines, loses the rest") << productRow(
        "PE-180", "PE给水管", "DN180×10.7×6000", "201.3375", "", QString("承压1.6MPa\r\n") + kOverride + "国标\x0B")
                                                          << "bz"
                                                          << "承压1.6MPa\n国标";
}

// The pinyin and the duplicate test work on the cleaned text too: the code stored is the code looked up.
void TestImportHostile::controlCharactersLeaveOneLineFields()
{
    QFETCH(QStringList, row);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    // The same row is passed twice, so the second copy must be refused as a duplicate of the
    // first, cleaned code.
    const ExcelImport::Result r = ExcelImport::run(m_fx->db(), productPlan(), {row, row}, QDate(2026, 12, 15));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.inserted, 1);
    // The failure and the lookup both use the cleaned code. For example, "PE\t-110" is stored and
    // looked up as "PE-110".
    const QString code = Sql::oneLineText(row.at(0));
    QCOMPARE(r.failures, QStringList{"重复的产品编号：" + code});
    QCOMPARE(m_fx->scalar("Select " + column + " From ItemCode Where code = ?", {code}).toString(), stored);
    // The pinyin initials are taken from the cleaned name, so removed characters never reach
    // Spell.
    QCOMPARE(m_fx->scalar("Select Spell From ItemCode Where code = ?", {code}).toString(),
             Pinyin::initials(Sql::oneLineText(row.at(1))));
}

void TestImportHostile::priceBeyondMoneyIsRefused_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cost");
    // A non-empty failure is the exact message expected for the row. An empty one means both
    // prices must be stored.
    QTest::addColumn<QString>("failure"); // empty: stored
    QTest::newRow("1e308 as the price") << "1e308"
                                        << "12.5"
                                        << "第【1】行预售价超出允许的范围：1e308";
    QTest::newRow("-1e308 as the cost") << "36.4275"
                                        << "-1e308"
                                        << "第【1】行成本价超出允许的范围：-1e308";
    QTest::newRow("infinity") << "inf"
                              << ""
                              << "第【1】行预售价超出允许的范围：inf";
    QTest::newRow("not a number") << "nan"
                                  << ""
                                  << "第【1】行预售价超出允许的范围：nan";
    // Fifteen zeros after the 1 is already refused, while the ten-digit case below is stored, so
    // the limit lies between them.
    QTest::newRow("a thousand trillion") << "1000000000000000"
                                         << ""
                                         << "第【1】行预售价超出允许的范围：1000000000000000";
    QTest::newRow("ten digits and four decimals") << "8765432109.0045"
                                                  << "7654321098.125"
                                                  << "";
    // Values below one fen are stored as they are, not refused.
    QTest::newRow("a fraction of a fen") << "0.0045"
                                         << "0.0031"
                                         << "";
}

void TestImportHostile::priceBeyondMoneyIsRefused()
{
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QFETCH(QString, failure);
    const QStringList row = productRow("GB-T13663-DN200", "聚乙烯给水管材（PE100级）", "DN200×11.9×6000", price, cost);
    const ExcelImport::Result r = ExcelImport::run(m_fx->db(), productPlan(), {row}, QDate(2026, 12, 15));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    if (!failure.isEmpty()) {
        QCOMPARE(r.failures, QStringList{failure});
        QCOMPARE(r.inserted, 0);
        // A refused row leaves the table empty; the refusal is not recorded as a partial insert.
        QCOMPARE(m_fx->scalar("Select count(*) From ItemCode").toInt(), 0);
        return;
    }
    QCOMPARE(r.failures, QStringList{});
    // The stored price reads back as the double the text parses to, e.g. 8765432109.0045.
    QCOMPARE(m_fx->scalar("Select tysj From ItemCode").toDouble(), price.toDouble());
    QCOMPARE(m_fx->scalar("Select cbj From ItemCode").toDouble(), cost.toDouble());
}

// A workbook made here with control characters in its text cells and 1e308 as a number (the writer keeps
// tabs, line breaks and characters above U+007F as they are), read and imported
// through the import window as the clerk does: the hostile price is listed with its row, the other rows go
// in clean.
void TestImportHostile::hostileWorkbookThroughTheWindow()
{
    // The directory and the workbook in it are removed when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.xlsx");
    const QStringList titles = {"产品编号", "产品名称", "规格", "预售价", "备注"};
    const QList<QStringList> rows = {
        {"HD-001", QString("钢丝网骨架\t复合管"), "DN250×12×6000", "1e308", "第一批"},
        {"HD-002", QString("钢塑复合管") + kOverride + "新品" + kPop, "DN315\n×15.0", "1024.3125", "甲\n乙"},
        {"HD-003", QString("热熔") + QChar(0x85) + QChar(0x2066) + "焊机", "220V", "4860.5", ""},
    };
    // Only the price column is written as numbers, so 1e308 reaches the reader as a numeric cell,
    // not as text.
    QVERIFY(writeWorkbook(path, titles, rows, {3}));

    TFrmProductImport w(nullptr, "产品资料导入");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.openWorkbook(path));
    // Position i is the i-th mapping box, in the order of productPlan's fields. Empty entries
    // leave that box at its default.
    const QStringList mapped = {"产品编号", "产品名称", "规格", "", "", "", "", "预售价", "", "备注"};
    for (int i = 0; i < mapped.size(); ++i) {
        if (mapped.at(i).isEmpty())
            continue;
        QComboBox *box = w.mappingBox(i);
        const int index = box->findText(mapped.at(i));
        // A missing title fails the test with the title that was not offered.
        QVERIFY2(index >= 0, qPrintable(mapped.at(i)));
        box->setCurrentIndex(index);
    }
    QVERIFY(w.importRows());
    const QStringList lines = messageLines();
    // Only HD-001 is refused, so HD-002 and HD-003 must both be imported for this count to hold.
    QCOMPARE(lines.size(), 1);
    // Row numbers count data rows from 1, so HD-001 is row 【1】.
    QVERIFY2(lines.first().startsWith("第【1】行预售价超出允许的范围："), qPrintable(lines.first()));
    QCOMPARE(m_fx->scalar("Select count(*) From ItemCode Where code = 'HD-001'").toInt(), 0);
    // The name loses its override pair and the spec loses its line break, but the memo keeps
    // "甲\n乙".
    QCOMPARE(m_fx->scalar("Select name || '|' || spec || '|' || bz From ItemCode Where code = 'HD-002'").toString(),
             QStringLiteral("钢塑复合管新品|DN315×15.0|甲\n乙"));
    // U+0085 and U+2066 are removed from the one-line name, leaving "热熔焊机".
    QCOMPARE(m_fx->scalar("Select name From ItemCode Where code = 'HD-003'").toString(), QStringLiteral("热熔焊机"));
    QCOMPARE(m_fx->scalar("Select tysj From ItemCode Where code = 'HD-002'").toDouble(), 1024.3125);
}

QTEST_MAIN(TestImportHostile)
#include "tst_importhostile.moc"
