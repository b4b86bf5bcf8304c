#include "delivery/NoteDescription.h"
#include "delivery/NoteHeaderLayout.h"
#include "delivery/NoteHeaderRules.h"
#include "delivery/NotePrintData.h"
#include "delivery/NoteSave.h"
#include "delivery/SaleReport.h"
#include "delivery/SaleXSD.h"
#include "platform/widgets/DBGrid.h"
#include "shell/LoginContext.h"
#include "tests/common/TestFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using NoteDescription::Column;
using NoteDescription::Table;
using NoteDescription::Value;

namespace {
// Column name -> declared type of a table of the database.
QHash<QString, QString> declaredTypes(QSqlDatabase db, const QString &table)
{
    QHash<QString, QString> types;
    QSqlQuery q(db);
    // A failed query returns an empty map, so callers fail on the missing column or on their
    // emptiness check. Names are lowercased and types uppercased so that lookups ignore the case
    // of names.
    if (!q.exec(QStringLiteral("Select name, type From pragma_table_info('%1')").arg(table)))
        return types;
    while (q.next())
        types.insert(q.value(0).toString().toLower(), q.value(1).toString().toUpper());
    return types;
}

// The declared type the schema must carry for a described Value: Key and Flag are INTEGER, Number
// is REAL, and Text and DateTime fall through to TEXT.
QString affinity(Value v)
{
    switch (v) {
    case Value::Key:
    case Value::Flag:
        return QStringLiteral("INTEGER");
    case Value::Number:
        return QStringLiteral("REAL");
    case Value::Text:
    case Value::DateTime:
        break;
    }
    return QStringLiteral("TEXT");
}

// The database table name of the column, used in row names, messages and SQL text.
QString tableOf(const Column &c) { return NoteDescription::tableName(c.table); }

// A value for a column that no other column of the note holds.
QVariant sample(const Column &c, int i)
{
    // The value depends on the position i as well as the kind. For example, i = 3 gives 13.25 for
    // a number, "2026-12-13 08:00:00" for a date and "Tel-3" for a text field named Tel. Dates use
    // the day 10 + i % 10, so the day always stays between 10 and 19.
    switch (c.value) {
    case Value::Number:
        return 10.25 + i;
    case Value::DateTime:
        return QStringLiteral("2026-12-%1 08:00:00").arg(10 + i % 10);
    case Value::Flag:
        return -1;
    default:
        return QStringLiteral("%1-%2").arg(c.field).arg(i);
    }
}

// Every column the grid shows, by field, is a note column or a figure the description names.
void checkGrid(const DBGrid *grid, const QList<NoteDescription::GridColumn> &described)
{
    // Grids are compared position by position on field name, title and visibility. A described
    // grid column must either be flagged as a figure or resolve to a note column through columnOf.
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), described.size());
    for (int i = 0; i < grid->columnCount(); ++i) {
        const DBGridColumn &c = grid->columnAt(i);
        const NoteDescription::GridColumn &d = described.at(i);
        QCOMPARE(c.fieldName, d.name);
        QCOMPARE(c.title, d.title);
        QCOMPARE(c.visible, d.visible);
        QVERIFY2(d.figure || NoteDescription::columnOf(d), qPrintable(d.name));
    }
}
} // namespace

class TestNoteDescription : public QObject
{
    Q_OBJECT

private slots:
    void columnInDeliveredSchema_data();
    void columnInDeliveredSchema();
    void everyTableColumnDescribed_data();
    void everyTableColumnDescribed();
    void settingsRowsAndTerms();
    void saveWritesEveryEnteredColumn();
    void copiedAndPrintedColumns();
    void reportGrids();
    void reportGridsTakeTheFirmsWords_data();
    void reportGridsTakeTheFirmsWords();
    void noteWindowGrids();
    void noteWindowEntryFollowsDescription();
};

void TestNoteDescription::columnInDeliveredSchema_data()
{
    QTest::addColumn<int>("index");
    // One row per described column, named "table.field". The row carries only the index, and the
    // test fetches the column by its position.
    const QList<Column> &cols = NoteDescription::columns();
    for (int i = 0; i < cols.size(); ++i)
        QTest::newRow(qPrintable(tableOf(cols.at(i)) + QLatin1Char('.') + cols.at(i).field)) << i;
}

void TestNoteDescription::columnInDeliveredSchema()
{
    QFETCH(int, index);
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    // declaredTypes lowercased the names, so the field is lowercased before the lookup.
    const Column &c = NoteDescription::columns().at(index);
    const QHash<QString, QString> types = declaredTypes(f.db(), tableOf(c));
    QVERIFY2(types.contains(c.field.toLower()), "the delivered table has no such column");
    QCOMPARE(types.value(c.field.toLower()), affinity(c.value));
    // A column is described once per table; texts say how much they hold, other values do not.
    int same = 0;
    // The comparison adds 0 or 1, so it counts matches in the same table ignoring case. The column
    // itself counts once.
    for (const Column &o : NoteDescription::columns())
        same += o.table == c.table && o.field.compare(c.field, Qt::CaseInsensitive) == 0;
    QCOMPARE(same, 1);
    // A column has a positive size exactly when it holds text.
    QCOMPARE(c.size > 0, c.value == Value::Text);
    // What the window offers fits what the column holds.
    if (c.editor == NoteDescription::Editor::Number)
        QCOMPARE(c.value, Value::Number);
    if (c.editor == NoteDescription::Editor::Date)
        QCOMPARE(c.value, Value::DateTime);
    // Each comparison of two bools works both ways. Only a PickList editor has a list, and only
    // editable header columns have a label.
    QCOMPARE(c.editor == NoteDescription::Editor::PickList, !c.pickList.isEmpty());
    QCOMPARE(c.table == Table::Header && c.editor != NoteDescription::Editor::None, !c.label.isEmpty());
    // Only editable line columns have a positive width. Every other column must have a width of
    // zero or less.
    QCOMPARE(c.table == Table::Line && c.editor != NoteDescription::Editor::None, c.width > 0);
}

void TestNoteDescription::everyTableColumnDescribed_data()
{
    QTest::addColumn<int>("table");
    // Row names are the table names behind the two Table values.
    QTest::newRow("xsfh") << int(Table::Header);
    QTest::newRow("xsfh_content") << int(Table::Line);
}

void TestNoteDescription::everyTableColumnDescribed()
{
    QFETCH(int, table);
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    const Table t = Table(table);
    const QHash<QString, QString> types = declaredTypes(f.db(), NoteDescription::tableName(t));
    QVERIFY(!types.isEmpty());
    // Every schema column must be described. Because the count must also match, the description
    // cannot hold a column that the table lacks.
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        QVERIFY2(NoteDescription::find(t, it.key()), qPrintable(it.key()));
    QCOMPARE(NoteDescription::fields(t).size(), types.size());
}

void TestNoteDescription::settingsRowsAndTerms()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QStringList words;
    QSqlQuery q(f.db());
    // Ordered by fCode, so term n refers to words[n - 1] and term 0 means the column has no term.
    QVERIFY(q.exec(QStringLiteral("Select fNameA From tSysField Order By fCode")));
    while (q.next())
        words << q.value(0).toString();
    QSet<int> rows;
    for (const Column &c : NoteDescription::columns()) {
        const QString name = tableOf(c) + QLatin1Char('.') + c.field;
        const int term = int(c.term);
        // The term must be between 0 and the number of words, inclusive.
        QVERIFY2(term >= 0 && term <= words.size(), qPrintable(name));
        // showRow and showCaption come together: both set or both empty.
        QCOMPARE(c.showRow > 0, !c.showCaption.isEmpty());
        if (c.showRow == 0)
            continue;
        // Only editable line columns have a settings row, and no two columns share one.
        QVERIFY2(c.table == Table::Line && c.editor != NoteDescription::Editor::None, qPrintable(name));
        QVERIFY2(!rows.contains(c.showRow), qPrintable(name));
        rows.insert(c.showRow);
        // The settings row must exist as an ID in DataBaseInfo.
        QVERIFY2(f.scalar(QStringLiteral("Select Count(*) From DataBaseInfo Where ID = ?"), {c.showRow}).toInt() == 1,
                 qPrintable(name));
        // The box reads "显示" and the built-in word its term replaces.
        QVERIFY2(term > 0, qPrintable(name));
        // For example, term 3 expects "显示" followed by words[2].
        QCOMPARE(c.showCaption, QStringLiteral("显示") + words.at(term - 1));
    }
    // shownColumns must hold exactly the columns that have a settings row.
    QCOMPARE(NoteDescription::shownColumns().size(), rows.size());
}

void TestNoteDescription::saveWritesEveryEnteredColumn()
{
    // A new note carrying a value in every column: the save keeps each entered column as given and each
    // state column it brings; it never takes a value for the row identity or the note number of a line.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    NoteSave::Note note;
    QVariantMap line;
    int i = 0;
    // i is incremented before each sample, so the first column gets 1 and every column gets a
    // different number.
    for (const Column &c : NoteDescription::columns())
        (c.table == Table::Header ? note.header : line).insert(c.field, sample(c, ++i));
    // The header's code sample is replaced by a fixed note number that the checks below look up.
    note.header.insert(QStringLiteral("code"), QStringLiteral("N-1"));
    // The line is given a different note number. The save must write the note's own number there,
    // because the stored line is found by mainform = 'N-1'.
    line.insert(QStringLiteral("mainform"), QStringLiteral("other"));
    note.lines << line;
    const NoteSave::Result r = NoteSave::write(f.db(), LoginContext::instance(), note, {}, QStringLiteral("送货开单"),
                                               QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    QVERIFY2(r.ok, qPrintable(r.error));
    for (const Column &c : NoteDescription::columns()) {
        const QString name = tableOf(c) + QLatin1Char('.') + c.field;
        // Header rows are found by code and line rows by mainform. The field and table names are
        // placed straight into the SQL text.
        const QString key = c.table == Table::Header ? QStringLiteral("code") : QStringLiteral("mainform");
        const QVariant stored =
            f.scalar(QStringLiteral("Select %1 From %2 Where %3 = 'N-1'").arg(c.field, tableOf(c), key));
        const QVariant given = (c.table == Table::Header ? note.header : line).value(c.field);
        // Columns that the save does not take from the entry must store something other than the
        // given value. Numbers are compared as doubles and everything else as text.
        if (c.written == NoteDescription::Written::None)
            QVERIFY2(stored != given, qPrintable(name));
        else if (c.value == Value::Number)
            QCOMPARE(stored.toDouble(), given.toDouble());
        else
            QVERIFY2(stored.toString() == given.toString(), qPrintable(name));
    }
}

void TestNoteDescription::copiedAndPrintedColumns()
{
    // The copy takes entered columns only, never the note's number, dates or remarks.
    for (const Table t : {Table::Header, Table::Line}) {
        // The copy lists may name only columns that the user enters.
        const QStringList copied =
            t == Table::Header ? NoteHeaderRules::copiedHeaderFields() : NoteHeaderRules::copiedLineFields();
        for (const QString &field : copied) {
            const Column *c = NoteDescription::find(t, field);
            QVERIFY2(c && c->written == NoteDescription::Written::Entry, qPrintable(field));
        }
    }
    // The print data name every column they select, and the statement reads on the delivered tables.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    const QStringList fields = NotePrintData::xsReportFields();
    // There is one print field per printed column, with no duplicates.
    QCOMPARE(fields.size(), NoteDescription::printedColumns().size());
    QCOMPARE(QSet<QString>(fields.cbegin(), fields.cend()).size(), fields.size());
    QSqlQuery q(f.db());
    // The statement takes one bound value. record() describes the selected columns whether or not
    // any row comes back.
    QVERIFY(q.prepare(NotePrintData::noteRowsStatement()));
    q.addBindValue(QStringLiteral("none"));
    QVERIFY(q.exec());
    QCOMPARE(q.record().count(), fields.size());
    // Each name is the column selected at its place, with its table's alias where both tables have it.
    for (int i = 0; i < fields.size(); ++i) {
        const Column *c = NoteDescription::printedColumns().at(i);
        QVERIFY2(c->printed, qPrintable(fields.at(i)));
        QCOMPARE(q.record().fieldName(i).toLower(), c->field.toLower());
        // A field counts as shared only when sharedFields lists it and the other table's column of
        // that name is printed too. For example, Bz printed from both tables becomes "a.Bz" for
        // the header and "b.Bz" for the line.
        const bool shared =
            NoteDescription::sharedFields().contains(c->field)
            && NoteDescription::find(c->table == Table::Header ? Table::Line : Table::Header, c->field)->printed;
        QCOMPARE(fields.at(i), shared ? (c->table == Table::Header ? "a." : "b.") + c->field : c->field);
    }
}

void TestNoteDescription::reportGrids()
{
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    // The report window is built without a parent. Its grids are found by object name: DBGridEh5
    // is the note list and DBGridEh2 holds the details.
    TFSaleXSD_Report w(nullptr);
    checkGrid(w.findChild<DBGrid *>(QStringLiteral("DBGridEh5")), NoteDescription::reportNoteList());
    checkGrid(w.findChild<DBGrid *>(QStringLiteral("DBGridEh2")), NoteDescription::reportDetails());
}

void TestNoteDescription::reportGridsTakeTheFirmsWords_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title"); // with every built-in word replaced by "W" and its position
    // "W002号" is the title with term 2 replaced and the rest of the designed title kept after it.
    // The rows with Chinese titles check columns that have no term, so they keep their designed
    // words.
    QTest::newRow("details, note number") << "DBGridEh2"
                                          << "mainform"
                                          << "W002号";
    QTest::newRow("details, phone") << "DBGridEh2"
                                    << "Tel"
                                    << "W003电话";
    QTest::newRow("details, payment") << "DBGridEh2"
                                      << "Payment"
                                      << "W026";
    QTest::newRow("details, line remark") << "DBGridEh2"
                                          << "b.Bz"
                                          << "W019";
    QTest::newRow("details, note remark") << "DBGridEh2"
                                          << "a.Bz"
                                          << "W023";
    QTest::newRow("details, fifth custom field") << "DBGridEh2"
                                                 << "Custom5"
                                                 << "W032";
    QTest::newRow("details, amount keeps its word") << "DBGridEh2"
                                                    << "money"
                                                    << "金额";
    QTest::newRow("details, maker keeps its word") << "DBGridEh2"
                                                   << "UserName"
                                                   << "制单人";
    QTest::newRow("details, signer keeps its word") << "DBGridEh2"
                                                    << "ShMan"
                                                    << "签回人员";
    QTest::newRow("note list, note number") << "DBGridEh5"
                                            << "code"
                                            << "W002号";
    QTest::newRow("note list, delivery date") << "DBGridEh5"
                                              << "orderdate"
                                              << "W008";
    QTest::newRow("note list, maker keeps its word") << "DBGridEh5"
                                                     << "username"
                                                     << "制单人";
    QTest::newRow("note list, figure") << "DBGridEh5"
                                       << "zje"
                                       << "单据金额";
}

void TestNoteDescription::reportGridsTakeTheFirmsWords()
{
    QFETCH(QString, grid);
    QFETCH(QString, field);
    QFETCH(QString, title);
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    // Every firm's word becomes W followed by its code, so a title shows which word was applied.
    QVERIFY(f.exec(QStringLiteral("Update tSysField Set fNameB = 'W' || fCode")));
    TFSaleXSD_Report w(nullptr);
    // The titles are checked after ApplyFieldCaptions has run on the grids.
    w.ApplyFieldCaptions();
    const DBGrid *g = w.findChild<DBGrid *>(grid);
    QVERIFY(g);
    // findColumn looks a column up by field name. A negative result means the grid has no such
    // column.
    const int pos = g->findColumn(field);
    QVERIFY2(pos >= 0, qPrintable(field));
    QCOMPARE(g->columnAt(pos).title, title);
}

void TestNoteDescription::noteWindowGrids()
{
    // The note window's grids show note columns only; its line grid names each column as described.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    TFSaleXSD w;
    // The list grid may show header columns only.
    for (int i = 0; i < w.listGrid()->columnCount(); ++i) {
        const QString field = w.listGrid()->columnAt(i).fieldName;
        QVERIFY2(NoteDescription::find(Table::Header, field), qPrintable(field));
    }
    // Each line grid column must be an editable line column. tSysField is left unchanged here, so
    // its title is the designed caption.
    for (int i = 0; i < w.lineGrid()->columnCount(); ++i) {
        const DBGridColumn &g = w.lineGrid()->columnAt(i);
        const Column *c = NoteDescription::find(Table::Line, g.fieldName);
        QVERIFY2(c && c->editor != NoteDescription::Editor::None, qPrintable(g.fieldName));
        QCOMPARE(g.title, c->caption);
    }
}

void TestNoteDescription::noteWindowEntryFollowsDescription()
{
    // The note window builds its header boxes and line columns from the description: order, names,
    // labels, editors, sizes and the firm's words. Every built-in word is replaced, so a column whose
    // word the window missed keeps its designed caption and fails.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    QVERIFY(f.loginAdmin());
    // The words are rewritten before the window is built, so its boxes and columns pick them up.
    QVERIFY(f.exec(QStringLiteral("Update tSysField Set fNameB = 'W' || fCode")));
    // The term padded to three digits: term 5 gives "W005".
    auto word = [](const Column &c) { return QStringLiteral("W%1").arg(int(c.term), 3, 10, QLatin1Char('0')); };
    TFSaleXSD w;
    // The window is shown and exposed before layout positions are read.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto *group = w.findChild<QGroupBox *>(QStringLiteral("GroupBox_Note"));
    QVERIFY(group);
    auto *layout = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(layout);
    const QList<const Column *> boxes = NoteDescription::entered(Table::Header);
    QVERIFY(!boxes.isEmpty());
    // Places as the header's layout rule gives them for the description, however many boxes it has.
    const NoteHeaderLayout::Layout places = NoteHeaderLayout::noteWindowPlaces();
    // The layout rule must give one place per entered header box, in the same order.
    QCOMPARE(places.boxes.size(), boxes.size());
    auto placeOf = [layout](QWidget *w) {
        // The row span is read but dropped. A Place holds only the row, the first column and the
        // column span.
        int row = -1, column = -1, rows = 0, columns = 0;
        layout->getItemPosition(layout->indexOf(w), &row, &column, &rows, &columns);
        return NoteHeaderLayout::Place{row, column, columns};
    };
    for (int i = 0; i < boxes.size(); ++i) {
        const Column &c = *boxes.at(i);
        // Boxes are found by the object name that boxName gives the column.
        QWidget *box = group->findChild<QWidget *>(NoteDescription::boxName(c));
        QVERIFY2(box, qPrintable(c.field));
        const NoteHeaderLayout::Place &at = places.boxes.at(i);
        QVERIFY2(placeOf(box) == at, qPrintable(c.field));
        QLabel *label = nullptr;
        // The label is the one whose buddy is the box. If several match, the last one wins.
        for (QLabel *l : group->findChildren<QLabel *>())
            if (l->buddy() == box)
                label = l;
        QVERIFY2(label, qPrintable(c.field));
        // A label takes the single cell just left of its box.
        QVERIFY2(placeOf(label) == (NoteHeaderLayout::Place{at.row, at.labelColumn(), 1}), qPrintable(c.field));
        // With a term, the label reads the word, then termFollow, then "：". For example, term 5
        // with termFollow "号" gives "W005号：". Without a term, it is the designed label.
        QCOMPARE(label->text(), int(c.term) > 0 ? word(c) + c.termFollow + QStringLiteral("：") : c.label);
        // Lookup and PickList need a combo box whose line edit allows size characters, and Date
        // needs a date edit. Every other editor needs a line edit limited to size.
        switch (c.editor) {
        case NoteDescription::Editor::Lookup:
        case NoteDescription::Editor::PickList:
            QVERIFY2(qobject_cast<QComboBox *>(box), qPrintable(c.field));
            QCOMPARE(qobject_cast<QComboBox *>(box)->lineEdit()->maxLength(), c.size);
            break;
        case NoteDescription::Editor::Date:
            QVERIFY2(qobject_cast<QDateEdit *>(box), qPrintable(c.field));
            break;
        default:
            QVERIFY2(qobject_cast<QLineEdit *>(box), qPrintable(c.field));
            QCOMPARE(qobject_cast<QLineEdit *>(box)->maxLength(), c.size);
        }
    }
    auto *words = group->findChild<QLineEdit *>(QStringLiteral("Edit_MoneyWords"));
    QVERIFY(words);
    // The money in words sits on the row that the layout rule reserves after the boxes.
    QCOMPARE(placeOf(words).row, places.wordsRow);

    const QList<const Column *> lines = NoteDescription::entered(Table::Line);
    const DBGrid *grid = w.lineGrid();
    // The line grid shows the entered line columns in description order.
    QCOMPARE(grid->columnCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Column &c = *lines.at(i);
        const DBGridColumn &g = grid->columnAt(i);
        QCOMPARE(g.fieldName, c.field);
        // A termed column is titled with its word alone, without termFollow.
        QCOMPARE(g.title, int(c.term) > 0 ? word(c) : c.caption);
        QCOMPARE(g.readOnly, c.editor == NoteDescription::Editor::ReadOnly);
        // Only number columns are right-aligned, and all of them are.
        QCOMPARE(g.alignment == (Qt::AlignRight | Qt::AlignVCenter), c.isNumber());
    }
}

QTEST_MAIN(TestNoteDescription)
#include "tst_notedescription.moc"
