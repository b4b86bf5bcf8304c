#pragma once
#include "delivery/NoteDescription.h"
#include "delivery/SummaryQueries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The reports window's tabs as one table: each summary tab, then the three named entries the window
// always has (the note list of the customer under the cursor, the detail list, the customer statement).
// The window builds its tabs, grids, tool bars, filters, layouts, hidden cost columns and term captions
// from it; tools/gen_list_layouts.py writes the summaries' delivered layouts from the same file.
//
// The table is resources/summarytabs/summarytabs.json, carried inside the program. Per entry:
//   name        the entry's name; "noteList", "details" and "statement" are the named entries, every
//               other entry is a summary tab, shown in the file's order: the file is the one list of the
//               tabs, and everything that goes through the tabs takes them from here
//   summary     the statement's name in SummaryQueries (default: the entry's name)
//   sheet, caption, query, grid
//               object names of the tab page, the data set and the grid, and the tab's caption
//   reportData  the data set's name for layouts ("FSaleXSD_Report." + reportData)
//   columns     grid columns [field, title, width, footer], footer one of none, total ("合计："), count,
//               sum, money; the note list and the detail list take theirs from the note description
//   detail      how a row picks the detail list: {"by": the name of a detail kind
//               (SummaryQueries::detailKinds(): customer, note, product, salesman, vehicle, customerYear,
//               salesmanYear, day, month), "field": the row's value it picks by, "noteList": the row also
//               opens the note list, which the tab then shows beside its grid}; without "detail" the tab's
//               rows pick no lines and the detail list stands empty while it shows
//   filter      the fields the tab's "过滤" offers and its default field
//   buttons     objectNames of the preview, print, design and (when there is a chart) chart buttons
//   layout, chart
//               the delivered layout and chart: code, name, memo and the printed design (read by the tool)
//   layoutTitle the entry whose caption titles the printed layout (default: the entry itself)
//   costRows    [settings row, field]: the row's "N" takes the column out of the grid
//   monthColours
//               the month columns are red for zero, blue otherwise
//   relabel     {"caption": [term, suffix]: the tab's caption becomes the firm's term + suffix;
//                "columns": [[term, field] or [term, field, word]]: the column's title becomes the term,
//                or the word in it is replaced by the term}; terms are the firm's term positions
//               (Settings::Term). The note list's and the detail list's note columns take the firm's
//               words as the note description says (GridColumn::termed), not from here
//
// Adding a summary tab: one entry here in the place the tab should take and, for a new statement, the
// statement in SummaryQueries (a Summary, its name, its statement); for a new way of picking the detail
// list, one row in SummaryQueries::detailKinds(); for a delivered layout, its printed design in the entry
// (then run the tool). README's "What to touch" has the whole recipe.
namespace SummaryTabs {

struct CostRow
{
    int row = 0;
    QString field;
};

struct Relabel
{
    Settings::Term term{};
    QString field;
    QString word; // empty: the title becomes the term; otherwise the word in the title is replaced by it
};

struct Tab
{
    QString name;
    QString statementName; // the summary's name in SummaryQueries
    QString sheet;
    QString caption;
    QString query;
    QString grid;
    QString reportData;
    QList<NoteDescription::GridColumn> columns;
    const SummaryQueries::DetailKind *detail = nullptr; // nullptr: the rows pick no lines
    QString detailField;
    bool opensNoteList = false;
    QStringList filterFields;
    QString filterDefault;
    QStringList buttons; // preview, print, design, chart
    QString layoutCode;
    QString chartCode;
    QString layoutTitleOf; // entry whose caption titles the layout
    QList<CostRow> costRows;
    bool monthColours = false;
    Settings::Term captionTerm{}; // 0: the caption stays
    QString captionSuffix;
    QList<Relabel> relabels;
    std::optional<SummaryQueries::Summary> summary; // summary tabs only

    bool hasChart() const { return buttons.size() > 3 && !chartCode.isEmpty(); }
    // Field names of the columns, in the grid's order.
    QStringList fields() const;
};

// Every entry in the file's order.
const QList<Tab> &all();
// The summary tabs in tab order.
const QList<const Tab *> &summaries();
// The note list, the detail list and the statement.
const Tab &noteList();
const Tab &details();
const Tab &statement();
// The tab of the first summary tab that shows `summary`, or -1.
int tabOf(SummaryQueries::Summary summary);
// The entry named `name`, or nullptr.
const Tab *named(const QString &name);

// Reading the table: what is wrong with it (empty when nothing is). The table travels inside the
// program, so a fault is the build's, found by the tests.
QString problems();

// The table as delivered, as text.
QByteArray deliveredTable();
// Trying out a changed table (a test's own copy): the program reads `json` from now on, until
// useDeliveredTable(). Returns what is wrong with it. Entries handed out before are gone: windows built
// over the former table must be closed first.
QString useTable(const QByteArray &json);
void useDeliveredTable();

} // namespace SummaryTabs
