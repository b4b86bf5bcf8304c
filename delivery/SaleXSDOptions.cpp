// The options the note window reads when it is shown, and the firm's own terms on its captions.
#include "delivery/SaleXSD.h"
#include "shell/SettingsService.h"

#include "delivery/NoteStateColours.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "shell/MainWindow.h"
#include "shell/Relabel.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// Rows that hide one line column each when "N".
const struct
{
    int row;
    // The line grid's column name; a name the grid does not have is skipped.
    const char *field;
} kColumnRows[] = {{1057, "lr"},      {1056, "cb"},      {1055, "cbj"},      {1059, "OrderNo"}, {1058, "bz"},
                   {1054, "money"},   {1060, "zk"},      {1053, "price"},    {1052, "countt"},  {1051, "unit"},
                   {1050, "color"},   {1049, "spec"},    {1048, "itemcode"}, {1086, "Custom1"}, {1087, "Custom2"},
                   {1088, "Custom3"}, {1089, "Custom4"}, {1090, "Custom5"},  {1061, "TypeName"}};
} // namespace

// Reads the settings rows once, keeps a fixed set of them in m_options, then sets the line grid's
// columns, the default quantity, the two layout actions and the list's state colours from the same
// read.
void TFSaleXSD::LoadNoteOptions()
{
    // A row missing from the read gives an empty string through `value`, which never equals "N",
    // so its column stays visible and editable.
    const QHash<int, QString> rows = DataBaseInfo::read(Database::con1());
    auto value = [&rows](int row) { return rows.value(row); };
    // Cleared first so that after a reload m_options holds just the rows listed below and the
    // range after them.
    m_options.clear();
    for (int row : {SettingsRow::kCreditWarning, SettingsRow::kBatchDelete, SettingsRow::kUpdateClients,
                    SettingsRow::kSignerAsked, SettingsRow::kAfterSave, SettingsRow::kOneNoteLayout,
                    SettingsRow::kSalesmanSource, SettingsRow::kRemarkSource})
        m_options.insert(row, value(row));
    // The state colours and texts (1093 to 1101) and the pick-list learning switches (1102 to 1109).
    for (int row = SettingsRow::kBackgroundPrinted; row <= SettingsRow::kLearnUnits; ++row)
        m_options.insert(row, value(row));

    // The test is exact and case-sensitive: "n", "No" or an empty row leave the column shown.
    for (const auto &c : kColumnRows) {
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(c.field));
        // A negative position means the grid has no such column, so nothing is hidden.
        if (pos >= 0 && value(c.row) == QLatin1String("N"))
            m_lineGrid->setColumnVisibleAt(pos, false);
    }
    // Only ever sets read-only and never clears it, so a "Y" row does not make editable a column
    // that is already read-only.
    auto readOnly = [this](const char *field, bool ro) {
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(field));
        if (pos >= 0 && ro)
            m_lineGrid->setColumnReadOnlyAt(pos, true);
    };
    // Price, amount and unit become read-only only when their own row is exactly "N".
    readOnly("price", value(SettingsRow::kPriceTyped) == QLatin1String("N"));
    readOnly("money", value(SettingsRow::kAmountTyped) == QLatin1String("N"));
    readOnly("unit", value(SettingsRow::kUnitTyped) == QLatin1String("N"));
    // These three columns are read-only whatever the settings say.
    for (const char *f : {"lr", "cb", "TypeName"})
        readOnly(f, true);

    // The row's text goes into the box as stored; a missing row leaves the box empty.
    m_defaultQty->setText(value(SettingsRow::kDefaultQuantity));
    // Both layout actions are shown only when the one-layout row is "N"; any other text, including
    // none, hides them.
    const bool layoutChoice = value(SettingsRow::kOneNoteLayout) == QLatin1String("N");
    m_actions.value(QStringLiteral("Act_xzdy"))->setVisible(layoutChoice);
    m_actions.value(QStringLiteral("Act_xzyl"))->setVisible(layoutChoice);

    // With the flag off this method sets no row colour callback.
    if (SettingsEncoding::isFlagOn(value(SettingsRow::kStateColours))) {
        // Called for each list row; a colour that forNote does not give leaves the grid's own font
        // or background untouched.
        m_listGrid->setRowColorCallback([this](int row, QColor *font, QColor *background) {
            auto state = [this, row](const char *f) {
                // Any nonzero value counts as set, so a stored -1 marks the state as on.
                return m_list->valueAt(row, QString::fromLatin1(f)).toInt() != 0;
            };
            // forNote reads the colours it needs through option(), from the rows this method
            // copied into m_options.
            const auto c = NoteStateColours::forNote(state("dy"), state("sh"), state("sk"), state("zf"),
                                                     [this](int r) { return option(r); });
            if (c.font)
                *font = *c.font;
            if (c.background)
                *background = *c.background;
        });
        // Each row colours the state box at the same index; a row whose text does not decode to a
        // colour leaves that box's palette alone.
        const int rowsOfState[] = {1097, 1098, 1099, 1100}; // printed, signed back, paid, void
        for (int s = 0; s < 4; ++s)
            if (const auto colour = SettingsEncoding::colour(value(rowsOfState[s]))) {
                // palette() hands back a copy, so it is changed and then set again.
                QPalette p = m_stateBoxes[s]->palette();
                p.setColor(QPalette::WindowText, *colour);
                m_stateBoxes[s]->setPalette(p);
            }
    }
}

// Puts the firm's own terms, read from Settings::termAt by position, on the search labels, header
// labels and the titles of the list and line grids.
void TFSaleXSD::ApplyFieldCaptions()
{
    // The same term goes on the search label and the header label that share this column name,
    // each with `suffix` after it.
    auto both = [this](const char *column, int position, const QString &suffix) {
        const QString t = Settings::termAt(position);
        Relabel::apply(m_searchLabels.value(QString::fromLatin1(column)), t, suffix);
        Relabel::apply(m_headerLabels.value(QString::fromLatin1(column)), t, suffix);
    };
    // A missing column or an empty title leaves the list grid's title unchanged.
    auto listTitle = [this](const char *field, const QString &title) {
        const int pos = m_listGrid->findColumn(QString::fromLatin1(field));
        if (pos >= 0 && !title.isEmpty())
            m_listGrid->setColumnTitleAt(pos, title);
    };
    // The title is built from the term alone; an empty term changes nothing.
    auto listTerm = [&](const char *field, int position) {
        if (const QString t = Settings::termAt(position); !t.isEmpty())
            listTitle(field, Relabel::title(QString(), t));
    };
    // As listTerm, for the line grid: no column or no term leaves the title as it is.
    auto lineTerm = [this](const char *field, int position) {
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(field));
        if (const QString t = Settings::termAt(position); pos >= 0 && !t.isEmpty())
            m_lineGrid->setColumnTitleAt(pos, Relabel::title(QString(), t));
    };

    both("orderdate", 8, QStringLiteral("："));
    listTerm("orderdate", 8);
    // One term names several captions: with term T the header group reads T, the first tab T +
    // "列表" and the list's code column T + "号".
    if (const QString t = Settings::termAt(2); !t.isEmpty()) {
        both("code", 2, QStringLiteral("号："));
        m_headerGroup->setTitle(t);
        m_tabs->setTabText(0, t + QStringLiteral("列表"));
        listTitle("code", Relabel::title(QString(), t + QStringLiteral("号")));
    }
    both("clientcode", 4, QStringLiteral("："));
    listTerm("clientcode", 4);
    both("clientname", 5, QStringLiteral("："));
    listTerm("clientname", 5);
    // The list's tel title keeps its own text, with "客户" in it replaced by the term.
    if (const QString t = Settings::termAt(3); !t.isEmpty()) {
        both("tel", 3, QStringLiteral("电话："));
        // columnAt needs the position, so the column is looked up again here.
        const int pos = m_listGrid->findColumn(QStringLiteral("tel"));
        if (pos >= 0)
            listTitle("tel", Relabel::replaced(m_listGrid->columnAt(pos).title, QStringLiteral("客户"), t));
    }
    both("address", 6, QStringLiteral("："));
    listTerm("address", 6);
    both("handman", 10, QStringLiteral("："));
    listTerm("handman", 10);
    // These columns have a search label and a line grid column, but no header label.
    const struct
    {
        const char *column;
        int position;
    } lineSearch[] = {{"itemcode", 12}, {"itemname", 13}, {"spec", 14}, {"color", 25}};
    for (const auto &l : lineSearch) {
        Relabel::apply(m_searchLabels.value(QString::fromLatin1(l.column)), Settings::termAt(l.position),
                       QStringLiteral("："));
        lineTerm(l.column, l.position);
    }
    // These fields are titled only in the line grid.
    const struct
    {
        const char *field;
        int position;
    } lineOnly[] = {{"unit", 15},    {"countt", 16},  {"price", 17},   {"zk", 27},       {"OrderNo", 24},
                    {"cbj", 33},     {"cb", 34},      {"lr", 35},      {"Custom1", 28},  {"Custom2", 29},
                    {"Custom3", 30}, {"Custom4", 31}, {"Custom5", 32}, {"TypeName", 37}, {"bz", 19}};
    for (const auto &l : lineOnly)
        lineTerm(l.field, l.position);
    // Header labels and list titles only; the header's "bz" takes a term of its own, apart from
    // the one the line grid's "bz" uses.
    const struct
    {
        const char *column;
        int position;
    } headerOnly[] = {{"ContractNo", 9}, {"postname", 36}, {"CarNumber", 7}, {"payment", 26}, {"bz", 23}};
    for (const auto &h : headerOnly) {
        Relabel::apply(m_headerLabels.value(QString::fromLatin1(h.column)), Settings::termAt(h.position),
                       QStringLiteral("："));
        listTerm(h.column, h.position);
    }
    // These two columns exist only in the list grid.
    listTerm("dyman", 21);
    listTerm("dyrq", 22);

    // Key-field labels.
    if (TFMain *main = TFMain::instance()) {
        // The main window styles the code label; its font and palette are copied to the customer
        // name and date labels so the three key labels look alike.
        QLabel *code = m_headerLabels.value(QStringLiteral("code"));
        main->ApplyLabelStyle(code);
        for (const char *c : {"clientname", "orderdate"}) {
            QLabel *l = m_headerLabels.value(QString::fromLatin1(c));
            l->setFont(code->font());
            l->setPalette(code->palette());
        }
    }
}
