#pragma once
#include <QList>
#include <QPair>
#include <QString>

class DBGrid;
class IniFile;
class QMenu;

// Column layouts of the grids, kept per workstation in Config.ini (one section per window, named by the
// window) and delivered as defaults in _Config.ini. A grid's keys carry its object name, so several grids
// of one window share its section with each other and with the window's own keys:
//   <grid>.ColumnCount=3
//   <grid>.Column0=<width>,<visible 1/0>,<drop-down rows>,<field name>   (in display order)
//   <grid>.RowHeight=<pixels, 0 fitted to the font>
//   <grid>.RowLines=<lines>
// Sort order is not part of a layout.

// Restores `grid`'s layout from `section` of Config.ini (or of _Config.ini when `useDefault`), both in
// the program folder. Without that section, or without the grid's keys in it, the grid keeps its layout
// and the result is false.
bool LoadGridLayout(DBGrid *grid, const QString &section, bool useDefault = false);
// Saves `grid`'s layout into `section` of Config.ini; the section's other keys stay.
void SaveGridLayout(DBGrid *grid, const QString &section);
// Fits every column's width to its content, in column order.
void OptimizeGridColumns(DBGrid *grid);
// Shows or hides every column.
void SetGridColumnsVisible(DBGrid *grid, bool visible);

// The title menu the list windows share: "显示所有字段", "恢复默认表格视图" (the defaults of `section`),
// "自动调整表格列宽". Owned by the grid and installed as its title menu.
QMenu *installStandardTitleMenu(DBGrid *grid, const QString &section);

namespace GridLayout {
// The grid's layout as key/value pairs (keys already carry the grid's prefix) and back; used by the
// functions above, and open to tests.
QString keyPrefix(const DBGrid *grid);
QList<QPair<QString, QString>> capture(const DBGrid *grid);
bool restore(DBGrid *grid, const IniFile &ini, const QString &section);
void save(const DBGrid *grid, IniFile &ini, const QString &section);
} // namespace GridLayout
