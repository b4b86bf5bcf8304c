// What the note window and the reports window show of a trader's figures: every amount, price and discount
// as the note description says it reads (amounts at two decimals, prices with their own decimals, discounts
// as typed), each cell and each footer whole in its column. The grids and their figure columns are taken
// from the descriptions, so a column added there is checked too.
#include "delivery/NoteDescription.h"
#include "delivery/SaleReport.h"
#include "delivery/SaleXSD.h"
#include "delivery/SummaryTabs.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/DisplayFormats.h"
#include "tests/common/GridCells.h"
#include "tests/common/SummaryTabTrial.h"
#include "tests/common/TestFixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace {
using Format = std::function<QString(const QVariant &)>;

// How the description says a column of a grid reads; none for a column shown as stored.
Format formatOf(const QList<NoteDescription::GridColumn> &described, const QString &field)
{
    for (const NoteDescription::GridColumn &c : described)
        if (c.figure && c.footer == NoteDescription::Footer::Money && c.name.compare(field, Qt::CaseInsensitive) == 0)
            return DisplayFormats::money;
    return NoteDescription::displayFormat(NoteDescription::shownAs(field));
}

// Every formatted cell of `grid` against the value stored in `ds`, and its width against its text; every
// footer figure whole. `checked` counts the columns compared.
QStringList g_pricesShown; // every text shown in a price column, for the anchors below

void checkGrid(const char *name, const DBGrid *grid, const DataSet *ds,
               const QList<NoteDescription::GridColumn> &described, int *checked)
{
    for (int pos = 0; pos < grid->columnCount(); ++pos) {
        const QString field = grid->columnAt(pos).fieldName;
        const Format format = formatOf(described, field);
        if (!format || grid->logicalColumnAt(pos) < 0)
            continue;
        ++*checked;
        for (int row = 0; row < grid->rowCountShown(); ++row) {
            const QVariant stored = ds->valueAt(grid->sourceRowAt(row), field);
            const QString text = grid->model()->index(row, grid->logicalColumnAt(pos)).data().toString();
            QVERIFY2(text == format(stored), qPrintable(QStringLiteral("%1.%2 row %3: \"%4\" for %5")
                                                            .arg(QString::fromUtf8(name), field)
                                                            .arg(row)
                                                            .arg(text, stored.toString())));
            if (NoteDescription::shownAs(field) == NoteDescription::Shown::Price)
                g_pricesShown << text;
            QString why;
            if (!text.isEmpty())
                QVERIFY2(showsWhole(grid, row, pos, &why), qPrintable(QString::fromUtf8(name) + ": " + why));
        }
    }
    for (int pos = 0; pos < grid->columnCount(); ++pos)
        for (int r = 0; r < grid->footerRowCount() && grid->columnAt(pos).visible; ++r)
            QVERIFY2(grid->footerShownText(r, pos) == grid->footerText(r, pos),
                     qPrintable(QStringLiteral("%1 footer %2: \"%3\"")
                                    .arg(QString::fromUtf8(name), grid->columnAt(pos).fieldName,
                                         grid->footerShownText(r, pos))));
}

QWidget *focused(QWidget *window) { return window->focusWidget() ? window->focusWidget() : window; }

void press(QWidget *window, Qt::Key key)
{
    QTest::keyClick(focused(window), key);
    QCoreApplication::processEvents();
}

void typeChinese(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(focused(window), &e);
    }
}

bool addNotes(TestFixture &f)
{
    // Two customers, lines of prices with 3-4 decimals and amounts of ten digits.
    return f.exec("Insert Into Client (code, name) Values ('KH-0101', '佛山市南海区顺达管业有限公司'), "
                  "('KH-0102', '东莞市长安镇宏图建材经营部')")
           && f.exec("Insert Into xsfh (code, orderdate, clientcode, clientname, handman, CarNumber, Total, cbtotal, "
                     "lrtotal, dy, zf) Values "
                     "('XSD-2026-12-10-001', '2026-12-10 00:00:00', 'KH-0101', '佛山市南海区顺达管业有限公司', "
                     "'王建国', '粤E·A1234', 8765432109.87, 7654321098.76, 1111111011.11, 0, 0), "
                     "('XSD-2026-12-11-001', '2026-12-11 00:00:00', 'KH-0102', '东莞市长安镇宏图建材经营部', "
                     "'王建国', '粤S·B5678', 1234.5678, 1000, 234.5678, -1, 0)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, unit, countt, price, zk, money, "
                     "cbj, cb, lr) Values "
                     "('XSD-2026-12-10-001', 'CP-0401', '聚乙烯给水管PE100 SDR11', 'DN160×14.6×6000', '米', "
                     "2103700.5, 4166.6667, 100, 8765432109.87, 3638.5, 7654321098.76, 1111111011.11), "
                     "('XSD-2026-12-11-001', 'CP-0402', '不锈钢304无缝管', 'φ57×3.5×6000', '支', "
                     "274320, 0.0045, 100, 1234.5678, 0.0036, 1000, 234.5678)");
}
} // namespace

class TestFiguresShown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noteWindowShowsWhatWasTyped();
    void reportsWindowGrids();
};

void TestFiguresShown::noteWindowShowsWhatWasTyped()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into Client (code, name, Flags) Values ('KH-0201', '中山市小榄镇兴业五金交电商行', -1)"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name, spec, unit, tysj, cbj) Values "
                   "('CP-0501', '热镀锌无缝钢管20#国标', 'DN110×5.3×6000', '支', 4166.6667, 3638.125)"));
    TFSaleXSD w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    press(&w, Qt::Key_F2);
    QVERIFY(w.isEditing());
    auto *customer = w.findChild<QComboBox *>("wwDBLookupCombo2");
    QVERIFY(customer);
    customer->setFocus();
    typeChinese(&w, QStringLiteral("中山市小榄镇兴业五金交电商行"));
    press(&w, Qt::Key_Tab);
    // The product as the line takes it from the drop-down, then quantity, price and discount as the clerk
    // types them.
    DBGrid *g = w.lineGrid();
    QAbstractItemModel *m = g->model();
    QVERIFY(m->setData(m->index(0, g->logicalColumnAt(g->findColumn("itemname"))),
                       QStringLiteral("热镀锌无缝钢管20#国标"), Qt::EditRole));
    for (const auto &[field, typed] :
         {std::pair<const char *, const char *>{"countt", "1500000"}, {"price", "4166.6667"}, {"zk", "95.5"}}) {
        g->setFocus();
        g->setCurrentIndex(m->index(0, g->logicalColumnAt(g->findColumn(field))));
        // The first key opens the cell's editor, the others go into it.
        for (const char *c = typed; *c; ++c)
            QTest::keyClick(focused(&w), *c);
        press(&w, Qt::Key_Tab);
    }
    press(&w, Qt::Key_F6);
    QVERIFY2(!w.isEditing(), qPrintable(f.messages().texts().join('|')));
    QCOMPARE(f.scalar("Select zk From xsfh_content Where itemcode = 'CP-0501'").toDouble(), 95.5);
    QCOMPARE(f.scalar("Select price From xsfh_content Where itemcode = 'CP-0501'").toDouble(), 4166.6667);
    const QVariant money = f.scalar("Select money From xsfh_content Where itemcode = 'CP-0501'");
    QCOMPARE(DisplayFormats::money(money), QString("￥5,968,750,047.75"));
    auto cell = [g](const char *field) {
        return g->model()->index(0, g->logicalColumnAt(g->findColumn(field))).data().toString();
    };
    QCOMPARE(cell("zk"), QString("95.5%"));
    QCOMPARE(cell("price"), QString("￥4,166.6667"));
    QCOMPARE(cell("cbj"), QString("￥3,638.125"));
    QCOMPARE(cell("money"), QString("￥5,968,750,047.75"));
    QList<NoteDescription::GridColumn> none;
    int checked = 0;
    checkGrid("line grid", g, w.qry_xsfh_content(), none, &checked);
    QVERIFY(checked >= 5); // price, zk, money, cbj, cb, lr as the settings show them
    checked = 0;
    checkGrid("note list", w.listGrid(), w.Qry_Xsfh(), NoteDescription::noteWindowList(), &checked);
    QVERIFY(checked >= 1);
}

void TestFiguresShown::reportsWindowGrids()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(addNotes(f));
    TFSaleXSD_Report w{nullptr};
    w.show();
    w.findChild<QDateTimeEdit *>("DateTimePicker1")->setDate(QDate(2026, 12, 1));
    w.findChild<QDateTimeEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
    auto *tabs = w.findChild<QTabWidget *>("RzPageControl2");
    QVERIFY(tabs);
    int checked = 0;
    const QList<const SummaryTabs::Tab *> &summaries = SummaryTabs::summaries();
    for (int i = 0; i < summaries.size(); ++i) {
        tabs->setCurrentIndex(i);
        w.runStatistics();
        const SummaryTabs::Tab &tab = *summaries.at(i);
        QVERIFY2(w.summaryData(i)->recordCount() > 0, qPrintable(tab.caption));
        checkGrid(qPrintable(tab.caption), w.summaryGrid(i), w.summaryData(i), tab.columns, &checked);
        w.completeDetails();
        checkGrid("details", w.detailGrid(), w.details(), SummaryTabs::details().columns, &checked);
        if (w.noteList()->isActive())
            checkGrid("note list", w.noteGrid(), w.noteList(), SummaryTabs::noteList().columns, &checked);
    }
    QVERIFY(checked > summaries.size());
    // The detail list's prices and costs keep the decimals stored.
    for (const char *text : {"￥4,166.6667", "￥3,638.50", "￥0.0045", "￥0.0036"})
        QVERIFY2(g_pricesShown.contains(QString::fromUtf8(text)), text);
}

// Run once over the delivered summary-tab table, and once more with tabs added (SummaryTabTrial).
void TestFiguresShown::initTestCase() { QCOMPARE(SummaryTabTrial::install(), QString()); }

QTEST_MAIN(TestFiguresShown)
#include "tst_figuresshown.moc"
