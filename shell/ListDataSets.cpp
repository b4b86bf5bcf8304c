/*
 * Keeps a process-wide map from entry key to the data set and grid a window attached, and
 * registers each entry with the report registry as a provider that reads that map on every
 * request. A live data set is wrapped in ShownRows, which goes through the grid's shown-row
 * mapping when there is a grid and falls back to the plain data-set source when there is none.
 * Both pointers are QPointers, so a destroyed data set or grid reads as null.
 */
#include "shell/ListDataSets.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDataSetSource.h"
#include "platform/widgets/DBGrid.h"

#include <QHash>
#include <QPointer>

namespace ListDataSets {

namespace {
QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

struct Live
{
    QPointer<DataSet> dataSet;
    QPointer<DBGrid> grid;
};

QHash<QString, Live> &live()
{
    static QHash<QString, Live> sets;
    return sets;
}

// The rows a grid shows of its data set, in the grid's order.
class ShownRows : public ReportDataSetSource
{
public:
    ShownRows(DataSet *ds, DBGrid *grid) : ReportDataSetSource(ds), m_ds(ds), m_grid(grid) {}
    int rowCount() const override { return m_grid ? m_grid->rowCountShown() : ReportDataSetSource::rowCount(); }
    QVariant value(int row, int field) const override
    {
        if (!m_grid)
            return ReportDataSetSource::value(row, field);
        // A data set that is gone or inactive, or a row or field out of range, gives an empty
        // QVariant before the grid's mapping is touched.
        if (!m_ds || !m_ds->isActive() || row < 0 || row >= rowCount() || field < 0 || field >= m_ds->fieldCount())
            return {};
        return m_ds->valueAt(m_grid->sourceRowAt(row), field);
    }
    int currentRow() const override
    {
        const int source = ReportDataSetSource::currentRow();
        if (!m_grid)
            return source;
        // Maps the data set's current source row back to its position in the grid; a row the grid
        // does not show falls back to 0.
        for (int i = 0; i < m_grid->rowCountShown(); ++i)
            if (m_grid->sourceRowAt(i) == source)
                return i;
        return 0;
    }

private:
    QPointer<DataSet> m_ds;
    QPointer<DBGrid> m_grid;
};
} // namespace

const Entry kQuotation{QStringLiteral("FClient.Quotation"),
                       list({"fID", "fCCode", "fCName", "fPCode", "fPName", "fSpec", "fColor", "fUnit", "fType",
                             "fPrice", "fQDate", "fMemo"})};
const Entry kBaseSMS{QStringLiteral("FrmBaseSMS.BaseSMS"),
                     list({"fID", "fCode", "fName", "fType", "fUserCode", "fUserName", "fDate"})};
const Entry kSMSLog{QStringLiteral("FrmSMSSendEvent.SMSLog"),
                    list({"fID", "fUserID", "fUser", "fMobNO", "fSTime", "fMSB", "fPCIP", "fPCName"})};
const Entry kSysLog{QStringLiteral("FrmSysEvent.SysLog"), list({"A_ID", "A_Code", "A_Name", "A_HostName", "A_HostIP",
                                                                "A_ActDateTime", "A_Act", "A_ActLog", "Types"})};

void registerProvider(const Entry &entry)
{
    const QString key = entry.key;
    ReportDataRegistry::global().registerProvider(
        key,
        [key]() -> std::shared_ptr<ReportRowSource> {
            // The lookup happens at each request, not at registration, so the window attached last
            // is the one printed; with nothing attached it gives nullptr.
            const Live l = live().value(key);
            if (!l.dataSet)
                return nullptr;
            return std::make_shared<ShownRows>(l.dataSet, l.grid);
        },
        entry.fields);
}

void attach(const Entry &entry, DataSet *dataSet, DBGrid *grid) { live().insert(entry.key, {dataSet, grid}); }

void detach(const Entry &entry, DataSet *dataSet)
{
    auto it = live().find(entry.key);
    // Only the attached data set, or one already destroyed, is removed, so a window that closes
    // after another has attached under the same key leaves the newer one in place.
    if (it != live().end() && (it.value().dataSet == dataSet || it.value().dataSet.isNull()))
        live().erase(it);
}

DataSet *attached(const Entry &entry) { return live().value(entry.key).dataSet; }

} // namespace ListDataSets
