#pragma once
#include "platform/report/ReportData.h"

#include <QPointer>

class DataSet;

// The rows of a DataSet as a report data source, read live: what the layout prints is the data set's
// visible rows (filter and sort applied) at the time of preparation. A data set that has been destroyed
// (its window closed) reads as empty.
class ReportDataSetSource : public ReportRowSource
{
public:
    explicit ReportDataSetSource(DataSet *dataSet);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;
    int currentRow() const override;

    // Registers `dataSet` under "Form.DataSet" in `registry`. `fields` lists the fields for the designer
    // when the data set is not open (empty: the data set's own, as far as it knows them).
    static void registerDataSet(ReportDataRegistry &registry, const QString &key, DataSet *dataSet,
                                const QStringList &fields = {});

private:
    QPointer<DataSet> m_ds;
};
