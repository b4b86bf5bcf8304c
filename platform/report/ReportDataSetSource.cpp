/*
 * Adapts a DataSet to the report row-source interface by forwarding each call, with a null DataSet
 * acting as an empty source and an inactive one reporting no rows. `registerDataSet` registers a
 * provider that builds a fresh adapter on each lookup and returns nullptr once the DataSet is
 * destroyed.
 */
#include "platform/report/ReportDataSetSource.h"
#include "platform/db/DataSet.h"

ReportDataSetSource::ReportDataSetSource(DataSet *dataSet) : m_ds(dataSet) {}

QStringList ReportDataSetSource::fieldNames() const { return m_ds ? m_ds->fieldNames() : QStringList(); }

int ReportDataSetSource::rowCount() const { return m_ds && m_ds->isActive() ? m_ds->recordCount() : 0; }

QVariant ReportDataSetSource::value(int row, int field) const
{
    // Bounds are checked against `rowCount()`, so an inactive DataSet always yields an invalid
    // value.
    if (!m_ds || row < 0 || row >= rowCount() || field < 0 || field >= m_ds->fieldCount())
        return {};
    return m_ds->valueAt(row, field);
}

int ReportDataSetSource::fieldIndex(const QString &name) const { return m_ds ? m_ds->fieldIndex(name) : -1; }

// A negative current row is reported as row 0.
int ReportDataSetSource::currentRow() const { return m_ds ? qMax(0, m_ds->currentRow()) : 0; }

void ReportDataSetSource::registerDataSet(ReportDataRegistry &registry, const QString &key, DataSet *dataSet,
                                          const QStringList &fields)
{
    QPointer<DataSet> guard(dataSet);
    registry.registerProvider(
        key,
        [guard]() -> std::shared_ptr<ReportRowSource> {
            if (!guard)
                return nullptr;
            return std::make_shared<ReportDataSetSource>(guard.data());
        },
        fields.isEmpty() && dataSet ? dataSet->fieldNames() : fields);
}
