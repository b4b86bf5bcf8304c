/*
 * Holds the report's shared lookup tables: row sources, the data-set registry, variables and
 * functions, each reached through a function-local static `global()`. The registry stores entries
 * under lower-cased keys but keeps the key as registered, so lookups ignore case while `keys()`
 * and `resolveKey()` return the original spelling. `ScopedSource` copies whatever entry a key held
 * before replacing it and puts that entry back when it is destroyed.
 */
#include "platform/report/ReportData.h"

// Scans `fieldNames()` on every call, so the first of two names differing only in case wins.
int ReportRowSource::fieldIndex(const QString &name) const
{
    const QStringList f = fieldNames();
    for (int i = 0; i < f.size(); ++i)
        if (f[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportMemoryRows::value(int row, int field) const
{
    // An out-of-range row or field gives an invalid QVariant rather than failing.
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const QVariantList &r = m_rows[size_t(row)];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

int ReportMemoryRows::fieldIndex(const QString &name) const
{
    // The lower-case index is built on the first lookup and cleared by `setFields`; with duplicate
    // names the later field wins.
    if (m_index.isEmpty())
        for (int i = 0; i < m_fields.size(); ++i)
            m_index.insert(m_fields[i].toLower(), i);
    return m_index.value(name.toLower(), -1);
}

ReportDataRegistry &ReportDataRegistry::global()
{
    static ReportDataRegistry r;
    return r;
}

void ReportDataRegistry::registerSource(const QString &key, std::shared_ptr<ReportRowSource> source)
{
    QStringList fields = source ? source->fieldNames() : QStringList();
    // The lambda hands out the same source on every lookup; its field list is captured now, and an
    // entry under the same key in any case is replaced.
    m_entries[key.toLower()] = Entry{key, [source] { return source; }, fields};
}

void ReportDataRegistry::registerProvider(const QString &key, SourceFn source, QStringList fields)
{
    m_entries[key.toLower()] = Entry{key, std::move(source), std::move(fields)};
}

void ReportDataRegistry::unregister(const QString &key) { m_entries.erase(key.toLower()); }

ReportDataRegistry::ScopedSource::ScopedSource(ReportDataRegistry &registry, const QString &key,
                                               std::shared_ptr<ReportRowSource> source)
    : m_registry(registry)
    , m_key(key)
{
    // Saves the entry's original-case key, function and fields so the destructor can restore them
    // exactly.
    auto it = registry.m_entries.find(key.toLower());
    if (it != registry.m_entries.end()) {
        m_had = true;
        m_savedKey = it->second.key;
        m_source = it->second.source;
        m_fields = it->second.fields;
    }
    registry.registerSource(key, std::move(source));
}

ReportDataRegistry::ScopedSource::~ScopedSource()
{
    // Restoring through `registerProvider` gives back the same function and fields the key held
    // before.
    if (m_had)
        m_registry.registerProvider(m_savedKey, m_source, m_fields);
    else
        m_registry.unregister(m_key);
}

QString ReportDataRegistry::resolveKey(const QString &name) const
{
    const QString low = name.toLower();
    // An exact key wins; otherwise "orders" resolves to "Sales.Orders" when that is the only key
    // ending in ".orders".
    auto it = m_entries.find(low);
    if (it != m_entries.end())
        return it->second.key;
    // Without this check, an empty name would be matched against keys ending in ".".
    if (low.isEmpty())
        return {};
    QString found;
    const QString suffix = QLatin1Char('.') + low;
    for (const auto &[k, e] : m_entries)
        if (k.endsWith(suffix)) {
            if (!found.isEmpty())
                return {}; // ambiguous
            found = e.key;
        }
    return found;
}

std::shared_ptr<ReportRowSource> ReportDataRegistry::source(const QString &name) const
{
    const QString key = resolveKey(name);
    if (key.isEmpty())
        return nullptr;
    // `resolveKey` only returns registered keys, so `at()` finds the entry.
    const Entry &e = m_entries.at(key.toLower());
    return e.source ? e.source() : nullptr;
}

QStringList ReportDataRegistry::fields(const QString &name) const
{
    const QString key = resolveKey(name);
    if (key.isEmpty())
        return {};
    const Entry &e = m_entries.at(key.toLower());
    // The stored list is used first, so a provider whose function currently returns nullptr still
    // lists its fields.
    if (!e.fields.isEmpty())
        return e.fields;
    auto s = e.source ? e.source() : nullptr;
    return s ? s->fieldNames() : QStringList();
}

QStringList ReportDataRegistry::keys() const
{
    QStringList out;
    for (const auto &[k, e] : m_entries)
        out << e.key;
    return out;
}

ReportVariables &ReportVariables::global()
{
    static ReportVariables v;
    return v;
}

void ReportVariables::set(const QString &name, const QVariant &value)
{
    // Declaring first keeps a name at its first-seen position in `names()`; setting it again does
    // not move it.
    declare(name);
    m_values.insert(name, value);
}

void ReportVariables::declare(const QString &name)
{
    if (!m_order.contains(name))
        m_order << name;
}

QVariant ReportVariables::value(const QString &name, bool *found) const
{
    auto it = m_values.constFind(name);
    // A declared but unset name reports not found, unlike one set to an invalid QVariant.
    if (found)
        *found = it != m_values.constEnd();
    return it != m_values.constEnd() ? *it : QVariant();
}

void ReportVariables::remove(const QString &name)
{
    m_values.remove(name);
    m_order.removeAll(name);
}

ReportFunctions &ReportFunctions::global()
{
    static ReportFunctions f;
    return f;
}

// The name must already be upper case; the pointer stays valid only until the table is changed.
const ReportFunctions::Fn *ReportFunctions::find(const QString &upperName) const
{
    auto it = m_fns.constFind(upperName);
    return it == m_fns.constEnd() ? nullptr : &*it;
}
