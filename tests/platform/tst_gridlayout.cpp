/*
 * Tests the saving and loading of a DBGrid's column layout in Config.ini, and the column fitting
 * and title menu helpers. init() creates a fresh temporary folder and makes it AppPaths' program
 * folder, so Config.ini and _Config.ini are looked up there; cleanup() clears it again. Grid
 * builds a two-row model and a grid with four columns, the last one hidden. describe() flattens a
 * grid's columns to field:width:visible text in display order, which most checks compare. Layouts
 * are kept per window section, with keys prefixed by the grid's object name, so two grids of one
 * window keep separate entries.
 */
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"

#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Column set the program defines: code, name and tel visible, memo hidden through the fourth
// argument false. Widths 60, 100, 80 and 120 are the defaults describe() reports before any load.
QList<DBGridColumn> columns()
{
    return {DBGridColumn::make("code", "编号", 60), DBGridColumn::make("name", "名称", 100),
            DBGridColumn::make("tel", "电话", 80), DBGridColumn::make("memo", "备注", 120, false)};
}

// Members are destroyed in reverse order, so the model declared first outlives the grid that shows
// it. The object name becomes the key prefix in Config.ini.
struct Grid
{
    QStandardItemModel model{2, 4};
    DBGrid grid;
    explicit Grid(const QString &name = QStringLiteral("DBGridEh1"))
    {
        model.setHorizontalHeaderLabels({"code", "name", "tel", "memo"});
        // Long text in the name column gives OptimizeGridColumns something wider than the default
        // 100 to fit.
        model.setData(model.index(0, 1), QStringLiteral("一个很长很长很长很长很长的名字"));
        grid.setObjectName(name);
        grid.setColumns(columns());
        grid.setSourceModel(&model);
    }
};

// field:width:visible for every column, in display order.
QString describe(const DBGrid &g)
{
    QStringList parts;
    for (const DBGridColumn &c : g.columns())
        parts << QStringLiteral("%1:%2:%3").arg(c.fieldName).arg(c.width).arg(c.visible ? 1 : 0);
    return parts.join(QLatin1Char(' '));
}

// On failure QVERIFY returns only from this helper, so the write is skipped and the calling test
// is still marked failed.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip();
    void noSectionKeepsLayout_data();
    void noSectionKeepsLayout();
    void defaultsFromDeliveredFile();
    void savedLayoutMeetsChangedProgram();
    void damagedCounts_data();
    void damagedCounts();
    void optimizeAndShowAll();

private:
    // Recreated before every test function and every data row, so no Config.ini carries over
    // between them.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString config() const { return m_dir->filePath(QStringLiteral("Config.ini")); }
};

void TestGridLayout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setProgramDir(m_dir->path());
}

void TestGridLayout::cleanup()
{
    // Resetting AppPaths before deleting the folder leaves no program folder pointing at a removed
    // directory.
    AppPaths::setProgramDir(QString());
    m_dir.reset();
}

void TestGridLayout::roundTrip()
{
    // The window section already holds an unrelated key, which both saves must leave alone.
    writeFile(config(), "[FSaleXSD]\nRectPosition=1,2,3,4\n");
    Grid a, other(QStringLiteral("DBGridEh2"));
    // The At indexes are display positions. After tel moves to the front the order is tel, code,
    // name, memo, so width 77 goes to code, name is hidden, and memo, hidden by default, is shown.
    // The expected string below spells out this result.
    a.grid.moveColumn(2, 0);
    a.grid.setColumnWidthAt(1, 77);
    a.grid.setColumnVisibleAt(3, false);
    a.grid.setColumnVisibleAt(2, false);
    a.grid.setColumnVisibleAt(3, true);
    a.grid.setDefaultRowHeight(30);
    a.grid.setRowLines(2);
    SaveGridLayout(&a.grid, QStringLiteral("FSaleXSD"));
    // The second, untouched grid saves into the same section and must not disturb the first grid's
    // keys.
    SaveGridLayout(&other.grid, QStringLiteral("FSaleXSD"));

    Grid b, otherB(QStringLiteral("DBGridEh2"));
    QVERIFY(LoadGridLayout(&b.grid, QStringLiteral("FSaleXSD")));
    QCOMPARE(describe(b.grid), describe(a.grid));
    QCOMPARE(describe(b.grid), QString("tel:80:1 code:77:1 name:100:0 memo:120:1"));
    QCOMPARE(b.grid.defaultRowHeight(), 30);
    QCOMPARE(b.grid.rowLines(), 2);
    // The layout reaches the view as well: display position 1 maps to the column of width 77, and
    // position 2 (name) is hidden.
    QCOMPARE(b.grid.columnWidth(b.grid.logicalColumnAt(1)), 77);
    QVERIFY(b.grid.isColumnHidden(b.grid.logicalColumnAt(2)));
    // The second grid of the window has its own layout, and the window's own keys stay.
    QVERIFY(LoadGridLayout(&otherB.grid, QStringLiteral("FSaleXSD")));
    QCOMPARE(describe(otherB.grid), describe(Grid().grid));
    QCOMPARE(IniFile(config()).readString("FSaleXSD", "RectPosition"), QString("1,2,3,4"));
}

// Config.ini never holds this grid's keys under FProduct: there is either no file, the right grid
// under another section, or another grid under the right section.
void TestGridLayout::noSectionKeepsLayout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("other section") << QByteArray("[FClient]\nDBGridEh1.ColumnCount=1\nDBGridEh1.Column0=5,1,7,code\n");
    QTest::newRow("only another grid") << QByteArray(
        "[FProduct]\nDBGridEh9.ColumnCount=1\nDBGridEh9.Column0=5,1,7,code\n");
}

void TestGridLayout::noSectionKeepsLayout()
{
    QFETCH(QByteArray, content);
    if (!content.isEmpty())
        writeFile(config(), content);
    Grid g;
    const QString before = describe(g.grid);
    // When nothing is found, LoadGridLayout returns false and must leave the layout as it was.
    QVERIFY(!LoadGridLayout(&g.grid, QStringLiteral("FProduct")));
    QCOMPARE(describe(g.grid), before);
}

void TestGridLayout::defaultsFromDeliveredFile()
{
    Grid g;
    g.grid.setColumnWidthAt(0, 11);
    // Width 11 for code now sits in Config.ini; the default load below must neither use it nor
    // overwrite it.
    SaveGridLayout(&g.grid, QStringLiteral("FClient"));
    // No _Config.ini: the default command changes nothing.
    QVERIFY(!LoadGridLayout(&g.grid, QStringLiteral("FClient"), true));
    QCOMPARE(g.grid.columnAt(0).width, 11);
    writeFile(m_dir->filePath(QStringLiteral("_Config.ini")),
              "[FClient]\nDBGridEh1.ColumnCount=4\nDBGridEh1.Column0=50,1,7,name\nDBGridEh1.Column1=40,0,7,code\n"
              "DBGridEh1.Column2=66,1,7,tel\nDBGridEh1.Column3=90,1,7,memo\n");
    QVERIFY(LoadGridLayout(&g.grid, QStringLiteral("FClient"), true));
    // Column1 carries visible flag 0, so code comes back hidden; order and widths follow the
    // defaults file entry by entry.
    QCOMPARE(describe(g.grid), QString("name:50:1 code:40:0 tel:66:1 memo:90:1"));
    // The defaults file is only read, and the saved layout stays until the grid is saved again.
    QCOMPARE(IniFile(config()).readString("FClient", "DBGridEh1.Column0"), QString("11,1,7,code"));
}

void TestGridLayout::savedLayoutMeetsChangedProgram()
{
    // A column the program no longer has is skipped; a column new to the program stays, after the saved
    // ones; nonsense widths are ignored.
    writeFile(config(), "[FClient]\nDBGridEh1.ColumnCount=3\nDBGridEh1.Column0=abc,1,7,tel\n"
                        "DBGridEh1.Column1=70,1,7,gone\nDBGridEh1.Column2=55,0,9,code\n");
    Grid g;
    QVERIFY(LoadGridLayout(&g.grid, QStringLiteral("FClient")));
    // Tel keeps its default 80 because abc is no number, and gone is dropped. Code takes 55 and is
    // hidden. Name and memo are not in the file, so they follow with their defaults, and memo
    // stays hidden.
    QCOMPARE(describe(g.grid), QString("tel:80:1 code:55:0 name:100:1 memo:120:0"));
    // The third field of an entry is the column's dropDownRows, here 9 for code at position 1.
    QCOMPARE(g.grid.columnAt(1).dropDownRows, 9);
    // Saving a grid with fewer columns than the old entry leaves no stale column keys.
    SaveGridLayout(&g.grid, QStringLiteral("FClient"));
    IniFile ini(config());
    QCOMPARE(ini.readInteger("FClient", "DBGridEh1.ColumnCount"), 4);
    QVERIFY(!ini.valueExists("FClient", "DBGridEh1.Column4"));
}

// A damaged Config.ini (a count of billions, entries far beyond the grid) is read and rewritten at
// once: the work follows the grid's columns and the keys the file really holds, not the count it claims.
void TestGridLayout::damagedCounts_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QString>("layout");
    // With the count at int's maximum, only Column0 lies within the grid's four columns, so name
    // moves first with width 50. The far entries for tel and code leave their widths at 80 and 60.
    const QString named = QStringLiteral("name:50:1 code:60:1 tel:80:1 memo:120:0");
    QTest::newRow("largest int") << QByteArray("2147483647") << named;
    // A count that is out of int range, negative or not a number applies no entry. The load still
    // reports success, and the layout stays the default.
    QTest::newRow("past int") << QByteArray("99999999999999999999") << describe(Grid().grid);
    QTest::newRow("negative") << QByteArray("-5") << describe(Grid().grid);
    QTest::newRow("not a number") << QByteArray("many") << describe(Grid().grid);
}

void TestGridLayout::damagedCounts()
{
    QFETCH(QByteArray, count);
    QFETCH(QString, layout);
    writeFile(config(), "[FClient]\nDBGridEh1.ColumnCount=" + count
                            + "\nDBGridEh1.Column0=50,1,7,name\n"
                              "DBGridEh1.Column2147483646=9,1,7,tel\nDBGridEh1.Column77=9,1,7,code\n");
    Grid g;
    QVERIFY(LoadGridLayout(&g.grid, QStringLiteral("FClient")));
    QCOMPARE(describe(g.grid), layout);
    SaveGridLayout(&g.grid, QStringLiteral("FClient"));
    IniFile ini(config());
    // Saving writes the grid's own count of 4 and drops the far column keys the damaged file held.
    QCOMPARE(ini.readInteger("FClient", "DBGridEh1.ColumnCount"), 4);
    QVERIFY(!ini.valueExists("FClient", "DBGridEh1.Column2147483646"));
    QVERIFY(!ini.valueExists("FClient", "DBGridEh1.Column77"));
}

void TestGridLayout::optimizeAndShowAll()
{
    Grid g;
    // Width 20 is far below what the long name needs, so the fitting has to widen the column.
    g.grid.setColumnWidthAt(1, 20);
    OptimizeGridColumns(&g.grid);
    QVERIFY(g.grid.columnAt(1).width > 100); // fits the long name
    QVERIFY(!g.grid.columnAt(3).visible);    // fitting keeps hidden columns hidden
    QMenu *menu = installStandardTitleMenu(&g.grid, QStringLiteral("FClient"));
    // The standard title menu holds three actions. ShowAllColumns is found by its object name, and
    // triggering it shows memo too.
    QCOMPARE(menu->actions().size(), 3);
    menu->findChild<QAction *>(QStringLiteral("ShowAllColumns"))->trigger();
    for (const DBGridColumn &c : g.grid.columns())
        QVERIFY(c.visible);
    // Hiding all columns is checked through the view's own hidden state at each display position,
    // not only the column records.
    SetGridColumnsVisible(&g.grid, false);
    for (int pos = 0; pos < g.grid.columnCount(); ++pos)
        QVERIFY(g.grid.isColumnHidden(g.grid.logicalColumnAt(pos)));
}

// QTEST_MAIN starts a full application object, which the grid and menu widgets need.
QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
