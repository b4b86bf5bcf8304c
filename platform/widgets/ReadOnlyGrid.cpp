/*
 * Builds a named grid over a data set, with both the model and the grid set read-only. The model
 * is either a new one parented to the grid or one the caller supplies.
 */
#include "platform/widgets/ReadOnlyGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/DBGrid.h"

namespace ReadOnlyGrid {

DBGrid *make(QWidget *parent, const QString &objectName, DataSet *rows)
{
    auto *grid = new DBGrid(parent);
    grid->setObjectName(objectName);
    auto *model = new DataSetModel(rows, grid);
    model->setReadOnly(true);
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    return grid;
}

DBGrid *make(QWidget *parent, const QString &objectName, DataSetModel *model)
{
    auto *grid = new DBGrid(parent);
    grid->setObjectName(objectName);
    // The caller's model is itself made read-only, not only this grid's view of it.
    model->setReadOnly(true);
    grid->setSourceModel(model);
    grid->setReadOnly(true);
    return grid;
}

} // namespace ReadOnlyGrid
