// Unit prices and costs in the products and customers windows read with the decimals they were typed with
// (two at least, four at most), and their columns show the widest of them whole: the list, the detail page
// and both quotation pages.
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/MasterDescription.h"
#include "masterdata/QuotationPage.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "shell/DisplayFormats.h"
#include "tests/common/GridCells.h"
#include "tests/common/TestFixture.h"

#include <QLineEdit>
#include <QtTest>

namespace {
QString shown(const DBGrid *grid, int row, const QString &field)
{
    // findColumn gives the field's position in the grid. logicalColumnAt turns it into the model
    // column whose display text is read, so moved columns still read the right cell.
    return grid->model()->index(row, grid->logicalColumnAt(grid->findColumn(field))).data().toString();
}

// Key clicks go to the focused widget, or to the window when nothing has focus.
QWidget *focus(QWidget *window) { return QApplication::focusWidget() ? QApplication::focusWidget() : window; }

// The list columns the product description shows as prices or amounts.
QList<MasterDescription::Row> figureColumns(const MasterDescription &d)
{
    QList<MasterDescription::Row> out;
    // Only Price and Money columns are kept, in the description's own order.
    for (const MasterDescription::Row &c : d.columns)
        if (d.kindOf(c.field) == MasterDescription::Kind::Price || d.kindOf(c.field) == MasterDescription::Kind::Money)
            out << c;
    return out;
}

QString expected(const MasterDescription &d, const QString &field, const QVariant &stored)
{
    // Price fields use the price format. Every other kind passed in, which here is only Money,
    // uses the money format.
    return d.kindOf(field) == MasterDescription::Kind::Price ? DisplayFormats::price(stored)
                                                             : DisplayFormats::money(stored);
}
} // namespace

class TestPricesShown : public QObject
{
    Q_OBJECT
private slots:
    void productList_data();
    void productList();
    void typedPriceShownAsTyped();
    void quotationPages_data();
    void quotationPages();
};

void TestPricesShown::productList_data()
{
    QTest::addColumn<double>("tysj");
    QTest::addColumn<double>("cbj");
    // Each row stores these as CP-0001's tysj and cbj. The cases cover a value below 0.01, four
    // and three decimals, and ten integer digits that widen the column.
    QTest::newRow("below a fen") << 0.0045 << 0.0012;
    QTest::newRow("four decimals") << 3.1416 << 2.7183;
    QTest::newRow("three decimals") << 7.125 << 6.875;
    QTest::newRow("ten digits") << 1234567890.1234 << 987654321.5;
}

void TestPricesShown::productList()
{
    QFETCH(double, tysj);
    QFETCH(double, cbj);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Update DataBaseInfo Set A_Value = 'Y' Where ID = 1121")); // the cost column shown
    // CP-0002 with 12.5 and 8 sits in the same list. Each column must fit the widest of the two
    // rows.
    QVERIFY(f.exec("Insert Into ItemCode (code, name, spec, tysj, cbj) Values "
                   "('CP-0001', '聚乙烯给水管PE100 SDR17', 'DN110×5.3×6000', ?, ?), "
                   "('CP-0002', '不锈钢六角螺栓A2-70全牙', 'M20×120', 12.5, 8)",
                   {tysj, cbj}));
    TFrmProduct w;
    w.show();
    const MasterDescription &d = MasterDescription::products();
    const QList<MasterDescription::Row> figures = figureColumns(d);
    // With fewer than two figure columns, the loop would check hardly anything.
    QVERIFY(figures.size() >= 2);
    DBGrid *grid = w.grid();
    for (int row = 0; row < w.list()->recordCount(); ++row)
        for (const MasterDescription::Row &c : figures) {
            const int pos = grid->findColumn(c.field);
            if (pos < 0)
                continue; // withheld by the firm's settings
            // sourceRowAt maps the grid row to its dataset row, because the grid order can differ
            // from the list's.
            const int source = grid->sourceRowAt(row);
            QCOMPARE(shown(grid, row, c.field), expected(d, c.field, w.list()->valueAt(source, c.field)));
            QString why;
            // showsWhole writes into `why` the reason a cell is clipped, and that reason becomes
            // the failure text.
            QVERIFY2(showsWhole(grid, row, pos, &why), qPrintable(why));
        }
    QVERIFY(w.list()->locate("code", "CP-0001"));
    // The detail editors use the price format for both tysj and cbj.
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor("tysj"))->text(), DisplayFormats::price(tysj));
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor("cbj"))->text(), DisplayFormats::price(cbj));
}

void TestPricesShown::typedPriceShownAsTyped()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into ItemCode (code, name, spec, tysj, cbj) Values "
                   "('CP-0101', '镀锌钢管热浸镀锌焊接管道', 'DN50×3.5×6000', 10, 9)"));
    TFrmProduct w;
    w.show();
    w.activateWindow();
    // Key clicks only reach the focused box once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.list()->locate("code", "CP-0101"));
    QTest::keyClick(focus(&w), Qt::Key_F3);
    QVERIFY(w.isEditing());
    auto *price = qobject_cast<QLineEdit *>(w.editor("tysj"));
    price->setFocus();
    // Selecting all makes the typed text replace the stored 10 instead of adding to it.
    price->selectAll();
    QTest::keyClicks(price, "4166.6667");
    QTest::keyClick(focus(&w), Qt::Key_F6);
    QVERIFY(!w.isEditing());
    // The four typed decimals reach the table unrounded.
    QCOMPARE(f.scalar("Select tysj From ItemCode Where code = 'CP-0101'").toDouble(), 4166.6667);
    DBGrid *grid = w.grid();
    const int row = grid->currentIndex().row();
    // The list keeps all four decimals and groups the thousands, as in ￥4,166.6667.
    QCOMPARE(shown(grid, row, "tysj"), QString("￥4,166.6667"));
    QString why;
    QVERIFY2(showsWhole(grid, row, grid->findColumn("tysj"), &why), qPrintable(why));
}

void TestPricesShown::quotationPages_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("customer window, below a fen") << false << 0.0045 << "￥0.0045";
    // Ten integer digits get group separators and keep four decimals.
    QTest::newRow("customer window, ten digits") << false << 1234567890.1235 << "￥1,234,567,890.1235";
    QTest::newRow("product window, three decimals") << true << 7.125 << "￥7.125";
    QTest::newRow("product window, thousands") << true << 4166.6667 << "￥4,166.6667";
}

void TestPricesShown::quotationPages()
{
    QFETCH(bool, product);
    QFETCH(double, price);
    QFETCH(QString, text);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into Client (code, name) Values ('KH-0001', '广州市天河区华南五金建材有限公司')"));
    QVERIFY(
        f.exec("Insert Into ItemCode (code, name, spec) Values ('CP-0201', '硬聚氯乙烯排水管材', 'dn160×4.0×4000')"));
    // One quotation row ties KH-0001 to CP-0201, so the customer window and the product window
    // each show it on their quotation page.
    QVERIFY(f.exec("Insert Into tQuotation (fCCode, fCName, fPCode, fPName, fSpec, fPrice, fQDate) Values "
                   "('KH-0001', '广州市天河区华南五金建材有限公司', 'CP-0201', '硬聚氯乙烯排水管材', "
                   "'dn160×4.0×4000', ?, '2026-12-14 00:00:00')",
                   {price}));
    // The unique_ptr owns whichever window is built and deletes it at the end. `page` points into
    // that window and is not owned.
    std::unique_ptr<QWidget> window;
    QuotationPage *page = nullptr;
    if (product) {
        auto *w = new TFrmProduct;
        window.reset(w);
        page = w->quotations();
    } else {
        auto *w = new TFrmClient;
        window.reset(w);
        page = w->quotations();
    }
    window->show();
    QCOMPARE(page->query()->recordCount(), 1);
    QCOMPARE(shown(page->grid(), 0, "fPrice"), text);
    QString why;
    // The check is made on the page's own grid, not on the window's main list.
    QVERIFY2(showsWhole(page->grid(), 0, page->grid()->findColumn("fPrice"), &why), qPrintable(why));
}

QTEST_MAIN(TestPricesShown)
#include "tst_pricesshown.moc"
