#pragma once
#include "platform/db/CompactCells.h"
#include "platform/db/DataSetError.h"
#include "platform/db/DataSetField.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlQuery;

class DataSet;

// A row as seen by filters and calculated fields; valid only during the call it is handed to.
class DataSetRow
{
public:
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    const DataSet &dataSet() const { return *m_ds; }

private:
    friend class DataSet;
    DataSetRow(const DataSet *ds, const void *row) : m_ds(ds), m_row(row) {}
    const DataSet *m_ds;
    const void *m_row;
};

// The rows of one SELECT held in memory, with a current row, editing that writes back to one table,
// cached updates and the events windows hang their logic on.
//
// Opening
//   DataSet ds(QSqlDatabase::database("con1"));        // or DataSet ds("con1"), or setConnection()
//   ds.open("select * from Client where ctype = ? order by code", {type});   // values are bound, never spliced
//   ds.setParam(":code", code) with named placeholders works as well.
//   Errors throw DataSetError. After open the first row is current and after-scroll runs once.
//
// Fields: fieldByName(name) is case-insensitive and throws when the field does not exist; findField()
// returns nullptr instead. value(name) / setValue(name, v) read and write the current row.
//
// Navigation: first(), last(), next(), prior(), setCurrentRow(i), eof(), bof(), recordCount().
//   Walking:  ds.first(); while (!ds.eof()) { ...; ds.next(); }
//   Moving off a row that is being edited posts it first, like the old data components; when that post
//   is refused (before-post handler) the move does not happen and the call returns false.
//   bookmark()/gotoBookmark() remember a row across filter and sort changes.
//   locate("code;name", {a, b}, DataSet::CaseInsensitive | DataSet::PartialKey) moves to the first row
//   that matches (partial = starts with).
//
// Filter and sort work in memory on the rows already read: setFilter(fn), clearFilter(), sort(field),
// setSort({...}), clearSort(). requery() runs the statement again and keeps the current row (by key).
//
// Editing: edit(), insert() (before the current row), append() (at the end), setValue(...), post(),
//   cancel(), remove(). post() writes the row to its table (updateTable(), autodetected when all fields
//   come from one table) by key (keyFields(), autodetected from the primary key; without a key the row is
//   matched on all its original values). An update writes only the columns that changed and checks that
//   their stored values are still the ones read; a row changed or deleted by another workstation meanwhile
//   throws DataSetError(kConflictMessage) and nothing is overwritten. An inserted row gets its autonumber
//   and column defaults back from the database. post() returns false when the before-post handler refused;
//   write errors throw and leave the row in edit state.
//
// Cached updates (setCachedUpdates(true)): post() and remove() only change memory; applyUpdates() writes
//   every pending insert, edit and delete in one transaction (all or nothing: on error nothing is written
//   and the pending changes stay), cancelUpdates() reverts them.
//
// Events (std::function, one per event; an empty function removes it):
//   after scroll (current row changed, also after open/requery/filter/insert/delete), before insert
//   (return false to refuse), after insert (set defaults of the new row), before post (return false to
//   refuse), after post, before delete (return false to refuse), and one change handler per field (runs
//   on every assignment of that field, also by program code; bound editors assign only real changes).
//   Errors met inside Qt event handlers (grid edits, editor input) go to reportError(); the program
//   installs a reporter with setErrorReporter() that shows the error box.
//   FieldHandlerGuard / ScrollHandlerGuard (DataSetGuards.h) detach them for a block.
//
// Grids and editors (DataSetModel, DataBinding) follow the Qt signals below; disableControls() /
// enableControls() (or ControlsFreezer) silence them while program code walks or fills the rows.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    using Bookmark = quint64; // 0 = none
    struct SortKey
    {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    using RowFilter = std::function<bool(const DataSetRow &)>;
    using CalcFunction = std::function<QVariant(const DataSetRow &)>;

    static const QString kConflictMessage;

    explicit DataSet(QObject *parent = nullptr);
    explicit DataSet(const QSqlDatabase &db, QObject *parent = nullptr);
    explicit DataSet(const QString &connectionName, QObject *parent = nullptr);
    ~DataSet() override;

    // --- connection and statement -------------------------------------------------------------
    void setConnection(const QSqlDatabase &db);
    void setConnectionName(const QString &name);
    QSqlDatabase database() const { return m_db; }

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setParams(const QVariantList &positional);
    const QVariantList &params() const { return m_positional; }
    void setParam(const QString &placeholder, const QVariant &value); // ":name"
    void clearParams();

    void open();
    void open(const QString &sql, const QVariantList &params = {});
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs the statement again; the current row stays current when it still exists (found by key,
    // else the same position). Pending cached updates are dropped.
    bool requery(); // false when a pending edit could not be posted
    // Reads the current row again from its table (by key) and shows what is stored now, without running
    // the statement again: a row another command changed stays in place even when the statement would
    // no longer find it. False, and the row left as it was, while it is edited or has a pending cached
    // change, or when it is gone from the table. Database errors throw.
    bool refreshRecord();
    // The same for any visible row; the current row stays where it is. False while the data set is
    // edited, when that row has a pending cached change or is gone from the table.
    bool refreshRecordAt(int row);
    // Adds the rows `sql` returns after the rows held, as rows read from the database (no pending
    // change): a row another command stored since open (a note just saved, a customer added) shows
    // without running the whole statement again. The statement must return the data set's columns in
    // its order. Filter and sort apply to the new rows; the current row stays (an empty data set makes
    // the first new row current). Returns the visible position of the first row added, -1 when none was
    // added or the filter hides it. Database errors throw, as does a call while a row is edited.
    int appendRecords(const QString &sql, const QVariantList &params = {});
    // Both in one statement: `sql` (the data set's columns in its order) is run once; a row it returns
    // that `heldRow` places at a visible position shows the values read there, as refreshRecordAt shows
    // a row read again (a row with a pending cached change stays as it is); the others are added after
    // the rows held, as appendRecords adds them. `heldRow` gets the values read and answers -1 for a row
    // not held. Returns the visible positions of the rows changed or added, ascending. Database errors
    // throw, as does a call while a row is edited.
    QList<int> mergeRecords(const QString &sql, const QVariantList &params,
                            const std::function<int(const QVariantList &values)> &heldRow);
    // While a row is being inserted: the insert ends and the row takes the values `sql` returns (one row,
    // the data set's columns in its order) as a row read from the database, in the same place, current.
    // For a row the program stored by other means (a note just saved): grids see one row changed instead
    // of a row removed and another added. After-scroll runs as for a move to the row. False, and nothing
    // changed, when no row is being inserted, a filter or sort is set, or the statement returns no row
    // or more than one. Database errors throw.
    bool replaceInsertedRecord(const QString &sql, const QVariantList &params = {});
    // When every row held was inserted (none read, none pending deletion): the rows take the values the
    // data set's own statement returns with `params`, one by one in the order they show, as rows read from
    // the database, and the statement keeps those parameters for later reads. For rows the program stored
    // by other means (a note's lines just saved): grids repaint only the values that differ, and the
    // current row and position stay. False, and nothing changed, when a row is edited or not inserted, a
    // filter or sort is set, or the statement returns another number of rows. Database errors throw.
    bool replaceInsertedRows(const QVariantList &params);

    // --- where post() writes ---------------------------------------------------------------------
    void setUpdateTable(const QString &table); // "Client" or "report.tReportInfo"
    QString updateTable() const;               // as set, else the single table all fields come from
    void setKeyFields(const QStringList &fields);
    QStringList keyFields() const; // as set, else the table's primary key (after open)

    // --- fields ------------------------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    DataSetField *field(int index) const;
    DataSetField *fieldByName(const QString &name) const; // throws DataSetError when absent
    DataSetField *findField(const QString &name) const;   // nullptr when absent
    int fieldIndex(const QString &name) const;            // -1 when absent
    QStringList fieldNames() const;
    // A read-only field computed from the row; may be added before or after open.
    DataSetField *addCalculatedField(const QString &name, CalcFunction fn);

    // --- values of the current row (the edit buffer while editing) --------------------------------
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    void setValue(const QString &field, const QVariant &v); // needs Edit or Insert state
    void setValue(int field, const QVariant &v);
    QString asString(const QString &f) const { return fieldByName(f)->asString(); }
    qint64 asInt(const QString &f) const { return fieldByName(f)->asInt(); }
    double asDouble(const QString &f) const { return fieldByName(f)->asDouble(); }
    bool asBool(const QString &f) const { return fieldByName(f)->asBool(); }
    void setBool(const QString &f, bool b) { setValue(f, b ? -1 : 0); }
    // Any visible row (0 .. recordCount()-1).
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString &field) const;

    // --- navigation -------------------------------------------------------------------------------
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int currentRow() const { return m_cur; } // -1 when empty
    bool setCurrentRow(int row);
    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    int rowOfBookmark(Bookmark b) const; // -1 when the row is gone or filtered out
    Bookmark bookmarkAt(int row) const;
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = NoLocateOptions);
    bool locate(const QString &field, const QVariant &value, LocateOptions options = NoLocateOptions)
    {
        return locate(field, QVariantList{value}, options);
    }
    // Like locate() without moving; searches from `fromRow`.
    int findRow(const QString &fields, const QVariantList &values, LocateOptions options = NoLocateOptions,
                int fromRow = 0) const;

    // --- filter and sort (in memory) --------------------------------------------------------------
    void setFilter(RowFilter filter);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return bool(m_filter); }
    void setSort(const QList<SortKey> &keys);
    void sort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder) { setSort({{field, order}}); }
    void clearSort() { setSort({}); }
    const QList<SortKey> &sortKeys() const { return m_sort; }

    // --- editing ----------------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    bool edit();   // false when empty; a no-op while already editing
    bool insert(); // false when the before-insert handler refused or the pending edit could not be posted
    bool append();
    bool post(); // false when refused by the before-post handler; throws on write errors
    void cancel();
    bool remove(); // the current row (cancels an insert in progress); false when before-delete refused
    // Posts a pending edit (true when the data set is in browse state afterwards).
    bool checkBrowseMode();

    // --- cached updates ---------------------------------------------------------------------------
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return m_cached; }
    bool updatesPending() const;
    bool applyUpdates(); // false when a pending edit could not be posted; write errors throw
    void cancelUpdates();

    // --- events -----------------------------------------------------------------------------------
    void setAfterScroll(std::function<void()> fn) { m_afterScroll.fn = std::move(fn); }
    void setBeforeInsert(std::function<bool()> fn) { m_beforeInsert = std::move(fn); }
    void setAfterInsert(std::function<void()> fn) { m_afterInsert = std::move(fn); }
    void setBeforePost(std::function<bool()> fn) { m_beforePost.fn = std::move(fn); }
    void setAfterPost(std::function<void()> fn) { m_afterPost = std::move(fn); }
    void setBeforeDelete(std::function<bool()> fn) { m_beforeDelete = std::move(fn); }
    void setFieldChangeHandler(const QString &field, std::function<void(DataSetField &)> fn);
    // Runs the after-scroll handler now (when attached).
    void runAfterScroll();

    // Detach counters (nestable); prefer the guards of DataSetGuards.h.
    void detachFieldHandler(const QString &field);
    void attachFieldHandler(const QString &field);
    bool isFieldHandlerAttached(const QString &field) const;
    void detachBeforePost() { ++m_beforePost.detached; }
    void attachBeforePost()
    {
        if (m_beforePost.detached > 0)
            --m_beforePost.detached;
    }
    bool isBeforePostAttached() const { return m_beforePost.detached == 0; }
    void detachAfterScroll() { ++m_afterScroll.detached; }
    void attachAfterScroll()
    {
        if (m_afterScroll.detached > 0)
            --m_afterScroll.detached;
    }
    bool isAfterScrollAttached() const { return m_afterScroll.detached == 0; }

    // --- controls ---------------------------------------------------------------------------------
    void disableControls();
    void enableControls(); // the last call refreshes every attached grid and editor
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // --- errors met inside Qt event handlers (grids, editors) -------------------------------------
    // Errors cannot be thrown through Qt's event loop; grids and editors report them here. The
    // program installs a reporter that shows the system's error box; the default writes a critical log.
    static void setErrorReporter(std::function<void(const QString &)> reporter);
    static void reportError(const QString &message);

    // --- value conventions -------------------------------------------------------------------------
    // What a value becomes when stored: bool -> -1/0, QDate/QDateTime -> 'yyyy-MM-dd HH:mm:ss'.
    static QVariant toStorage(const QVariant &v);
    // Null-aware equality (a null text counts as null: it is stored as NULL); numbers compare by value
    // whatever their C++ type.
    static bool sameValue(const QVariant &a, const QVariant &b);

signals:
    // For grids (row numbers are positions among the visible rows).
    void aboutToResetRows();
    void rowsReset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void valueChanged(int row, int fieldIndex); // one value of a row other than the one edited
    void formatChanged(int fieldIndex);         // a field took a display format: its shown texts changed
    // For editors.
    void currentRowChanged(int row);
    void stateChanged(DataSet::State state);
    void fieldChanged(int fieldIndex); // a value of the current row was assigned
    // Emitted first thing by post(): bound editors write pending input into their fields.
    void updateRecordRequested();

private:
    friend class DataSetRow;
    friend class DataSetField;
    struct Row;
    class ResetScope;
    struct Handler
    {
        std::function<void()> fn;
        int detached = 0;
    };
    struct BoolHandler
    {
        std::function<bool()> fn;
        int detached = 0;
    };
    struct FieldHandler
    {
        std::function<void(DataSetField &)> fn;
        int detached = 0;
    };

    void init();
    void readRows(const QString &sql);
    // The rows `sql` returns, each a new row read from the database; errors throw.
    std::vector<std::unique_ptr<Row>> readFreshRows(const QString &sql, const QVariantList &params);
    // Adds rows read from the database after the rows held (see appendRecords); returns the visible
    // position of the first, -1 when none shows.
    int addReadRows(std::vector<std::unique_ptr<Row>> fresh);
    // Prepares, binds and runs a SELECT on the data set's connection; errors throw.
    QSqlQuery runSelect(const QString &sql, const QVariantList &positional,
                        const QList<QPair<QString, QVariant>> &named);
    void buildFields(const class QSqlRecord &rec);
    void rebuildView();
    void setState(State s);
    void moveTo(int row, bool force = false);
    // After the view was rebuilt: the row of `b` becomes current again (no scroll handler, it is the
    // row it was); when it is gone or filtered out, the first row does and the scroll handler runs.
    void returnToBookmark(Bookmark b);
    bool insertRowAt(bool atEnd); // the new row before the current one, or after the last
    void resetControls();
    void requireActive() const;
    QVariant rowValue(const Row *r, int field) const;
    QVariant storedValue(const Row *r, int field) const;
    // The row's data values as held (not the edit buffer), a copy.
    QList<QVariant> heldValues(const Row *r) const;
    // The row's own value list, made from its compact cells the first time it is changed.
    QList<QVariant> &ownValues(Row *r);
    void setValues(Row *r, QList<QVariant> values);
    // `held` shows what `read` (a row just read) holds, as a row read from the database.
    void takeReadValues(Row *held, Row &read);
    // Rows for the cells the query reads after those held, each a row read from the database.
    std::vector<std::unique_ptr<Row>> addStoredRows(QSqlQuery &q);
    // Gives back the cells no row reads any more once they are many.
    void dropUnusedCells();
    void purgeRow(Row *r);
    int viewIndexOf(const Row *r, int hint = -1) const;
    void doAfterScroll();
    struct WriteTarget;
    const WriteTarget &target();
    QVariantList keyValuesOf(const Row *r) const;

    QSqlDatabase m_db;
    QString m_connectionName; // when given by name: looked up (and reopened) at each open
    QString m_sql;
    QVariantList m_positional;
    QList<QPair<QString, QVariant>> m_named;
    QString m_updateTable;
    QStringList m_keyFields;
    std::unique_ptr<WriteTarget> m_target;

    std::vector<std::unique_ptr<DataSetField>> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-cased name -> index
    int m_dataFields = 0;
    struct CalcDef
    {
        QString name;
        CalcFunction fn;
    };
    QList<CalcDef> m_calcDefs;

    std::vector<std::unique_ptr<Row>> m_rows; // query order, then appended rows
    CompactCells m_cells;                     // the values of the rows as read, until a row is changed
    std::vector<Row *> m_view;                // visible rows in display order
    quint64 m_nextId = 1;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    Row *m_editRow = nullptr;
    QList<QVariant> m_buffer;
    bool m_modified = false;
    bool m_cached = false;
    Bookmark m_insertReturn = 0; // the row to return to when an insert is cancelled

    RowFilter m_filter;
    QList<SortKey> m_sort;

    Handler m_afterScroll;
    std::function<bool()> m_beforeInsert;
    std::function<void()> m_afterInsert;
    BoolHandler m_beforePost;
    std::function<void()> m_afterPost;
    std::function<bool()> m_beforeDelete;
    QHash<QString, FieldHandler> m_fieldHandlers; // lower-cased field name
    int m_controlsDisabled = 0;
    bool m_inFieldChange = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)
