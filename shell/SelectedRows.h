#pragma once
#include <QString>

class DBGrid;
class DataSet;
class QWidget;

// "删除" of a maintenance list: with two or more rows selected in the grid it asks "您确定将所选择的数据删除?
// 注意：删除后不可恢复！", otherwise "你确定要删除当前记录吗？" and means the current row alone (Yes/No, with
// `caption`). Yes deletes those rows in one transaction: all of them or, on an error (shown to the user),
// none. True when rows were deleted.
namespace SelectedRows {
bool remove(QWidget *owner, DBGrid *grid, DataSet *rows, const QString &caption);
} // namespace SelectedRows
