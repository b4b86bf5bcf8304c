// Figure columns of a grid stay wide enough for their widest value and their footer: when the rows are
// read, when a format is given after reading, when a wider value is typed or arrives, and against a layout
// saved narrower before the figures came.
#include "platform/db/DataSet.h"
#include "platform/db/DataSetField.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "tests/common/GridCells.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QtTest>
#include <cmath>

namespace {
const char *const kConnection = "columnfit";

// "￥1,234,567.50" with grouping, the way the program writes amounts (no locale involved).
QString currency(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QString digits = QString::number(qint64(std::llround(std::fabs(v.toDouble()) * 100)));
    const QString whole = digits.size() > 2 ? digits.chopped(2) : QStringLiteral("0");
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += u',';
        grouped += whole.at(i);
    }
    return (v.toDouble() < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) + grouped + u'.'
           + digits.right(2).rightJustified(2, u'0');
}

// Whether the footer of the column at `pos` draws its text whole.
bool footerWhole(const DBGrid &grid, int pos, QString *why)
{
    const QString text = grid.footerText(0, pos);
    *why = QStringLiteral("%1 footer \"%2\" shown as \"%3\"")
               .arg(grid.columnAt(pos).fieldName, text, grid.footerShownText(0, pos));
    return !text.isEmpty() && grid.footerShownText(0, pos) == text;
}

struct Table
{
    QSqlDatabase db;
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<DBGrid> grid;

    explicit Table(const QList<QVariantList> &rows)
    {
        db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(":memory:");
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, amount REAL, price REAL)");
        for (const QVariantList &r : rows) {
            q.prepare("INSERT INTO t (name, amount, price) VALUES (?, ?, ?)");
            for (const QVariant &v : r)
                q.addBindValue(v);
            q.exec();
        }
        ds = std::make_unique<DataSet>(db);
        ds->setUpdateTable("t");
        ds->setKeyFields({"id"});
        model = std::make_unique<DataSetModel>(ds.get());
        grid = std::make_unique<DBGrid>();
        DBGridColumn name = DBGridColumn::make("name", "名称", 120);
        name.footers = {DBGridFooter::fixedText("合计：")};
        DBGridColumn amount = DBGridColumn::make("amount", "金额", 40);
        amount.fitValues = true;
        amount.kind = CellKind::Money;
        amount.footers = {DBGridFooter::sum([](double s) { return currency(s); })};
        DBGridColumn price = DBGridColumn::make("price", "单价", 40);
        price.fitValues = true;
        price.kind = CellKind::Money;
        grid->setColumns({name, amount, price});
        grid->setSourceModel(model.get());
        grid->resize(900, 300);
        grid->show();
    }
    ~Table()
    {
        grid.reset();
        model.reset();
        ds.reset();
        db.close();
    }
    int pos(const char *field) const { return grid->findColumn(QString::fromLatin1(field)); }
    void open()
    {
        ds->close();
        ds->open("select * from t order by id");
    }
};
} // namespace

class TestColumnFit : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QSqlDatabase::removeDatabase(kConnection); }
    void widestValueWhenRowsAreRead_data();
    void widestValueWhenRowsAreRead();
    void formatGivenAfterReading();
    void widerValueTyped();
    void layoutSavedNarrowerKeepsFigures();
    void textColumnsKeepTheirWidth();
    void longListFitsEveryRow();
    void widestTextWhateverItsLength_data();
    void widestTextWhateverItsLength();
    void keptWidthsFollowTheFont();
    void wideTextAfterLongerOneWidensItsColumn();
};

void TestColumnFit::widestValueWhenRowsAreRead_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("widestRow");
    QTest::newRow("ten digits last") << QList<QVariantList>{{"聚乙烯给水管DN160×7.7×4000", 12.5, 3.1416},
                                                            {"不锈钢法兰盘PN16-DN200加厚款式", 9876543210.55, 0.0045}}
                                     << 1;
    QTest::newRow("negative first") << QList<QVariantList>{{"镀锌方管40×40×2.5×6000定尺", -8765432109.1, 7.125},
                                                           {"热轧钢板Q235B 1250×2500×8", 3.5, 4166.6667}}
                                    << 0;
    QTest::newRow("one row") << QList<QVariantList>{{"铜芯电缆YJV-3×95+1×50-1000米", 1234567890.12, 12.5}} << 0;
}

void TestColumnFit::widestValueWhenRowsAreRead()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, widestRow);
    Table t(rows);
    t.ds->open("select * from t order by id");
    QString why;
    QCOMPARE(t.grid->model()->index(widestRow, t.grid->logicalColumnAt(t.pos("amount"))).data().toString(),
             DataSetField::plainDecimal(rows.at(widestRow).at(1).toDouble()));
    for (int row = 0; row < rows.size(); ++row)
        for (const char *field : {"amount", "price"})
            QVERIFY2(showsWhole(t.grid.get(), row, t.pos(field), &why), qPrintable(why));
    // The footer's sum carries the separators and the sign: it is fitted too.
    QVERIFY2(footerWhole(*t.grid, t.pos("amount"), &why), qPrintable(why));
}

void TestColumnFit::formatGivenAfterReading()
{
    Table t({{"PPR冷热水管 S3.2 dn63×8.6×4000", 2109876543.25, 0.0625}, {"PVC-U排水管 dn110×3.2", 1.5, 2.5}});
    t.open();
    const int before = t.grid->columnAt(t.pos("amount")).width;
    // The window formats its fields after reading them, as the note and report windows do.
    t.ds->findField("amount")->setFormatter(currency);
    QCOMPARE(t.grid->model()->index(0, t.grid->logicalColumnAt(t.pos("amount"))).data().toString(),
             QString("￥2,109,876,543.25"));
    QString why;
    QVERIFY2(showsWhole(t.grid.get(), 0, t.pos("amount"), &why), qPrintable(why));
    QVERIFY(t.grid->columnAt(t.pos("amount")).width > before);
}

void TestColumnFit::widerValueTyped()
{
    Table t({{"球墨铸铁管K9 DN300×6000", 12.0, 1.25}});
    t.open();
    t.ds->findField("amount")->setFormatter(currency);
    const int narrow = t.grid->columnAt(t.pos("amount")).width;
    // The clerk types a ten-digit amount into the cell.
    QVERIFY(QTest::qWaitForWindowExposed(t.grid.get()));
    t.grid->setFocus();
    t.grid->setCurrentIndex(t.grid->gridModel()->index(0, t.grid->logicalColumnAt(t.pos("amount"))));
    QTest::keyClick(t.grid.get(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "8888888888.88");
    QTest::keyClick(editor, Qt::Key_Tab);
    QVERIFY(t.ds->post());
    QCOMPARE(t.grid->model()->index(0, t.grid->logicalColumnAt(t.pos("amount"))).data().toString(),
             QString("￥8,888,888,888.88"));
    QString why;
    QVERIFY2(showsWhole(t.grid.get(), 0, t.pos("amount"), &why), qPrintable(why));
    QVERIFY2(footerWhole(*t.grid, t.pos("amount"), &why), qPrintable(why));
    QVERIFY(t.grid->columnAt(t.pos("amount")).width > narrow);
    // A row appended by the program with a wider price widens its column as it arrives.
    QVERIFY(t.ds->append());
    t.ds->setValue("name", "预应力钢绞线1×7-15.20-1860");
    t.ds->setValue("price", 123456789.1234);
    QVERIFY(t.ds->post());
    QVERIFY2(showsWhole(t.grid.get(), 1, t.pos("price"), &why), qPrintable(why));
}

void TestColumnFit::layoutSavedNarrowerKeepsFigures()
{
    Table t({{"高密度聚乙烯双壁波纹管DN500", 7654321098.76, 0.0045}});
    t.open();
    t.ds->findField("amount")->setFormatter(currency);
    const int fitted = t.grid->columnAt(t.pos("amount")).width;
    // A layout saved by an earlier version with a narrow column.
    t.grid->setColumnWidthAt(t.pos("amount"), 30);
    QCOMPARE(t.grid->columnAt(t.pos("amount")).width, fitted);
    QString why;
    QVERIFY2(showsWhole(t.grid.get(), 0, t.pos("amount"), &why), qPrintable(why));
    // Wider than needed stays as set.
    t.grid->setColumnWidthAt(t.pos("amount"), fitted + 50);
    QCOMPARE(t.grid->columnAt(t.pos("amount")).width, fitted + 50);
}

void TestColumnFit::textColumnsKeepTheirWidth()
{
    Table t({{"一根名称很长很长的不锈钢无缝钢管 φ219×8×6000 GB/T14976", 1.0, 1.0}});
    t.open();
    QCOMPARE(t.grid->columnAt(t.pos("name")).width, 120);
    QCOMPARE(ColumnFit::cellWidth(t.grid.get(), t.grid->fontMetrics().horizontalAdvance("0")),
             ColumnFit::widthFor(t.grid.get(), "0"));
}

void TestColumnFit::longListFitsEveryRow()
{
    // Amounts and prices of every length, sign and number of decimals, in no order: every row is whole,
    // though only the largest figure of each shape is formatted while fitting.
    QList<QVariantList> rows;
    quint32 seed = 20261214;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        const int digits = int(next() % 10);
        const double whole = std::floor(double(next() % 1000000000u) / std::pow(10.0, 9 - digits));
        const double amount = (next() % 7 == 0 ? -1 : 1) * (whole + double(next() % 100) / 100);
        const double price = whole / 1000 + double(next() % 10000) / 10000;
        rows << QVariantList{QStringLiteral("规格%1").arg(i), amount, price};
    }
    Table t(rows);
    t.open();
    t.ds->findField("amount")->setFormatter(currency);
    t.ds->findField("price")->setFormatter([](const QVariant &v) { return DataSetField::plainDecimal(v.toDouble()); });
    QString why;
    for (int row = 0; row < t.grid->rowCountShown(); ++row)
        for (const char *field : {"amount", "price"})
            QVERIFY2(showsWhole(t.grid.get(), row, t.pos(field), &why), qPrintable(why));
}

namespace {
QStandardItemModel *modelOf(const QVariantList &values, QObject *parent)
{
    auto *model = new QStandardItemModel(int(values.size()), 1, parent);
    for (int row = 0; row < values.size(); ++row)
        model->setData(model->index(row, 0), values.at(row), Qt::EditRole);
    return model;
}

// The widest text the model shows, every text laid out.
int widestLaidOut(const QAbstractItemModel *model, const QFontMetrics &fm)
{
    int widest = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        widest = qMax(widest, fm.horizontalAdvance(model->index(row, 0).data().toString()));
    return widest;
}
} // namespace

void TestColumnFit::widestTextWhateverItsLength_data()
{
    QTest::addColumn<QVariantList>("values");
    // A text of wide characters is wider than a longer one of narrow characters: only figures, whose digits
    // are all as wide, can be passed over for being shorter.
    QTest::newRow("wide text after a longer narrow one")
        << QVariantList{"PE100-DN160x9.5-SDR17-PN10-6m", "高密度聚乙烯双壁波纹管承插式橡胶密封圈专用配件"};
    QTest::newRow("text after a longer figure") << QVariantList{9876543210.1234, "不锈钢无缝钢管φ219×8"};
    QTest::newRow("figure after a longer text") << QVariantList{"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 8765432109.55};
    QTest::newRow("narrow letters then wide ones")
        << QVariantList{"il.il.il.il.il.il.il.il.il.il.", "WMWMWMWMWMWMWMWMWMWM", "ill"};
    QTest::newRow("units that recur") << QVariantList{"米", "根", "米", "千克", "吨", "千克", "米"};
    QTest::newRow("figures of every shape")
        << QVariantList{-1234567890.5, 999999.9999, 1000000.0, 12.125, -0.0045, 4294967296LL, 7};
}

void TestColumnFit::widestTextWhateverItsLength()
{
    QFETCH(QVariantList, values);
    QObject owner;
    QStandardItemModel *model = modelOf(values, &owner);
    const QFont font;
    const QFontMetrics fm(font);
    ColumnFit::TextWidths widths;
    QCOMPARE(ColumnFit::widestShown(model, 0, 0, model->rowCount() - 1, font, fm, &widths), widestLaidOut(model, fm));
    // Again from the widths kept, and in the reverse order.
    QVariantList reversed(values.crbegin(), values.crend());
    QStandardItemModel *back = modelOf(reversed, &owner);
    QCOMPARE(ColumnFit::widestShown(back, 0, 0, back->rowCount() - 1, font, fm, &widths), widestLaidOut(model, fm));
}

void TestColumnFit::keptWidthsFollowTheFont()
{
    QObject owner;
    QStandardItemModel *model = modelOf({"镀锌钢管DN50×3.5×6000", "球墨铸铁管K9 DN300", "PPR S3.2 dn63"}, &owner);
    ColumnFit::TextWidths widths;
    QFont font;
    font.setPointSize(9);
    const int small = ColumnFit::widestShown(model, 0, 0, 2, font, QFontMetrics(font), &widths);
    QCOMPARE(small, widestLaidOut(model, QFontMetrics(font)));
    font.setPointSize(18);
    const int large = ColumnFit::widestShown(model, 0, 0, 2, font, QFontMetrics(font), &widths);
    QCOMPARE(large, widestLaidOut(model, QFontMetrics(font)));
    QVERIFY(large > small);
}

void TestColumnFit::wideTextAfterLongerOneWidensItsColumn()
{
    Table t(
        {{"PE100-DN160x9.5-SDR17-PN10-6m", 1.0, 1.0}, {"高密度聚乙烯双壁波纹管承插式橡胶密封圈专用配件", 2.0, 2.0}});
    // The name column fitted to its texts, as a summary's text columns are.
    QList<DBGridColumn> columns;
    for (int pos = 0; pos < t.grid->columnCount(); ++pos)
        columns << t.grid->columnAt(pos);
    columns[t.pos("name")].fitValues = true;
    columns[t.pos("name")].width = 40;
    t.grid->setColumns(columns);
    // Read, then read again as a summary's refill does, with the texts' widths kept from the read before.
    QString why;
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1)
            t.grid->keepTextWidths();
        t.open();
        for (int row = 0; row < t.grid->rowCountShown(); ++row)
            QVERIFY2(showsWhole(t.grid.get(), row, t.pos("name"), &why), qPrintable(why));
    }
}

QTEST_MAIN(TestColumnFit)
#include "tst_columnfit.moc"
