#pragma once
// Internals shared by the data set's translation units (reading and navigation, editing and cached
// updates). Not for use outside platform/db.
#include "platform/db/DataSet.h"
#include "platform/db/DataSetWriter.h"

#include <memory>

// A row read from the database and not changed keeps its values in the data set's compact cells and
// costs no more than this; a row edited, inserted or written, or with a cached change pending, has a
// part of its own besides.
struct DataSet::Row
{
    enum Status : quint8 { Unchanged, Modified, Inserted, Deleted };
    struct Own
    {
        QList<QVariant> values;   // the values, while `stored` is -1
        QList<QVariant> original; // what the database holds, while a cached edit or delete is pending
    };
    quint64 id = 0;
    int stored = -1; // the row of its values in the compact cells, -1 when its own part holds them
    Status status = Unchanged;
    std::unique_ptr<Own> own;

    Own &owned()
    {
        if (!own)
            own = std::make_unique<Own>();
        return *own;
    }
    bool hasOriginal() const { return own && !own->original.isEmpty(); }
    void dropOriginal()
    {
        if (own)
            own->original.clear();
    }
};

struct DataSet::WriteTarget : DataSetWriteTarget
{
};

// Grids are told "about to reset" and always "reset" afterwards, also when an exception (a failing
// statement, a throwing filter) leaves in between; otherwise a model would stay half-reset.
class DataSet::ResetScope
{
public:
    explicit ResetScope(DataSet *ds) : m_ds(ds), m_active(ds->m_controlsDisabled == 0)
    {
        if (m_active)
            emit m_ds->aboutToResetRows();
    }
    ~ResetScope()
    {
        if (m_active)
            emit m_ds->rowsReset();
    }

private:
    DataSet *m_ds;
    bool m_active;
};

#define EMIT_CONTROLS(sig)                                                                                             \
    do {                                                                                                               \
        if (m_controlsDisabled == 0)                                                                                   \
            emit sig;                                                                                                  \
    } while (0)
