#pragma once
#include <QString>

class DBGrid;
class DataSet;
class DataSetModel;
class QWidget;

// A grid that lists a data set and changes nothing in it: the model refuses edits and the grid opens no
// editor. The caller adds its columns and whatever else the list needs (row numbers, colours, menus).
//
//   m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_query);
//   m_grid->setColumns({...});
namespace ReadOnlyGrid {

// Over `rows` through a plain model owned by the grid.
DBGrid *make(QWidget *parent, const QString &objectName, DataSet *rows);
// Over a model the caller made (a subclass that colours rows, or one it keeps a pointer to).
DBGrid *make(QWidget *parent, const QString &objectName, DataSetModel *model);

} // namespace ReadOnlyGrid
