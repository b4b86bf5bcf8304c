#pragma once
#include "shell/SettingsService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Every column of a delivery note, written down once: the header table xsfh and the line table
// xsfh_content, with what each reader needs to know about a column. The save, the copy, the print data,
// the note window's header boxes, line grid, note list, quick search and state details, the note list's
// statement, the find window, the reports window's data sets, grids and money formats and the
// delivery-note settings window take their column lists from here, so a new note column is one row in
// columns() (plus, where a grid below shows it, one row in that grid's list) and the upgrade script that
// adds it to the table. Where a window shows columns in the order of the table's columns (header boxes,
// line grid, print data, quick search, state details), the order is that of the rows here.
namespace NoteDescription {

enum class Table { Header, Line }; // xsfh, xsfh_content

// What the column holds, and so its affinity in SQLite: Key and Flag INTEGER, Number REAL, Text and
// DateTime TEXT (date-times are 'yyyy-MM-dd HH:mm:ss' text).
enum class Value { Key, Text, Number, Flag, DateTime };

// How the note window lets the clerk enter it. None: not typed (written by the program, the database or
// the state commands); Lookup: drop-down over the customers or the products; PickList: drop-down over
// the pick list `pickList`; ReadOnly: shown in the line grid, never typed.
enum class Editor { None, Text, Date, Number, Lookup, PickList, ReadOnly };

// The note list's quick-search box for the column: none, a text box, a drop-down of the master values.
enum class Search { None, Text, DropDown };

// How a grid shows the column's values: as stored, an amount ("￥1,234.50"), a unit price or cost with its
// own decimals ("￥0.0045", "￥7.125", "￥12.50"), a discount as typed ("95.5%").
enum class Shown { Plain, Money, Price, Percent };

// Who writes the column when a note is saved. Entry: the save writes it from the note as entered;
// State: only the state commands write it (a new note may bring the values it starts with); None: the
// database (row identity) or the save itself (a line's note number).
enum class Written { None, Entry, State };

struct Column
{
    Table table = Table::Header;
    QString field;   // as the table spells it
    QString caption; // the column's word: line-grid title of the note window, header word without colon
    Value value = Value::Text;
    int size = 0; // characters a text column holds; 0 for the others
    Written written = Written::None;
    Editor editor = Editor::None;
    QString label;         // header box label of the note window as designed ("联 系 人：")
    int width = 0;         // line-grid width of the note window in characters
    QString editorName;    // objectName of the note window's header box (none: see boxName())
    QString pickList;      // Options.A_Type behind a PickList editor
    bool copied = false;   // "复制" takes it into the new note
    bool printed = false;  // in the note's print data
    Settings::Term term{}; // the firm's word for the column (0: none); where a window applies it is its own rule
    QString termFollow;    // what follows the firm's word in the column's caption ("号" after "送货单")
    int showRow = 0;       // settings row whose "N" hides the column in the note window's line grid
    QString showCaption;   // that row's check box in the delivery-note settings
    // A header box that takes the rest of its row (the remark): a row of its own when only the row's last
    // place is left for it.
    bool wide = false;
    Search search = Search::None; // the note list's quick-search box for it
    QString searchLabel;          // that box's label, where the column has no header box label
    QString stateLabel;           // label in the note window's state details (none: not shown there)
    QString stateFlag;            // the state column whose yes shows it there (none: always shown)
    Shown shown = Shown::Plain;   // how the grids show it (amounts and prices: money formats)

    bool isNumber() const { return value == Value::Number; }
};

// xsfh, then xsfh_content, each in the order the windows show their columns.
const QList<Column> &columns();
// Trying out a changed description (a test's own copy with a column added): the program reads
// `columns` from now on, until useDeliveredColumns(). Columns handed out before are gone.
void useColumns(const QList<Column> &columns);
void useDeliveredColumns();
// Changes whenever the description is replaced.
int revision();

// A list a reader takes from the description once and keeps, taken again when the description is replaced.
template <typename T> class Kept
{
public:
    explicit Kept(std::function<T()> make) : m_make(std::move(make)) {}
    const T &get()
    {
        if (m_revision != revision()) {
            m_value = m_make();
            m_revision = revision();
        }
        return m_value;
    }

private:
    std::function<T()> m_make;
    T m_value{};
    int m_revision = -1;
};

// The table's name in the database.
QString tableName(Table table);
// The column of `table` named `field` (any case), or nullptr.
const Column *find(Table table, const QString &field);

// Field names of one table in table order, of the columns `keep` accepts (all when none given).
QStringList fields(Table table, bool (*keep)(const Column &) = nullptr);
// Names that both tables use (sid, bz), in table order: a statement over both must qualify them.
QStringList sharedFields();

// The line columns that a settings row may hide, by row.
QList<const Column *> shownColumns();

// The columns of `table` the note window shows (header boxes, line-grid columns): the columns it lets the
// clerk enter, in the order of the rows.
QList<const Column *> entered(Table table);
// The columns with a quick-search box in the note list: the header's, then the lines', in row order.
QList<const Column *> searched();
// The label of a column's quick-search box.
QString searchLabel(const Column &c);
// The note window's state details (maker and state people and dates), in row order.
QList<const Column *> stateDetails();
// The objectName of a header column's box in the note window: its editorName, else "Edit_" + field.
QString boxName(const Column &c);
// The caption of a column with the firm's word for it put in (empty when the firm keeps the built-in
// word): the word, then what follows it ("客户" + "电话").
QString firmWord(const Column &c);

// The print data of one note (the layouts' FSaleXSD.XSReport): the printed header columns, then the
// printed line columns, each in row order. A name printed from both tables carries its table's
// alias ("a.bz" for the header's remark, "b.bz" for the line's); the others are plain.
QStringList printFields();
// The same columns, in the same order.
QList<const Column *> printedColumns();

// A grid's column as a window shows it.
enum class Footer { None, Total, Count, Sum, Money }; // "合计：", row count, sum, sum in money format
struct GridColumn
{
    QString name;  // the field as the grid's data set spells it ("OrderDate", "a.Bz")
    QString title; // the grid's title for it
    int width = 0; // pixels
    Footer footer = Footer::None;
    bool visible = true; // shown by default
    bool figure = false; // a figure of the grid's statement (count, sum), not a note column
    bool termed = false; // the title takes the firm's word of its note column (termedTitle())
    int chars = 0;       // width in characters of the grid's font, where the grid sizes so (width is then 0)
};

// Whether a grid column shows figures (amounts, prices, quantities, counts): such a column is made wide
// enough for its widest value.
bool isFigure(const GridColumn &column);

// A termed column's title with the firm's word put in: where something follows the column's word in its
// caption ("送货单" of "送货单号") the word is replaced in the title, otherwise the title becomes the
// word. Empty when the firm keeps the built-in word or the column is not termed.
QString termedTitle(const GridColumn &column, const QString &designed);

// The note window's note list, in the order shown (widths in characters): its designed columns, then
// any other header column the window lets the clerk enter.
const QList<GridColumn> &noteWindowList();
// The find window's fields and its list of notes, in the order shown.
const QList<GridColumn> &findList();
// Whether the grids show a note column of this name (any case, either table) as an amount or a price.
bool isMoney(const QString &field);
// How the grids show a note column of this name (any case, either table); Plain for an unknown name.
Shown shownAs(const QString &field);
// The field formatter that shows values so (none for Plain).
std::function<QString(const QVariant &)> displayFormat(Shown shown);

// The reports window's note list (the notes of the chosen customer) and its detail list (lines with their
// note's header), in the order shown; the detail list's designed columns are followed, hidden, by any
// other column of either table the note window lets the clerk enter.
const QList<GridColumn> &reportNoteList();
const QList<GridColumn> &reportDetails();

// The note column a grid column shows: "a.Bz" is the header's bz, "b.Bz" the line's; other names are
// found in the header first, then in the lines. Nullptr for a figure or an unknown name.
const Column *columnOf(const GridColumn &column);

} // namespace NoteDescription
