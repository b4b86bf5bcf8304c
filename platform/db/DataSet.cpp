/*
 * Holds the rows of one SELECT and lets controls browse, filter, sort and edit them. runSelect
 * binds the parameters, converted by toStorage, and runs the statement. readRows and readFreshRows
 * then put the values into m_cells, and each Row records its cell row in `stored`. Once a row is
 * changed its values move into its own list and `stored` becomes -1; the row being edited reads
 * from m_buffer instead. m_view lists the rows that are not deleted and pass the filter, in sort
 * order, and m_cur indexes m_view. The write target is resolved lazily and dropped whenever the
 * connection, update table, key fields or result change.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DataSetWriter.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <algorithm>

const QString DataSet::kConflictMessage = QStringLiteral("记录已被其他用户修改或删除，请刷新后重试！");

#include "platform/db/DataSetPrivate.h"

// --- DataSetRow ----------------------------------------------------------------------------------

QVariant DataSetRow::value(int field) const { return m_ds->rowValue(static_cast<const DataSet::Row *>(m_row), field); }

// fieldByName throws DataSetError for a name that is not a field, so an unknown name throws rather
// than giving an empty value. A calculated field's name works too, through the index.
QVariant DataSetRow::value(const QString &field) const { return value(m_ds->fieldByName(field)->index()); }

// --- construction and statement --------------------------------------------------------------------

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::DataSet(const QSqlDatabase &db, QObject *parent) : QObject(parent), m_db(db) {}

// The connection is looked up without being opened; because m_connectionName is kept, runSelect
// can fetch and open it again by name once it is closed.
DataSet::DataSet(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_db(QSqlDatabase::database(connectionName, false))
    , m_connectionName(connectionName)
{}

DataSet::~DataSet() = default;

// Clearing the name stops runSelect from reopening by name. The cached write target was resolved
// against the old connection, so it is dropped.
void DataSet::setConnection(const QSqlDatabase &db)
{
    m_db = db;
    m_connectionName.clear();
    m_target.reset();
}

void DataSet::setConnectionName(const QString &name)
{
    // setConnection clears the name, so the name must be stored after that call, not before.
    setConnection(QSqlDatabase::database(name, false));
    m_connectionName = name;
}

void DataSet::setSql(const QString &sql) { m_sql = sql; }

// Replaces the whole parameter set: named parameters are cleared, so the two kinds only mix when
// setParam is called after this.
void DataSet::setParams(const QVariantList &positional)
{
    m_positional = positional;
    m_named.clear();
}

void DataSet::setParam(const QString &placeholder, const QVariant &value)
{
    // "id" and ":id" name the same entry. Matching is case-sensitive, and a repeated name replaces
    // its value in place, keeping the order of first binding.
    QString name = placeholder.startsWith(QLatin1Char(':')) ? placeholder : QLatin1Char(':') + placeholder;
    for (auto &p : m_named) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_named.append({name, value});
}

void DataSet::clearParams()
{
    m_positional.clear();
    m_named.clear();
}

void DataSet::setUpdateTable(const QString &table)
{
    m_updateTable = table;
    // The key fields and write target depend on the table, so they are resolved again on next use.
    m_target.reset();
}

// An explicit table wins. Otherwise this gives the single table named by all data fields that have
// one, compared case-insensitively, and skips fields with no table. For example, "Orders",
// "orders" and "" give "Orders"; "Orders" and "Items" give an empty string.
QString DataSet::updateTable() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    QString found;
    for (int i = 0; i < m_dataFields; ++i) {
        const QString &t = m_fields[i]->tableName();
        if (t.isEmpty())
            continue;
        if (found.isEmpty())
            found = t;
        else if (found.compare(t, Qt::CaseInsensitive) != 0)
            return QString();
    }
    return found;
}

void DataSet::setKeyFields(const QStringList &fields)
{
    m_keyFields = fields;
    m_target.reset();
}

QStringList DataSet::keyFields() const
{
    // An explicit list is returned as set. An inactive set has no fields to resolve against, so it
    // returns that list (possibly empty).
    if (!m_keyFields.isEmpty() || !isActive())
        return m_keyFields;
    QStringList out;
    // target() caches into m_target, hence the const_cast. A result it cannot resolve throws, and
    // that is swallowed here, so the key list comes back empty instead.
    try {
        const auto &t = const_cast<DataSet *>(this)->target();
        for (int f : t.keyFields)
            out << m_fields[f]->name();
    } catch (const DataSetError &) {
    }
    return out;
}

// Resolved once from the data fields' names and tables (calculated fields excluded) and cached. An
// invalid target is cached too, so every later call throws again until something resets m_target.
const DataSet::WriteTarget &DataSet::target()
{
    if (!m_target) {
        QStringList names, tables;
        for (int i = 0; i < m_dataFields; ++i) {
            names << m_fields[i]->name();
            tables << m_fields[i]->tableName();
        }
        auto t = std::make_unique<WriteTarget>();
        // DataSetWriter::resolve returns the base part; assigning through the base reference fills
        // that part of the WriteTarget.
        static_cast<DataSetWriteTarget &>(*t) = DataSetWriter::resolve(m_db, m_updateTable, m_keyFields, names, tables);
        m_target = std::move(t);
    }
    if (!m_target->isValid())
        throw DataSetError(QStringLiteral("查询结果来自多个数据表或没有数据表，不能直接保存。"));
    return *m_target;
}

void DataSet::open(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    // setParams also clears any named parameters bound earlier.
    setParams(params);
    open();
}

void DataSet::open()
{
    // Closing first sends the controls their reset and Inactive state. If readRows then throws,
    // the set stays inactive, because Browse is only set after a successful read.
    if (isActive())
        close();
    readRows(m_sql);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    // m_bof is always set; m_eof only when there is no row to stand on.
    m_eof = m_view.empty();
    setState(State::Browse);
    EMIT_CONTROLS(currentRowChanged(m_cur));
    doAfterScroll();
}

// Forward-only, since the rows are read once into the cells and never scrolled back. Positional
// values are bound before named ones, each converted as stored.
QSqlQuery DataSet::runSelect(const QString &sql, const QVariantList &positional,
                             const QList<QPair<QString, QVariant>> &named)
{
    if (!m_connectionName.isEmpty() && !m_db.isOpen())
        m_db = QSqlDatabase::database(m_connectionName, true); // a closed connection opens again
    if (!m_db.isValid() || !m_db.isOpen())
        throw DataSetError(QStringLiteral("数据库连接未打开。"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The user reads why in Chinese; SQLite's own text stays as the detail line.
    if (!q.prepare(sql))
        throw DataSetError(Database::describeError(q.lastError()));
    for (const QVariant &v : positional)
        q.addBindValue(toStorage(v));
    for (const auto &p : named)
        q.bindValue(p.first, toStorage(p.second));
    if (!q.exec())
        throw DataSetError(Database::describeError(q.lastError()));
    return q;
}

void DataSet::readRows(const QString &sql)
{
    // The statement runs before anything is cleared, so a statement that fails to prepare or run
    // leaves the current rows and fields untouched.
    QSqlQuery q = runSelect(sql, m_positional, m_named);

    ResetScope reset(this);
    m_editRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_view.clear();
    m_rows.clear();
    m_target.reset();
    // The field count must be known before the cells are reset to that many columns. m_nextId is
    // not restarted here, so bookmarks taken before this read match none of the new rows.
    buildFields(q.record());
    m_cells.reset(m_dataFields);
    try {
        m_rows = addStoredRows(q);
    } catch (...) {
        // No half-read result: the data set is left empty.
        m_rows.clear();
        m_cells.reset(m_dataFields);
        m_cur = -1;
        m_eof = m_bof = true;
        throw;
    }
    // The rows stay as long as the data set: what the reading grew and did not use is given back.
    m_cells.squeeze();
    rebuildView();
}

// The new rows are appended after whatever rows m_cells already holds. For example, with 100 cell
// rows and 20 rows read, first is 100 and the new Rows get stored 100 to 119, each with the next
// id. If stepping fails, the rows read so far stay in the cells but no Row is made for them;
// dropUnusedCells later counts them as unused.
std::vector<std::unique_ptr<DataSet::Row>> DataSet::addStoredRows(QSqlQuery &q)
{
    QSqlError error;
    const int first = m_cells.appendRows(q, &error);
    if (error.isValid())
        throw DataSetError(Database::describeError(error));
    std::vector<std::unique_ptr<Row>> rows;
    rows.reserve(size_t(m_cells.rowCount() - first));
    for (int i = first; i < m_cells.rowCount(); ++i) {
        auto r = std::make_unique<Row>();
        r->id = m_nextId++;
        r->stored = i;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Field objects from the last read are reused by case-insensitive name, so a pointer to a field
// stays valid while a field of that name remains. Index, kind, type and table are all overwritten.
// A reused object is moved out of `old`, hence the null check, and unmatched ones are destroyed
// when `old` goes away.
void DataSet::buildFields(const QSqlRecord &rec)
{
    std::vector<std::unique_ptr<DataSetField>> old = std::move(m_fields);
    m_fields.clear();
    m_fieldIndex.clear();
    auto take = [&old](const QString &name) -> std::unique_ptr<DataSetField> {
        for (auto &f : old) {
            if (f && f->name().compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        }
        return nullptr;
    };
    auto add = [this, &take](const QString &name, DataSetField::Kind kind, QMetaType type, const QString &table) {
        const int index = int(m_fields.size());
        std::unique_ptr<DataSetField> f = take(name);
        if (!f)
            f.reset(new DataSetField(this, index, name, kind, type, table));
        f->m_index = index;
        f->m_name = name;
        f->m_kind = kind;
        f->m_type = type;
        f->m_table = table;
        if (!m_fieldIndex.contains(name.toLower())) // the first of equal names wins
            m_fieldIndex.insert(name.toLower(), index);
        m_fields.push_back(std::move(f));
    };
    // Data fields come first and calculated fields after them, in m_calcDefs order. rowValue
    // relies on this: an index of m_dataFields or more is a calculated field, and subtracting
    // m_dataFields gives its definition.
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        add(sf.name(), DataSetField::Kind::Data, sf.metaType(), sf.tableName());
    }
    m_dataFields = rec.count();
    for (const CalcDef &c : std::as_const(m_calcDefs))
        add(c.name, DataSetField::Kind::Calculated, QMetaType(), QString());
}

void DataSet::close()
{
    // Fields, parameters and the statement stay as they are, so open() can run the same statement
    // again.
    if (!isActive())
        return;
    EMIT_CONTROLS(aboutToResetRows());
    m_editRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    m_view.clear();
    m_rows.clear();
    // The cells keep the column count, so rows can be appended again without rebuilding fields.
    m_cells.reset(m_dataFields);
    m_cur = -1;
    m_eof = m_bof = true;
    m_target.reset();
    EMIT_CONTROLS(rowsReset());
    setState(State::Inactive);
    EMIT_CONTROLS(currentRowChanged(-1));
}

// Uses only the given params; the data set's own positional and named parameters are left alone.
// Returns the view position of the first added row, or -1 when nothing was read or the filter
// hides that row.
int DataSet::appendRecords(const QString &sql, const QVariantList &params)
{
    requireActive();
    if (isEditing())
        throw DataSetError(QStringLiteral("数据集正在编辑，不能追加记录。"));
    return addReadRows(readFreshRows(sql, params));
}

// heldRow gets each read row's values and returns the view position of the held row they update,
// or a position outside the view for a new row. Read rows whose held row has pending changes are
// dropped, leaving only unused cells. Returns the sorted, unique view positions of the updated
// rows together with the positions of added rows that are visible.
QList<int> DataSet::mergeRecords(const QString &sql, const QVariantList &params,
                                 const std::function<int(const QVariantList &values)> &heldRow)
{
    requireActive();
    if (isEditing())
        throw DataSetError(QStringLiteral("数据集正在编辑，不能追加记录。"));
    std::vector<std::unique_ptr<Row>> read = readFreshRows(sql, params), fresh;
    // Every place is known before a row changes: a place that cannot be told leaves the rows as they were.
    QList<int> places;
    places.reserve(qsizetype(read.size()));
    for (const auto &r : read)
        places << heldRow(heldValues(r.get()));
    QList<int> changed;
    for (size_t i = 0; i < read.size(); ++i) {
        auto &r = read[i];
        const int row = places.at(qsizetype(i));
        if (row < 0 || row >= int(m_view.size())) {
            fresh.push_back(std::move(r));
            continue;
        }
        Row *held = m_view[row];
        // An inserted, modified or deleted row keeps its own values; the read values for it are
        // discarded.
        if (held->status != Row::Unchanged)
            continue;
        takeReadValues(held, *r);
        changed << row;
        EMIT_CONTROLS(rowChanged(row));
        if (row == m_cur)
            EMIT_CONTROLS(currentRowChanged(m_cur));
    }
    QList<const Row *> added;
    for (const auto &r : fresh)
        added << r.get();
    addReadRows(std::move(fresh));
    // Added rows are located after insertion, since a filter or sort decides where they land or
    // whether they show at all.
    for (const Row *r : std::as_const(added))
        if (const int pos = viewIndexOf(r); pos >= 0)
            changed << pos;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

// Turns the row being inserted into the row the database reads back, ending the insert as if
// posted. This only works with no filter and no sort, so the row's position cannot move. It
// returns false, leaving the insert as it was, when the statement gives anything other than
// exactly one row.
bool DataSet::replaceInsertedRecord(const QString &sql, const QVariantList &params)
{
    requireActive();
    if (m_state != State::Insert || m_filter || !m_sort.isEmpty())
        return false;
    Row *r = m_editRow;
    const int pos = viewIndexOf(r);
    if (pos < 0)
        return false;
    std::vector<std::unique_ptr<Row>> read = readFreshRows(sql, params);
    if (read.size() != 1)
        return false;
    takeReadValues(r, *read.front());
    m_editRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    EMIT_CONTROLS(rowChanged(pos));
    m_bof = m_eof = false;
    moveTo(pos, true);
    return true;
}

// Refreshes a view made only of inserted rows by running the data set's own statement again with
// new positional params, pairing rows by position. This needs no filter, no sort, no named
// parameters and no hidden or deleted rows, because the read order must line up one for one with
// m_view.
bool DataSet::replaceInsertedRows(const QVariantList &params)
{
    requireActive();
    if (m_state != State::Browse || m_filter || !m_sort.isEmpty() || !m_named.isEmpty()
        || m_rows.size() != m_view.size())
        return false;
    for (const Row *r : m_view)
        if (r->status != Row::Inserted)
            return false;
    std::vector<std::unique_ptr<Row>> read = readFreshRows(m_sql, params);
    if (read.size() != m_view.size())
        return false;
    const int fields = int(m_fields.size());
    bool currentChanged = false;
    // Sized for every field, data and calculated, and reused for each row.
    QList<QVariant> before(fields);
    for (int pos = 0; pos < int(m_view.size()); ++pos) {
        Row *r = m_view[size_t(pos)];
        for (int f = 0; f < fields; ++f)
            before[f] = rowValue(r, f);
        takeReadValues(r, *read[size_t(pos)]);
        // Calculated values are compared too: they follow the values read.
        for (int f = 0; f < fields; ++f) {
            // sameValue treats 1 and 1.0 as equal, so a value that only changes type sends no
            // valueChanged.
            if (sameValue(before.at(f), rowValue(r, f)))
                continue;
            EMIT_CONTROLS(valueChanged(pos, f));
            currentChanged = currentChanged || pos == m_cur;
        }
    }
    // Stored afterwards, so a later requery reads with the same params.
    setParams(params);
    // Editors bound to the current row show its values as read.
    if (currentChanged)
        EMIT_CONTROLS(currentRowChanged(m_cur));
    return true;
}

// The held row keeps its id, so its bookmark and view position stay. It takes the read row's own
// values and cell row, and its previous cell row becomes unused.
void DataSet::takeReadValues(Row *held, Row &read)
{
    held->own = std::move(read.own);
    held->stored = read.stored;
    held->status = Row::Unchanged;
}

std::vector<std::unique_ptr<DataSet::Row>> DataSet::readFreshRows(const QString &sql, const QVariantList &params)
{
    // Compaction runs before the new rows are appended. It renumbers the held rows' `stored`
    // indices, and the fresh rows then get indices after the compacted ones.
    dropUnusedCells();
    QSqlQuery q = runSelect(sql, params, {});
    // Only the column count is checked; names and types are not compared, so a statement must list
    // its columns in the data set's order.
    if (q.record().count() != m_dataFields)
        throw DataSetError(QStringLiteral("追加的记录与数据集的字段不符。"));
    return addStoredRows(q);
}

// Takes ownership of the rows. Returns the view position of the first one, or -1 when it is hidden
// or none came.
int DataSet::addReadRows(std::vector<std::unique_ptr<Row>> fresh)
{
    if (fresh.empty())
        return -1;
    const Row *first = fresh.front().get();
    // Without a filter or sort, each row goes at the end with its own insert signals. Otherwise
    // the whole view is rebuilt inside a reset.
    if (!m_filter && m_sort.isEmpty()) {
        // In statement order after the rows held: each one is an insert at the end for the grids.
        for (auto &r : fresh) {
            const int pos = int(m_view.size());
            Row *row = r.get();
            m_rows.push_back(std::move(r));
            EMIT_CONTROLS(aboutToInsertRow(pos));
            m_view.push_back(row);
            EMIT_CONTROLS(rowInserted(pos));
        }
    } else {
        // Filter and sort decide where the rows show; the current row is followed to its new place.
        const Row *current = m_cur >= 0 ? m_view[m_cur] : nullptr;
        {
            ResetScope reset(this);
            for (auto &r : fresh)
                m_rows.push_back(std::move(r));
            rebuildView();
            m_cur = current ? viewIndexOf(current) : -1;
        }
        if (m_cur >= 0)
            EMIT_CONTROLS(currentRowChanged(m_cur));
    }
    // With no current row, the first row becomes current. When rows now follow the current row, it
    // is no longer at the end.
    if (m_cur < 0 && !m_view.empty()) {
        m_bof = true;
        m_eof = false;
        moveTo(0, true);
    } else if (m_cur >= 0 && m_cur < int(m_view.size()) - 1) {
        m_eof = false;
    }
    return viewIndexOf(first);
}

// The current row is found again after the read by its key values, or by every data field without
// a key. Otherwise the old position is kept, clamped to the new size. For example, old position 7,
// a 5-row result and no match give position 4.
bool DataSet::requery()
{
    requireActive();
    if (!checkBrowseMode())
        return false;
    // Remember the current row by its key (or, without a key, by all its values) and its position.
    QList<int> keyIdx;
    QVariantList keyVals;
    const int oldPos = m_cur;
    if (m_cur >= 0) {
        try {
            keyIdx = target().keyFields;
        } catch (const DataSetError &) {
        }
        if (keyIdx.isEmpty()) {
            for (int i = 0; i < m_dataFields; ++i)
                keyIdx << i;
        }
        for (int f : keyIdx)
            keyVals << storedValue(m_view[m_cur], f);
    }
    // If the read throws, the exception leaves requery with the set emptied by readRows.
    readRows(m_sql);
    int pos = -1;
    if (!keyIdx.isEmpty()) {
        for (int i = 0; i < int(m_view.size()) && pos < 0; ++i) {
            bool same = true;
            for (int k = 0; k < keyIdx.size() && same; ++k)
                same = sameValue(storedValue(m_view[i], keyIdx[k]), keyVals[k]);
            if (same)
                pos = i;
        }
    }
    if (pos < 0 && !m_view.empty())
        pos = std::clamp(oldPos, 0, int(m_view.size()) - 1);
    m_cur = pos;
    m_bof = m_eof = m_view.empty();
    EMIT_CONTROLS(currentRowChanged(m_cur));
    doAfterScroll();
    return true;
}

// --- fields ----------------------------------------------------------------------------------------

DataSetField *DataSet::field(int index) const
{
    // Indexes cover both data and calculated fields.
    if (index < 0 || index >= int(m_fields.size()))
        throw DataSetError(QStringLiteral("字段序号 %1 超出范围。").arg(index));
    return m_fields[index].get();
}

DataSetField *DataSet::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[i].get();
}

DataSetField *DataSet::fieldByName(const QString &name) const
{
    DataSetField *f = findField(name);
    if (!f)
        throw DataSetError(QStringLiteral("字段“%1”不存在。").arg(name));
    return f;
}

// Names are looked up lowercased; -1 for an unknown name.
int DataSet::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->name();
    return out;
}

// The definition is always kept. If the set is inactive and has no fields yet, no field object
// exists until the next buildFields makes it, and nullptr is returned. Otherwise the field goes at
// the end, which keeps calculated fields in m_calcDefs order after the data fields.
DataSetField *DataSet::addCalculatedField(const QString &name, CalcFunction fn)
{
    m_calcDefs.append({name, std::move(fn)});
    if (!isActive() && m_fields.empty())
        return nullptr;
    EMIT_CONTROLS(aboutToResetRows());
    const int index = int(m_fields.size());
    m_fields.emplace_back(new DataSetField(this, index, name, DataSetField::Kind::Calculated, QMetaType(), QString()));
    if (!m_fieldIndex.contains(name.toLower()))
        m_fieldIndex.insert(name.toLower(), index);
    EMIT_CONTROLS(rowsReset());
    return m_fields.back().get();
}

// --- values ----------------------------------------------------------------------------------------

QVariant DataSet::storedValue(const Row *r, int field) const
{
    if (r == m_editRow)
        return m_buffer.value(field);
    if (r->stored >= 0)
        return m_cells.value(r->stored, field);
    return r->own ? r->own->values.value(field) : QVariant();
}

// For example, with 5000 cell rows of which 1500 are used, the 3500 unused rows are at least 1024
// and more than 1500, so the cells are rebuilt with 1500 rows. With 1500 used and 1200 unused,
// nothing happens.
void DataSet::dropUnusedCells()
{
    // A row changed, read again or read by a statement that failed leaves cells no row reads. Once they
    // outnumber the rows still read from the cells, the cells are made again of those rows only, so that
    // rows read again and again cost no more than once.
    constexpr int kFewUnused = 1024;
    int used = 0;
    for (const auto &r : m_rows)
        used += r->stored >= 0 ? 1 : 0;
    const int unused = m_cells.rowCount() - used;
    if (unused < kFewUnused || unused <= used)
        return;
    QList<int> rows;
    rows.reserve(used);
    for (const auto &r : m_rows)
        if (r->stored >= 0)
            rows << r->stored;
    m_cells.keepRows(rows);
    // The numbers are handed out in m_rows order, the same order the list given to keepRows was
    // built in, so each row gets the index of its own values.
    int at = 0;
    for (auto &r : m_rows)
        if (r->stored >= 0)
            r->stored = at++;
}

// Unlike storedValue, this ignores the edit buffer and gives the held values.
QList<QVariant> DataSet::heldValues(const Row *r) const
{
    if (r->stored >= 0)
        return m_cells.values(r->stored);
    return r->own ? r->own->values : QList<QVariant>();
}

// Copies a row's cell values into its own list the first time it is changed. From then on the row
// no longer reads the cells, and the returned reference can be changed in place.
QList<QVariant> &DataSet::ownValues(Row *r)
{
    if (r->stored >= 0) {
        // Its cells stay unused: few rows of a list read once are changed.
        r->owned().values = m_cells.values(r->stored);
        r->stored = -1;
    }
    return r->owned().values;
}

// Replaces the values outright; any cell row the row used becomes unused.
void DataSet::setValues(Row *r, QList<QVariant> values)
{
    r->owned().values = std::move(values);
    r->stored = -1;
}

QVariant DataSet::rowValue(const Row *r, int field) const
{
    // Calculated values are computed on every read from a DataSetRow over this row and never
    // cached. A missing definition or function gives an invalid QVariant.
    if (field >= m_dataFields) {
        const int c = field - m_dataFields;
        if (c < 0 || c >= m_calcDefs.size() || !m_calcDefs[c].fn)
            return QVariant();
        return m_calcDefs[c].fn(DataSetRow(this, r));
    }
    return storedValue(r, field);
}

QVariant DataSet::value(int field) const
{
    // While a cancelled insert is taken out, the current position may briefly lie past the last row.
    const Row *r = m_editRow ? m_editRow : (m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[m_cur] : nullptr);
    // The row being edited takes precedence over the current view row.
    if (!r || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return rowValue(r, field);
}

QVariant DataSet::value(const QString &field) const { return value(fieldByName(field)->index()); }

QVariant DataSet::valueAt(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return rowValue(m_view[row], field);
}

QVariant DataSet::valueAt(int row, const QString &field) const { return valueAt(row, fieldByName(field)->index()); }

void DataSet::setValue(const QString &field, const QVariant &v) { setValue(fieldByName(field)->index(), v); }

// Values pass through toStorage, then text for a numeric field is parsed. For example, " 42 "
// becomes qint64 42, "3.5" becomes 3.5, "" becomes NULL, and "abc" stays text. Signals go out
// after the buffer changes, and the field's handler runs last unless detached.
void DataSet::setValue(int field, const QVariant &v)
{
    if (!isEditing())
        throw DataSetError(QStringLiteral("数据集不在编辑状态，不能修改字段值。"));
    DataSetField *f = this->field(field);
    if (f->isCalculated())
        throw DataSetError(QStringLiteral("计算字段“%1”不能修改。").arg(f->name()));
    QVariant stored = toStorage(v);
    // Editors hand over text; numeric columns keep numbers so that comparisons and sums stay numeric.
    if (f->isNumeric() && stored.typeId() == QMetaType::QString) {
        const QString s = stored.toString().trimmed();
        bool ok = false;
        if (s.isEmpty()) {
            stored = QVariant();
        } else if (qint64 i = s.toLongLong(&ok); ok) {
            stored = i;
        } else if (double d = s.toDouble(&ok); ok) {
            stored = d;
        }
    }
    m_buffer[field] = stored;
    m_modified = true;
    EMIT_CONTROLS(fieldChanged(field));
    EMIT_CONTROLS(rowChanged(m_cur));
    auto it = m_fieldHandlers.find(f->name().toLower());
    if (it != m_fieldHandlers.end() && it->fn && it->detached == 0) {
        auto fn = it->fn; // the handler may replace itself
        fn(*f);
    }
}

// Booleans become -1 for true and 0 for false. An invalid date or date-time becomes NULL rather
// than text.
QVariant DataSet::toStorage(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(Sql::dateText(v.toDate())) : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(Sql::dateTimeText(v.toDateTime())) : QVariant();
    default:
        return v;
    }
}

// Values that compare and convert as numbers: the numeric field types, and booleans (a yes/no value
// compares with -1/0).
static bool isNumberType(int id) { return DataSetField::isNumericType(id) || id == QMetaType::Bool; }

// Floating types compare as doubles; every other number type compares as a 64-bit integer.
static bool isIntegerType(int id) { return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float; }

// A null text is stored as NULL, so it is NULL as far as the database is concerned.
static bool isStoredNull(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// NULL equals only NULL, including a null text. Two integer types compare exactly as 64-bit
// values, and any other pair of numbers compares as doubles, so 1 and 1.0 are equal. Values of one
// non-numeric type use QVariant equality, and mixed types compare as text.
bool DataSet::sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isStoredNull(a), bn = isStoredNull(b);
    if (an || bn)
        return an == bn;
    const int ta = a.typeId(), tb = b.typeId();
    if (isNumberType(ta) && isNumberType(tb)) {
        if (isIntegerType(ta) && isIntegerType(tb))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (ta == tb)
        return a == b;
    return a.toString() == b.toString();
}

// --- view, filter and sort ----------------------------------------------------------------------------

int DataSet::viewIndexOf(const Row *r, int hint) const
{
    // The hint is checked first, then the current row, then a linear scan.
    if (hint >= 0 && hint < int(m_view.size()) && m_view[hint] == r)
        return hint;
    if (m_cur >= 0 && m_cur < int(m_view.size()) && m_view[m_cur] == r)
        return m_cur;
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (m_view[i] == r)
            return i;
    }
    return -1;
}

// Deleted rows never show. The row being edited skips the filter, so it cannot vanish while
// edited. A filter that throws leaves m_view partly built; setFilter handles that.
void DataSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto &r : m_rows) {
        if (r->status == Row::Deleted)
            continue;
        if (m_filter && r.get() != m_editRow && !m_filter(DataSetRow(this, r.get())))
            continue;
        m_view.push_back(r.get());
    }
    if (m_sort.isEmpty() || m_view.size() < 2)
        return;

    struct KeyVal
    {
        // Kinds order the values: null before number before text. Descending order reverses this
        // too, so nulls come last.
        quint8 kind = 0; // 0 null, 1 number, 2 text
        double num = 0;
        QByteArray text;
    };
    // Text sorts by its GBK bytes, case folded: Latin before Chinese, and the common Chinese characters
    // in pinyin order, as users of the Chinese Windows programs expect.
    QStringEncoder gbk("GBK");
    // Without a GBK codec, text falls back to UTF-8 bytes, which order by code point.
    const bool haveGbk = gbk.isValid();
    QList<int> fields;
    QList<bool> desc;
    for (const SortKey &k : std::as_const(m_sort)) {
        // fieldByName throws on an unknown name; setSort checks the names before the sort is
        // stored.
        fields << fieldByName(k.field)->index();
        desc << (k.order == Qt::DescendingOrder);
    }
    const size_t n = m_view.size();
    const int kc = fields.size();
    // Each row's key values are worked out once, in a flat row-by-key table, rather than on every
    // comparison.
    std::vector<KeyVal> keys(n * kc);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < kc; ++k) {
            const QVariant v = rowValue(m_view[i], fields[k]);
            KeyVal &kv = keys[i * kc + k];
            if (v.isNull())
                continue;
            if (isNumberType(v.typeId())) {
                kv.kind = 1;
                kv.num = v.toDouble();
            } else {
                kv.kind = 2;
                const QString t = v.toString().toLower();
                // Lowercased before encoding, then compared byte by byte by QByteArray::compare.
                kv.text = haveGbk ? QByteArray(gbk.encode(t)) : t.toUtf8();
            }
        }
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // A stable sort, so rows with equal keys keep their order from m_rows.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        for (int k = 0; k < kc; ++k) {
            const KeyVal &a = keys[x * kc + k];
            const KeyVal &b = keys[y * kc + k];
            int c = 0;
            if (a.kind != b.kind)
                c = a.kind < b.kind ? -1 : 1;
            else if (a.kind == 1)
                c = a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
            else if (a.kind == 2)
                c = a.text.compare(b.text);
            if (c != 0)
                return desc[k] ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<Row *> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = m_view[order[i]];
    m_view.swap(sorted);
}

// An inactive set only stores the filter. An active one must first reach browse mode, and
// afterwards the first row is current, unlike setSort, which returns to the same row.
void DataSet::setFilter(RowFilter filter)
{
    if (isActive() && !checkBrowseMode())
        return;
    m_filter = std::move(filter);
    if (!isActive())
        return;
    {
        ResetScope reset(this);
        try {
            rebuildView();
        } catch (...) {
            // A filter that fails is dropped, so the rows stay usable.
            m_filter = {};
            rebuildView();
            m_cur = m_view.empty() ? -1 : 0;
            m_bof = true;
            m_eof = m_view.empty();
            throw;
        }
    }
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    EMIT_CONTROLS(currentRowChanged(m_cur));
    doAfterScroll();
}

void DataSet::setSort(const QList<SortKey> &keys)
{
    for (const SortKey &k : keys)
        fieldByName(k.field); // unknown names throw before anything changes
    if (isActive() && !checkBrowseMode())
        return;
    m_sort = keys;
    if (!isActive())
        return;
    // The current row is remembered by id so it stays current at its new place.
    const Bookmark b = bookmark();
    {
        ResetScope reset(this);
        rebuildView();
    }
    returnToBookmark(b);
}

// --- navigation ----------------------------------------------------------------------------------------

void DataSet::requireActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("数据集未打开。"));
}

void DataSet::moveTo(int row, bool force)
{
    // Moving to the row already current sends nothing unless forced.
    if (row == m_cur && !force)
        return;
    m_cur = row;
    EMIT_CONTROLS(currentRowChanged(row));
    doAfterScroll();
}

void DataSet::doAfterScroll()
{
    // A detach count above zero silences the callback. A copy is called because the callback may
    // replace itself.
    if (m_afterScroll.fn && m_afterScroll.detached == 0) {
        auto fn = m_afterScroll.fn;
        fn();
    }
}

void DataSet::runAfterScroll() { doAfterScroll(); }

bool DataSet::setCurrentRow(int row)
{
    requireActive();
    if (row < 0 || row >= int(m_view.size()))
        return false;
    // The target row is taken before checkBrowseMode and found again afterwards, so the move goes
    // to the same row even if its position changed in between.
    Row *target = m_view[row];
    if (!checkBrowseMode())
        return false;
    const int pos = viewIndexOf(target, row);
    if (pos < 0)
        return false;
    m_bof = m_eof = false;
    moveTo(pos);
    return true;
}

bool DataSet::first()
{
    requireActive();
    if (!checkBrowseMode())
        return false;
    // m_bof is set even when the set is empty; m_eof only then.
    m_bof = true;
    m_eof = m_view.empty();
    if (!m_view.empty())
        moveTo(0);
    return !m_view.empty();
}

bool DataSet::last()
{
    requireActive();
    if (!checkBrowseMode())
        return false;
    m_eof = true;
    m_bof = m_view.empty();
    if (!m_view.empty())
        moveTo(int(m_view.size()) - 1);
    return !m_view.empty();
}

bool DataSet::next()
{
    requireActive();
    // From the last row, or with no rows, this sets m_eof, returns false and leaves the current
    // row where it was.
    Row *target = m_cur + 1 < int(m_view.size()) ? m_view[m_cur + 1] : nullptr;
    if (!checkBrowseMode())
        return false;
    const int pos = target ? viewIndexOf(target, m_cur + 1) : -1;
    if (pos < 0) {
        m_eof = true;
        return false;
    }
    m_bof = m_eof = false;
    moveTo(pos);
    return true;
}

bool DataSet::prior()
{
    requireActive();
    Row *target = m_cur > 0 ? m_view[m_cur - 1] : nullptr;
    if (!checkBrowseMode())
        return false;
    const int pos = target ? viewIndexOf(target, m_cur - 1) : -1;
    if (pos < 0) {
        m_bof = true;
        return false;
    }
    m_bof = m_eof = false;
    moveTo(pos);
    return true;
}

DataSet::Bookmark DataSet::bookmark() const { return bookmarkAt(m_cur); }

// 0 stands for no row; rowOfBookmark never matches it.
DataSet::Bookmark DataSet::bookmarkAt(int row) const
{
    return row >= 0 && row < int(m_view.size()) ? m_view[row]->id : 0;
}

int DataSet::rowOfBookmark(Bookmark b) const
{
    if (b == 0)
        return -1;
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (m_view[i]->id == b)
            return i;
    }
    return -1;
}

// A lost row falls back to the first row. doAfterScroll runs only then, since a found row is the
// one that was already current.
void DataSet::returnToBookmark(Bookmark b)
{
    const int pos = rowOfBookmark(b);
    m_cur = pos >= 0 ? pos : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    EMIT_CONTROLS(currentRowChanged(m_cur));
    if (pos < 0)
        doAfterScroll();
}

bool DataSet::gotoBookmark(Bookmark b)
{
    const int row = rowOfBookmark(b);
    return row >= 0 && setCurrentRow(row);
}

// Field names are split on ';' and trimmed, and there must be one value per field. NULL matches
// only NULL, and two numbers match through sameValue. Anything else compares its default text, as
// a prefix under PartialKey, so "Li" finds "Lisa". The search runs in view order from fromRow.
int DataSet::findRow(const QString &fields, const QVariantList &values, LocateOptions options, int fromRow) const
{
    QList<int> idx;
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        idx << fieldByName(name.trimmed())->index();
    if (idx.isEmpty() || idx.size() != values.size())
        throw DataSetError(QStringLiteral("定位字段与定位值的个数不一致。"));
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(PartialKey);
    QStringList texts;
    for (const QVariant &v : values)
        texts << (v.isNull() ? QString() : DataSetField::formatDefault(v));
    for (int row = std::max(fromRow, 0); row < int(m_view.size()); ++row) {
        bool ok = true;
        for (int k = 0; k < idx.size() && ok; ++k) {
            const QVariant have = rowValue(m_view[row], idx[k]);
            const QVariant &want = values[k];
            if (want.isNull() || have.isNull()) {
                ok = want.isNull() && have.isNull();
            } else if (isNumberType(have.typeId()) && isNumberType(want.typeId())) {
                ok = sameValue(have, want);
            } else {
                const QString h = DataSetField::formatDefault(have);
                ok = partial ? h.startsWith(texts[k], cs) : h.compare(texts[k], cs) == 0;
            }
        }
        if (ok)
            return row;
    }
    return -1;
}

bool DataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireActive();
    const int row = findRow(fields, values, options);
    return row >= 0 && setCurrentRow(row);
}

// Keyed by lowercased name. Setting a function does not change the entry's detach count.
void DataSet::setFieldChangeHandler(const QString &field, std::function<void(DataSetField &)> fn)
{
    m_fieldHandlers[field.toLower()].fn = std::move(fn);
}

// Detaches nest: each one needs an attach. Detaching a name with no handler yet creates its entry.
void DataSet::detachFieldHandler(const QString &field) { ++m_fieldHandlers[field.toLower()].detached; }

void DataSet::attachFieldHandler(const QString &field)
{
    auto it = m_fieldHandlers.find(field.toLower());
    if (it != m_fieldHandlers.end() && it->detached > 0)
        --it->detached;
}

bool DataSet::isFieldHandlerAttached(const QString &field) const
{
    auto it = m_fieldHandlers.constFind(field.toLower());
    // A field with no entry counts as attached.
    return it == m_fieldHandlers.constEnd() || it->detached == 0;
}

namespace {
std::function<void(const QString &)> &errorReporter()
{
    // One reporter serves every data set in the process.
    static std::function<void(const QString &)> reporter;
    return reporter;
}
} // namespace

void DataSet::setErrorReporter(std::function<void(const QString &)> reporter) { errorReporter() = std::move(reporter); }

void DataSet::reportError(const QString &message)
{
    // With no reporter set, the message goes to qCritical.
    if (errorReporter())
        errorReporter()(message);
    else
        qCritical("%s", qPrintable(message));
}

void DataSet::disableControls() { ++m_controlsDisabled; }

// An enable without a matching disable is ignored. The last enable sends one full refresh.
void DataSet::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0)
        resetControls();
}

// Uses plain emit, so every signal reaches the controls whatever the disable count, telling them
// to reread all rows, the state and the current row.
void DataSet::resetControls()
{
    emit aboutToResetRows();
    emit rowsReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_cur);
}
