/*
 * Turns a grid's column layout into prefixed key/value pairs and back, and ties that to the ini
 * files in the program folder. LoadGridLayout and SaveGridLayout choose the file and hand an
 * IniFile to GridLayout::restore or GridLayout::save. Both of those build their key names from
 * keyPrefix, so a grid must carry the same object name when loading as when saving. restore
 * applies the saved order and settings to the columns the grid has now. save writes what capture
 * produces and lists the column entries beyond the grid's current column count so they can be
 * dropped.
 */
#include "platform/widgets/GridLayout.h"

#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/DBGrid.h"

#include <QFileInfo>
#include <QHash>
#include <QMenu>

namespace {
// The upper bound for a restored column width. A saved width of 0, a negative width or one above
// this bound leaves the column's current width.
constexpr int kMaxWidth = 4000;

// useDefault selects the _Config.ini delivered with the program; otherwise the workstation's
// Config.ini is used. AppPaths::programFile resolves either name.
QString configFile(bool useDefault)
{
    return AppPaths::programFile(useDefault ? QStringLiteral("_Config.ini") : QStringLiteral("Config.ini"));
}
} // namespace

namespace GridLayout {

QString keyPrefix(const DBGrid *grid)
{
    const QString name = grid->objectName();
    // Every grid without an object name gets the prefix "Grid.", so two unnamed grids in one
    // section write the same keys.
    return (name.isEmpty() ? QStringLiteral("Grid") : name) + QLatin1Char('.');
}

QList<QPair<QString, QString>> capture(const DBGrid *grid)
{
    const QString p = keyPrefix(grid);
    QList<QPair<QString, QString>> keys;
    keys.append({p + QStringLiteral("ColumnCount"), QString::number(grid->columnCount())});
    // Entries are numbered by display position, so Column0 is the leftmost column, and restore
    // rebuilds the order from these numbers.
    for (int pos = 0; pos < grid->columnCount(); ++pos) {
        const DBGridColumn &c = grid->columnAt(pos);
        // The field name goes last because it may hold commas. For example, width 80, visible, 8
        // rows and field "A,B" give "80,1,8,A,B".
        keys.append(
            {p + QStringLiteral("Column%1").arg(pos),
             QStringLiteral("%1,%2,%3,%4").arg(c.width).arg(c.visible ? 1 : 0).arg(c.dropDownRows).arg(c.fieldName)});
    }
    keys.append({p + QStringLiteral("RowHeight"), QString::number(grid->defaultRowHeight())});
    keys.append({p + QStringLiteral("RowLines"), QString::number(grid->rowLines())});
    return keys;
}

bool restore(DBGrid *grid, const IniFile &ini, const QString &section)
{
    // The section is read once; a damaged file (a count of millions, thousands of keys) costs one pass
    // over what the file holds and never more steps than the grid has columns.
    const QString p = keyPrefix(grid).toLower();
    // Keys are lower-cased on both sides, so "GRID.COLUMN0" still matches. Of two keys that differ
    // only in case, the one read last wins.
    QHash<QString, QString> values;
    for (const auto &[key, value] : ini.sectionValues(section))
        values.insert(key.toLower(), value);
    const auto count = values.constFind(p + QStringLiteral("columncount"));
    if (count == values.cend())
        return false;
    bool ok = false;
    // A count that is not a number reads as 0, and a negative count is raised to 0. Either way no
    // column entry is read, yet row height and row lines are still applied.
    const qlonglong saved = qMax(0LL, count->trimmed().toLongLong());
    QList<DBGridColumn> columns = grid->columns();
    QList<DBGridColumn> ordered;
    // Each entry that matches removes its column from `columns`, so the loop ends once every grid
    // column has been placed, however large the saved count.
    for (qlonglong i = 0; i < saved && !columns.isEmpty(); ++i) {
        const auto entryIt = values.constFind(p + QStringLiteral("column%1").arg(i));
        if (entryIt == values.cend()) {
            // A gap in the numbering is skipped while i is below the number of keys read. For
            // example, in a section of 5 keys with no column5, the loop stops at i = 5.
            if (i >= values.size())
                break; // no key left that could hold a later entry
            continue;
        }
        const QString &entry = *entryIt;
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() < 4)
            continue;
        // From "120,1,8,Name,Short", `parts` has 5 items, but the field is "Name,Short".
        const QString field = entry.section(QLatin1Char(','), 3); // a field name may hold commas
        // Field names are compared ignoring case. A second entry for the same field finds that
        // field already taken out of `columns` and is skipped.
        auto it = std::find_if(columns.begin(), columns.end(), [&](const DBGridColumn &c) {
            return c.fieldName.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (it == columns.end())
            continue; // a column the program no longer has
        DBGridColumn c = *it;
        columns.erase(it);
        // Each value is checked on its own. An unreadable or out-of-range width or row count keeps
        // the grid's own value, while any readable non-zero visibility shows the column.
        const int width = parts.at(0).toInt(&ok);
        if (ok && width > 0 && width <= kMaxWidth)
            c.width = width;
        const int visible = parts.at(1).toInt(&ok);
        if (ok)
            c.visible = visible != 0;
        const int rows = parts.at(2).toInt(&ok);
        if (ok && rows > 0 && rows <= 100)
            c.dropDownRows = rows;
        ordered.append(c);
    }
    ordered.append(columns); // columns new to the program keep their own order, after the saved ones

    // Keep the grid's other column settings (footers, editors) by setting only what a layout holds.
    for (int target = 0; target < ordered.size(); ++target) {
        // The position is looked up by field name at each step, after the moves made for the
        // earlier targets.
        const int from = grid->findColumn(ordered.at(target).fieldName);
        grid->moveColumn(from, target);
        grid->setColumnWidthAt(target, ordered.at(target).width);
        grid->setColumnVisibleAt(target, ordered.at(target).visible);
        grid->setColumnDropDownRowsAt(target, ordered.at(target).dropDownRows);
    }
    // A missing key reads as an empty string, which fails toInt, so the grid's row height stays. A
    // value of 0 is accepted.
    const int rowHeight = values.value(p + QStringLiteral("rowheight")).toInt(&ok);
    if (ok && rowHeight >= 0 && rowHeight <= 1000)
        grid->setDefaultRowHeight(rowHeight);
    const int rowLines = values.value(p + QStringLiteral("rowlines")).toInt(&ok);
    if (ok && rowLines >= 1 && rowLines <= 100)
        grid->setRowLines(rowLines);
    // The result is true once the count key exists, even when no column entry could be used.
    return true;
}

void save(const DBGrid *grid, IniFile &ini, const QString &section)
{
    // Entries of columns the grid no longer has would only confuse the next reader: drop the ones the
    // section really holds (whatever its saved count claims), then write the layout in one go.
    const QString p = keyPrefix(grid);
    const QString columnKey = p + QStringLiteral("Column");
    QStringList stale;
    // Keys are matched whatever their case. "Grid.ColumnCount" leaves "Count", which is not a
    // number, so the count key is never listed. For example, with 3 columns and Column0 to Column4
    // in the section, Column3 and Column4 are listed.
    for (const QString &key : ini.keys(section)) {
        if (!key.startsWith(columnKey, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const qlonglong n = key.mid(columnKey.size()).toLongLong(&ok);
        if (ok && n >= grid->columnCount())
            stale << key;
    }
    ini.writeValues(section, capture(grid), stale);
}

} // namespace GridLayout

bool LoadGridLayout(DBGrid *grid, const QString &section, bool useDefault)
{
    const QString file = configFile(useDefault);
    // Without the file nothing is read, so a missing _Config.ini leaves the layout unchanged and
    // gives false.
    if (!grid || !QFileInfo::exists(file))
        return false;
    const IniFile ini(file);
    return GridLayout::restore(grid, ini, section);
}

void SaveGridLayout(DBGrid *grid, const QString &section)
{
    if (!grid)
        return;
    IniFile ini(configFile(false));
    GridLayout::save(grid, ini, section);
}

void OptimizeGridColumns(DBGrid *grid)
{
    if (!grid)
        return;
    for (int pos = 0; pos < grid->columnCount(); ++pos)
        grid->fitColumnWidthAt(pos);
}

void SetGridColumnsVisible(DBGrid *grid, bool visible)
{
    if (!grid)
        return;
    for (int pos = 0; pos < grid->columnCount(); ++pos)
        grid->setColumnVisibleAt(pos, visible);
}

QMenu *installStandardTitleMenu(DBGrid *grid, const QString &section)
{
    // The menu is parented to the grid, so it is deleted together with the grid.
    auto *menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("TitleMenu"));
    QAction *all = menu->addAction(QStringLiteral("显示所有字段"));
    all->setObjectName(QStringLiteral("ShowAllColumns"));
    // The grid is the context of each connection, so once the grid is destroyed the actions no
    // longer call into it.
    QObject::connect(all, &QAction::triggered, grid, [grid] { SetGridColumnsVisible(grid, true); });
    QAction *defaults = menu->addAction(QStringLiteral("恢复默认表格视图"));
    defaults->setObjectName(QStringLiteral("RestoreDefaultLayout"));
    // `section` is captured by value. This action reads _Config.ini, not the workstation's file.
    QObject::connect(defaults, &QAction::triggered, grid, [grid, section] { LoadGridLayout(grid, section, true); });
    QAction *fit = menu->addAction(QStringLiteral("自动调整表格列宽"));
    fit->setObjectName(QStringLiteral("FitColumns"));
    QObject::connect(fit, &QAction::triggered, grid, [grid] { OptimizeGridColumns(grid); });
    grid->setTitleMenu(menu);
    return menu;
}
