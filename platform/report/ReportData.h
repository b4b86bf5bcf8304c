#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Rows a layout prints: field names, a row count and values. Field names match without regard to case.
class ReportRowSource
{
public:
    virtual ~ReportRowSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) const;
    // The row a layout reads when no band walks this source (company data, the customer's region...).
    virtual int currentRow() const { return 0; }
};

// Rows held in memory (tests, computed data, copies of query results).
class ReportMemoryRows : public ReportRowSource
{
public:
    ReportMemoryRows() = default;
    explicit ReportMemoryRows(QStringList fields) : m_fields(std::move(fields)) {}
    void setFields(const QStringList &fields)
    {
        m_fields = fields;
        m_index.clear();
    }
    void addRow(const QVariantList &values) { m_rows.push_back(values); }
    void clearRows() { m_rows.clear(); }
    void setCurrentRow(int row) { m_current = row; }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;
    int currentRow() const override { return m_current; }

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    mutable QHash<QString, int> m_index;
    int m_current = 0;
};

// Data sets by "Form.DataSet" (matched without regard to case). A provider may have no rows at the moment
// (its window is closed) and still list its fields, so that the designer can offer them.
class ReportDataRegistry
{
public:
    using SourceFn = std::function<std::shared_ptr<ReportRowSource>()>;

    static ReportDataRegistry &global();

    // A source that is always there.
    void registerSource(const QString &key, std::shared_ptr<ReportRowSource> source);
    // A source looked up each time it is needed (nullptr: not available now) with its field list.
    void registerProvider(const QString &key, SourceFn source, QStringList fields);
    void unregister(const QString &key);
    void clear() { m_entries.clear(); }

    // Puts `source` under `key` while the guard lives; then the key holds again what it held before (or
    // nothing). For a window that prints rows of its own under a name that another window provides.
    class ScopedSource
    {
    public:
        ScopedSource(ReportDataRegistry &registry, const QString &key, std::shared_ptr<ReportRowSource> source);
        ~ScopedSource();
        ScopedSource(const ScopedSource &) = delete;
        ScopedSource &operator=(const ScopedSource &) = delete;

    private:
        ReportDataRegistry &m_registry;
        QString m_key;
        bool m_had = false;
        SourceFn m_source;
        QStringList m_fields;
        QString m_savedKey;
    };

    // The registered key for "Form.DataSet", or for a bare "DataSet" when exactly one key ends with it.
    QString resolveKey(const QString &name) const;
    std::shared_ptr<ReportRowSource> source(const QString &name) const;
    QStringList fields(const QString &name) const;
    QStringList keys() const;

private:
    struct Entry
    {
        QString key;
        SourceFn source;
        QStringList fields;
    };
    std::map<QString, Entry> m_entries; // by lower-case key
};

// The one list of report variables: a value stays until it is set again.
class ReportVariables
{
public:
    static ReportVariables &global();
    void set(const QString &name, const QVariant &value);
    // Lists a variable the program will set before printing (the designer offers it) without giving it
    // a value: until set it prints empty, and a value already set is kept.
    void declare(const QString &name);
    QVariant value(const QString &name, bool *found = nullptr) const;
    bool contains(const QString &name) const { return m_values.contains(name); }
    void remove(const QString &name);
    QStringList names() const { return m_order; } // set or declared, in the order first met
    void clear()
    {
        m_values.clear();
        m_order.clear();
    }

private:
    QHash<QString, QVariant> m_values;
    QStringList m_order;
};

// Functions that the program offers to layouts ("大写金额" and the like). Names match without regard to case.
class ReportFunctions
{
public:
    using Fn = std::function<QVariant(const QVariantList &)>;
    static ReportFunctions &global();
    void registerFunction(const QString &name, Fn fn) { m_fns[name.toUpper()] = std::move(fn); }
    void unregister(const QString &name) { m_fns.remove(name.toUpper()); }
    const Fn *find(const QString &upperName) const;
    QStringList names() const { return m_fns.keys(); }

private:
    QHash<QString, Fn> m_fns;
};
