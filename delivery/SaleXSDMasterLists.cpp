// The note window's customer and product drop-downs: several columns, so that two customers or products
// with like names can be told apart before one is chosen. They are read once when the window opens; a
// save changes only the records of the customer and products it wrote, and adds what was added to
// Client and ItemCode meanwhile.
#include "delivery/SaleXSDMasterLists.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/ParallelReads.h"
#include "platform/db/RowStore.h"
#include "platform/widgets/MessageService.h"

#include <QWidget>
#include <thread>

namespace {
// The customers and products offered, in the order they were added.
const QString kClientColumns = QStringLiteral("Name, Code, Address, contactman, Tel, simple, ywgd, postcode, "
                                              "CarNumber, Memo, ID");
const QString kClientOffered = QStringLiteral("Flags = -1");

QString clientsSql()
{
    return QStringLiteral("Select ") + kClientColumns + QStringLiteral(" From Client Where ") + kClientOffered
           + QStringLiteral(" Order By ID");
}

// What a line takes from a product (and the ID a save reads it again by): the other columns of the
// table are not held.
const QString kProductColumns = QStringLiteral("ID, code, name, spec, color, unit, parent, tysj, cbj");

QString productsSql()
{
    return QStringLiteral("Select ") + kProductColumns + QStringLiteral(" From ItemCode Order By ID");
}

struct Shape
{
    const char *field; // header field or line column
    QList<LookupList::Column> columns;
    QStringList sourceFields;
    bool dropsDown;
};

const QString kCode = QStringLiteral("客户编号"), kName = QStringLiteral("客户名称");
const QString kPCode = QStringLiteral("产品编号"), kPName = QStringLiteral("产品名称"), kSpec = QStringLiteral("规格");

const QList<Shape> &customerShapes()
{
    static const QList<Shape> shapes{
        {"clientcode", {{kCode, 15}, {kName, 30}}, {QStringLiteral("Code"), QStringLiteral("Name")}, true},
        {"clientname", {{kName, 35}, {kCode, 10}}, {QStringLiteral("Name"), QStringLiteral("Code")}, true},
    };
    return shapes;
}

const QList<Shape> &productShapes()
{
    const QString code = QStringLiteral("code"), name = QStringLiteral("name"), spec = QStringLiteral("spec");
    static const QList<Shape> shapes{
        {"itemcode", {{kPCode, 15}, {kPName, 50}, {kSpec, 30}}, {code, name, spec}, true},
        {"itemname", {{kPName, 50}, {kPCode, 15}, {kSpec, 30}}, {name, code, spec}, true},
        // The 规格 list opens only from its button: a 规格 typed is often a new one.
        {"spec", {{kSpec, 30}, {kPCode, 15}, {kPName, 50}}, {spec, code, name}, false},
    };
    return shapes;
}

int shapeOf(const QList<Shape> &shapes, const QString &field)
{
    for (int i = 0; i < shapes.size(); ++i)
        if (field == QLatin1String(shapes.at(i).field))
            return i;
    return -1;
}

QStringList fieldsOf(const QList<Shape> &shapes)
{
    QStringList out;
    for (const Shape &s : shapes)
        out << QString::fromLatin1(s.field);
    return out;
}

// The fields of the rows a shape's columns show, in its order.
QList<int> fieldsOf(const RowStore &rows, const Shape &s)
{
    QList<int> fields;
    for (const QString &f : s.sourceFields)
        fields << rows.fieldIndex(f);
    return fields;
}

// The texts a record of a shape shows for one row (what a box that keeps its own text is handed).
QStringList textsOf(const RowStore &rows, const QList<int> &fields, int row)
{
    QStringList texts;
    texts.reserve(fields.size());
    for (int f : fields)
        texts << rows.textAt(row, f);
    return texts;
}

// The records of a drop-down over `rows`: which rows it offers, the texts read from the rows when shown.
void readRecords(const RowStore *rows, const QList<int> &fields, DropListRows &drop, LookupRows *records)
{
    const int first = fields.value(0, -1);
    drop.reset(
        rows->isActive() ? rows->recordCount() : 0, [rows, first](int row) { return rows->viewAt(row, first); },
        rows->isActive() ? rows->textRun(first) : 0);
    records->readFrom(drop.records(), [rows, fields, &drop](int record, int column) {
        return rows->viewAt(drop.sourceRow(record), fields.value(column, -1));
    });
}

// The records of a shape, shown by every box and cell editor of that shape.
LookupRows *recordsOf(const Shape &s, LookupRows *&records, QObject *owner)
{
    if (!records) {
        QStringList titles;
        for (const LookupList::Column &c : s.columns)
            titles << c.title;
        records = new LookupRows(titles, owner);
    }
    return records;
}

LookupList lookupOf(const Shape &s, LookupRows *records)
{
    LookupList l;
    l.columns = s.columns;
    l.rows = records;
    l.dropsDownWhileTyping = s.dropsDown;
    return l;
}

// Shows a change of a drop-down's rows in its records.
void follow(LookupRows *records, const DropListRows::Change &c, const QStringList &texts)
{
    if (!records)
        return;
    if (c.kind == DropListRows::Change::Replaced)
        records->setRow(c.index, texts);
    else if (c.kind == DropListRows::Change::Inserted)
        records->insertRecord(c.index, texts);
    else if (c.kind == DropListRows::Change::Removed)
        records->removeRecord(c.index);
}

// The row of `ds` (held in ID order) whose ID is `id`, -1 when none.
int rowOfId(const RowStore &ds, int idField, qint64 id)
{
    int lo = 0, hi = ds.recordCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const qint64 at = ds.valueAt(mid, idField).toLongLong();
        if (at == id)
            return mid;
        if (at < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Whether the row `row` of `ds` holds `values` (a row as the store's statement returns it).
bool sameRow(const RowStore &ds, int row, const QVariantList &values)
{
    if (values.size() != ds.fieldCount())
        return false;
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (!DataSet::sameValue(ds.valueAt(row, f), values.at(f)))
            return false;
    return true;
}

// Reads again, in one statement, the rows of `ds` (`columns` of `table` where `condition` holds, in ID
// order) whose code is one of `codes`, with the rows stored after the last one held. Returns the rows
// changed or added, in order.
QList<int> followTable(RowStore &ds, const QString &table, const QString &condition, const QString &columns,
                       const QStringList &codes)
{
    const int idField = ds.fieldIndex(QStringLiteral("ID"));
    if (!ds.isActive() || idField < 0)
        return {};
    const int held = ds.recordCount();
    const qint64 lastId = held > 0 ? ds.valueAt(held - 1, idField).toLongLong() : 0;
    // The save finds a known customer or product by its code as typed less the blanks around it.
    QStringList wanted;
    for (const QString &c : codes)
        if (const QString t = c.trimmed(); !t.isEmpty() && !wanted.contains(t))
            wanted << t;
    const QString from = QStringLiteral("Select ") + columns + QStringLiteral(" From ") + table
                         + QStringLiteral(" Where ")
                         + (condition.isEmpty() ? QString() : condition + QStringLiteral(" And "));
    QString sql;
    QVariantList binds;
    if (!wanted.isEmpty()) {
        sql = from + QStringLiteral("code In (?") + QStringLiteral(", ?").repeated(wanted.size() - 1)
              + QStringLiteral(") And ID <= ? Union All ");
        for (const QString &c : std::as_const(wanted))
            binds << c;
        binds << lastId;
    }
    sql += from + QStringLiteral("ID > ? Order By ID");
    binds << lastId;
    // A row read again as it was held (the usual case: the save kept the record as it was) changes no
    // drop-down, so it is not handed on.
    QList<int> unchanged;
    QList<int> rows = ds.mergeRows(sql, binds, [&ds, idField, lastId, &unchanged](const QVariantList &values) {
        const qint64 id = values.value(idField).toLongLong();
        const int row = id <= lastId ? rowOfId(ds, idField, id) : -1;
        if (row >= 0 && sameRow(ds, row, values))
            unchanged << row;
        return row;
    });
    for (int row : std::as_const(unchanged))
        rows.removeOne(row);
    return rows;
}

} // namespace

SaleXSDMasterLists::SaleXSDMasterLists(QWidget *owner) : QObject(owner), m_owner(owner)
{
    // Read only and shared by every drop-down and look-up of the window; after a save the rows of the
    // customer and products written are read again by their ID.
    m_clients = new RowStore(Database::kCon1, this);
    m_clients->setObjectName(QStringLiteral("Qry_Dropclient"));
    m_products = new RowStore(Database::kCon1, this);
    m_products->setObjectName(QStringLiteral("Qry_DropProduct"));
}

void SaleXSDMasterLists::open()
{
    // The products are read on a connection of their own while the customers are read here: the opening
    // waits for the longer of the two reads, not for both. Not while con1 holds a change not committed
    // yet, which another connection would not see; and when that read fails the products are read here.
    const QString file = Database::fileName(Database::kCon1);
    bool productsRead = false;
    try {
        if (!file.isEmpty() && !Database::inTransaction(Database::con1())) {
            QString unused;
            std::jthread products = ParallelReads::alongside(
                file,
                [this, &productsRead](const QSqlDatabase &db) {
                    try {
                        m_products->openOn(db, productsSql());
                        productsRead = true;
                    } catch (const DataSetError &) {
                        // Read again here, where a failure is reported.
                    }
                },
                &unused);
            m_clients->open(clientsSql());
        } else {
            m_clients->open(clientsSql());
        }
        if (!productsRead)
            m_products->open(productsSql());
    } catch (const DataSetError &e) {
        MessageService::error(m_owner, e.message());
    }
    build();
}

void SaleXSDMasterLists::close()
{
    m_clients->close();
    m_products->close();
}

void SaleXSDMasterLists::build()
{
    // The drop-downs keep only which rows they offer: each reads the texts of the rows it shows.
    m_customerDrops = std::vector<DropListRows>(customerShapes().size());
    m_productDrops = std::vector<DropListRows>(productShapes().size());
    m_customerRecords.resize(customerShapes().size());
    m_productRecords.resize(productShapes().size());
    for (int i = 0; i < customerShapes().size(); ++i) {
        const Shape &s = customerShapes().at(i);
        readRecords(m_clients, fieldsOf(*m_clients, s), m_customerDrops[i], recordsOf(s, m_customerRecords[i], this));
    }
    for (int i = 0; i < productShapes().size(); ++i) {
        const Shape &s = productShapes().at(i);
        readRecords(m_products, fieldsOf(*m_products, s), m_productDrops[i], recordsOf(s, m_productRecords[i], this));
    }
}

QStringList SaleXSDMasterLists::customerFields() const { return fieldsOf(customerShapes()); }
QStringList SaleXSDMasterLists::productFields() const { return fieldsOf(productShapes()); }

LookupList SaleXSDMasterLists::customerLookup(const QString &field) const
{
    const int i = shapeOf(customerShapes(), field);
    return i < 0 ? LookupList() : lookupOf(customerShapes().at(i), m_customerRecords.value(i));
}

LookupList SaleXSDMasterLists::productLookup(const QString &field) const
{
    const int i = shapeOf(productShapes(), field);
    return i < 0 ? LookupList() : lookupOf(productShapes().at(i), m_productRecords.value(i));
}

std::optional<NotePickTarget::Customer> SaleXSDMasterLists::customer(bool byName, const QString &value) const
{
    // Through the drop-down's index while it holds every customer read.
    const int drop = byName ? 1 : 0;
    const int row = drop < int(m_customerDrops.size()) && m_customerDrops[drop].sourceRows() == m_clients->recordCount()
                        ? m_customerDrops[drop].sourceRowOf(value)
                        : m_clients->findText(
                            m_clients->fieldIndex(byName ? QStringLiteral("Name") : QStringLiteral("Code")), value);
    if (row < 0)
        return std::nullopt;
    return NotePickTarget::customerOf([this, row](const QString &f) { return m_clients->valueAt(row, f); });
}

std::optional<NotePickTarget::Product> SaleXSDMasterLists::product(const QString &column, const QString &value) const
{
    // The product drop-downs hold every product with its code, name or 规格 first and index those texts.
    const int drop = column == QLatin1String("code")   ? 0
                     : column == QLatin1String("name") ? 1
                     : column == QLatin1String("spec") ? 2
                                                       : -1;
    int r = -1;
    if (!value.isEmpty() && drop >= 0 && drop < int(m_productDrops.size())
        && m_productDrops[drop].sourceRows() == m_products->recordCount()) {
        r = m_productDrops[drop].sourceRowOf(value);
    } else {
        r = m_products->findText(m_products->fieldIndex(column), value);
    }
    if (r < 0)
        return std::nullopt;
    auto at = [this, r](const char *f) { return m_products->valueAt(r, QString::fromLatin1(f)); };
    NotePickTarget::Product p;
    p.code = at("code").toString();
    p.name = at("name").toString();
    p.spec = at("spec").toString();
    p.colour = at("color").toString();
    p.unit = at("unit").toString();
    p.category = at("parent").toString();
    p.presetPrice = at("tysj").toDouble();
    p.costPrice = at("cbj").toDouble();
    return p;
}

SaleXSDMasterLists::Saved SaleXSDMasterLists::takeSaved(const QString &clientCode, const QStringList &productCodes)
{
    Saved saved;
    try {
        saved.clientRows =
            followTable(*m_clients, QStringLiteral("Client"), kClientOffered, kClientColumns, {clientCode});
        saved.productRows =
            followTable(*m_products, QStringLiteral("ItemCode"), QString(), kProductColumns, productCodes);
    } catch (const DataSetError &e) {
        MessageService::error(m_owner, e.message());
    }
    for (int i = 0; i < customerShapes().size() && i < int(m_customerDrops.size()) && !saved.clientRows.isEmpty();
         ++i) {
        const Shape &s = customerShapes().at(i);
        const QList<int> fields = fieldsOf(*m_clients, s);
        QList<RecordChange> &changes = saved.customerChanges[QString::fromLatin1(s.field)];
        for (int row : std::as_const(saved.clientRows)) {
            const DropListRows::Change c = m_customerDrops[i].put(row);
            const bool hasRecord = c.kind == DropListRows::Change::Replaced || c.kind == DropListRows::Change::Inserted;
            changes << RecordChange{c, hasRecord ? textsOf(*m_clients, fields, row) : QStringList()};
        }
    }
    for (int i = 0; i < productShapes().size() && i < int(m_productDrops.size()) && !saved.productRows.isEmpty(); ++i) {
        // The cell editors show these records: they change in place, one by one.
        const QList<int> fields = fieldsOf(*m_products, productShapes().at(i));
        for (int row : std::as_const(saved.productRows))
            follow(m_productRecords.value(i), m_productDrops[i].put(row), textsOf(*m_products, fields, row));
    }
    return saved;
}
