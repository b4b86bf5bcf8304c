// Every row of the customers' and products' descriptions reaches each place that shows its column: the
// window's editor, the list grid, the designer's fields of the list (the window's data set, so the table
// has the column) and the Excel import; and nothing shows a column without a row. A row added to a
// description is tried here with the delivered ones: it reaches all four or the test names what is missing.
#include "masterdata/ExcelImport.h"
#include "masterdata/ExcelImportWindow.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterDescription.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DBGrid.h"
#include "shell/DataModule.h"
#include "shell/MainWindow.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

using Kind = MasterDescription::Kind;
using Row = MasterDescription::Row;

class TestMasterDescription : public QObject
{
    Q_OBJECT
private slots:
    void rowsReachEveryPlace_data();
    void rowsReachEveryPlace();
    void importStoresEveryImportedRow_data();
    void importStoresEveryImportedRow();
};

namespace {
const MasterDescription &descriptionOf(bool products)
{
    return products ? MasterDescription::products() : MasterDescription::customers();
}

std::unique_ptr<TFrmMaster> openWindow(bool products)
{
    std::unique_ptr<TFrmMaster> w;
    if (products)
        w = std::make_unique<TFrmProduct>();
    else
        w = std::make_unique<TFrmClient>();
    w->show();
    return w;
}

// A text column the window shows (the key and the tick are no such column).
bool isText(const Row &r)
{
    return (r.kind == Kind::Text || r.kind == Kind::PickList || r.kind == Kind::Memo)
           && (!r.label.isEmpty() || !r.title.isEmpty());
}

// A value the row's column holds, distinct per column and within every editor's width.
QString sampleText(const Row &r) { return QStringLiteral("华东") + r.field.left(12); }

QString shownBy(QWidget *editor)
{
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(editor))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(editor))
        return m->toPlainText();
    return {};
}

bool containsName(const QStringList &names, const QString &name) { return names.contains(name, Qt::CaseInsensitive); }
} // namespace

void TestMasterDescription::rowsReachEveryPlace_data()
{
    QTest::addColumn<bool>("products");
    QTest::newRow("customers") << false;
    QTest::newRow("products") << true;
}

// One record with a value in every text column, shown by the editor, the grid and the designer's data set.
void TestMasterDescription::rowsReachEveryPlace()
{
    QFETCH(bool, products);
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    MasterData::registerWindows(main);
    const MasterDescription &d = descriptionOf(products);
    QStringList columns, marks;
    QVariantList values;
    for (const Row &r : d.rows)
        if (isText(r) && r.field != d.spellField) {
            columns << r.field;
            marks << QStringLiteral("?");
            values << sampleText(r);
        }
    QString error;
    QVERIFY2(
        fx.exec("Insert Into " + d.table + " (" + columns.join(',') + ", Flags) Values (" + marks.join(',') + ", -1)",
                values, &error),
        qPrintable(error));

    std::unique_ptr<TFrmMaster> w = openWindow(products);
    TFrmProductImport *import = products ? new TFrmProductImport(w.get(), QStringLiteral("导入"))
                                         : new TFrmClientImport(w.get(), QStringLiteral("导入"));
    const QList<ExcelImport::Field> &imported = ExcelImport::fields(import->kind());
    const QStringList designer = ReportDataRegistry::global().fields(d.dataSet.key);
    const std::shared_ptr<ReportRowSource> printed = ReportDataRegistry::global().source(d.dataSet.key);
    QVERIFY(printed);
    QCOMPARE(printed->rowCount(), 1);
    const QStringList stored = w->list()->fieldNames();
    DBGrid *grid = w->grid();

    for (const Row &r : d.rows) {
        QStringList missing;
        const QString value = sampleText(r);
        const bool textShown = isText(r) && r.field != d.spellField;
        // The editor, bound to the column.
        QWidget *editor = w->editor(r.field);
        if (r.label.isEmpty() != !editor)
            missing << QStringLiteral("editor");
        else if (editor && textShown && shownBy(editor) != value)
            missing << QStringLiteral("editor shows \"%1\"").arg(shownBy(editor));
        // The list grid.
        const int pos = grid->findColumn(r.field);
        if (r.title.isEmpty() != (pos < 0))
            missing << QStringLiteral("grid");
        else if (pos >= 0 && grid->columnAt(pos).title != r.title)
            missing << QStringLiteral("grid title");
        else if (pos >= 0 && textShown
                 && grid->model()->index(0, grid->logicalColumnAt(pos)).data().toString() != value)
            missing << QStringLiteral("grid cell");
        // The designer's fields, the table and what a layout prints.
        if (!containsName(designer, r.field))
            missing << QStringLiteral("designer's fields");
        if (!containsName(stored, r.field))
            missing << QStringLiteral("table column (upgrade script)");
        else if (textShown && printed->value(0, printed->fieldIndex(r.field)).toString() != value)
            missing << QStringLiteral("printed value");
        // The import's mapping list with its label.
        int list = -1;
        for (int i = 0; i < imported.size(); ++i)
            if (imported.at(i).column.compare(r.field, Qt::CaseInsensitive) == 0)
                list = i;
        if (r.importLabel.isEmpty() != (list < 0))
            missing << QStringLiteral("import");
        else if (list >= 0 && (!import->mappingBox(list) || import->mappingLabel(list)->text() != r.importLabel))
            missing << QStringLiteral("import's mapping list");
        QVERIFY2(missing.isEmpty(), qPrintable(r.field + QStringLiteral(": ") + missing.join(QStringLiteral(", "))));
    }

    // Nothing shows a column the description has no row for.
    QStringList rowFields;
    for (const Row &r : d.rows)
        rowFields << r.field;
    for (const DBGridColumn &c : grid->columns())
        QVERIFY2(containsName(rowFields, c.fieldName), qPrintable("grid: " + c.fieldName));
    for (QWidget *e : w->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^DB_"))))
        QVERIFY2(containsName(rowFields, e->objectName().mid(3)), qPrintable("editor: " + e->objectName()));
    QCOMPARE(designer, rowFields);
    QCOMPARE(stored.size(), rowFields.size());
    QCOMPARE(import->findChildren<QComboBox *>(QRegularExpression(QStringLiteral("^ComboBox([2-9]|\\d\\d)$"))).size(),
             imported.size());
    // The orders name rows that exist.
    for (const QString &f : d.gridOrder)
        QVERIFY2(grid->findColumn(f) >= 0, qPrintable("grid order: " + f));
    for (const QString &f : d.importOrder)
        QVERIFY2(
            std::any_of(imported.begin(), imported.end(),
                        [&](const ExcelImport::Field &i) { return i.column.compare(f, Qt::CaseInsensitive) == 0; }),
            qPrintable("import order: " + f));
}

void TestMasterDescription::importStoresEveryImportedRow_data() { rowsReachEveryPlace_data(); }

// A sheet row with a cell for every mapping list lands in every imported column.
void TestMasterDescription::importStoresEveryImportedRow()
{
    QFETCH(bool, products);
    TestFixture fx;
    const ExcelImport::Kind kind = products ? ExcelImport::Kind::Products : ExcelImport::Kind::Customers;
    const QList<ExcelImport::Field> &fields = ExcelImport::fields(kind);
    QCOMPARE(fields.value(0).column, QStringLiteral("code"));
    QCOMPARE(fields.value(1).column, QStringLiteral("name"));
    ExcelImport::Plan plan;
    plan.kind = kind;
    QStringList sheetRow;
    for (int i = 0; i < fields.size(); ++i) {
        plan.sheetColumn << i;
        sheetRow << (fields.at(i).numeric ? QStringLiteral("%1.4375").arg(1234567 + i)
                                          : QStringLiteral("浙江") + fields.at(i).column.left(12));
    }
    sheetRow[0] = QStringLiteral("DN160-7.7-%1").arg(fields.size());
    const ExcelImport::Result r = ExcelImport::run(fx.db(), plan, {sheetRow}, QDate(2026, 12, 15));
    QVERIFY2(r.error.isEmpty() && r.failures.isEmpty(), qPrintable(r.error + r.failures.join('|')));
    QCOMPARE(r.inserted, 1);
    const QString table = ExcelImport::tableOf(kind);
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant v =
            fx.scalar("Select " + fields.at(i).column + " From " + table + " Where code = ?", {sheetRow.at(0)});
        if (fields.at(i).numeric)
            QVERIFY2(qAbs(v.toDouble() - sheetRow.at(i).toDouble()) < 1e-6, qPrintable(fields.at(i).column));
        else
            QVERIFY2(v.toString() == sheetRow.at(i), qPrintable(fields.at(i).column + ": " + v.toString()));
    }
}

QTEST_MAIN(TestMasterDescription)
#include "tst_masterdescription.moc"
