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
//               other entry is a summary tab, shown in the file's order (its name is the summary's name
//               in SummaryQueries, which holds its statement)
//   sheet, caption, query, grid
//               object names of the tab page, the data set and the grid, and the tab's caption
//   reportData  the data set's name for layouts ("FSaleXSD_Report." + reportData)
//   columns     grid columns [field, title, width, footer], footer one of none, total ("合计："), count,
//               sum, money; the note list and the detail list take theirs from the note description
//   detail      how a row picks the detail list: {"by": customer | note | product | salesman | vehicle |
//               year | day | month, "field": the row's value, "noteList": the row also opens the note list}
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
//               (Settings::Term)
//
// Adding a summary tab: one entry here, its statement in SummaryQueries (a Summary, its name, its
// statement) and, for a delivered layout, its printed design in the entry (then run the tool).
namespace SummaryTabs {

// How the current row of an entry chooses the lines of the detail list.
enum class DetailBy { None, Customer, Note, Product, Salesman, Vehicle, Year, Day, Month };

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
    QString sheet;
    QString caption;
    QString query;
    QString grid;
    QString reportData;
    QList<NoteDescription::GridColumn> columns;
    DetailBy detailBy = DetailBy::None;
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
// The entry named `name`, or nullptr.
const Tab *named(const QString &name);

// Reading the table: what is wrong with it (empty when nothing is). The table travels inside the
// program, so a fault is the build's, found by the tests.
QString problems();

} // namespace SummaryTabs
