// The note window's customer and product drop-downs: several columns, so that two customers or products
// with like names can be told apart before one is chosen. They are read once when the window opens; a
// save changes only the records of the customer and products it wrote, and adds what was added to
// Client and ItemCode meanwhile.
#include "delivery/SaleXSD.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LookupBox.h"
#include "shell/PickLists.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {
const QString kPickHint = QStringLiteral("在此选择或双击选择");

// The customers and products offered, in the order they were added.
const QString kClientColumns = QStringLiteral("Name, Code, Address, contactman, Tel, simple, ywgd, postcode, "
                                              "CarNumber, Memo, ID");
const QString kClientOffered = QStringLiteral("Flags = -1");

QString clientsSql()
{
    return QStringLiteral("Select ") + kClientColumns + QStringLiteral(" From Client Where ") + kClientOffered
           + QStringLiteral(" Order By ID");
}

QString productsSql() { return QStringLiteral("Select * From ItemCode Order By ID"); }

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

// The texts of a shape's fields for one row of `ds`.
DropListRows::TextsOf textsOf(const DataSet &ds, const Shape &s)
{
    QList<int> fields;
    for (const QString &f : s.sourceFields)
        fields << ds.fieldIndex(f);
    return [&ds, fields](int row) {
        QStringList texts;
        texts.reserve(fields.size());
        for (int f : fields)
            texts << (f < 0 ? QString() : ds.valueAt(row, f).toString());
        return texts;
    };
}

// The records of a shape, kept by the window and shown by every box and cell editor of that shape.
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
void follow(LookupRows *records, const DropListRows &drop, const DropListRows::Change &c)
{
    if (!records)
        return;
    if (c.kind == DropListRows::Change::Replaced)
        records->setRow(c.index, drop.rows().at(c.index));
    else if (c.kind == DropListRows::Change::Inserted)
        records->insertRecord(c.index, drop.rows().at(c.index));
    else if (c.kind == DropListRows::Change::Removed)
        records->removeRecord(c.index);
}

// The row of `ds` (held in ID order) whose ID is `id`, -1 when none.
int rowOfId(const DataSet &ds, int idField, qint64 id)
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

// Reads again, in one statement, the rows of `ds` (`columns` of `table` where `condition` holds, in ID
// order) whose code is one of `codes`, with the rows stored after the last one held. Returns the rows
// changed or added, in order.
QList<int> followTable(DataSet &ds, const QString &table, const QString &condition, const QString &columns,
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
    return ds.mergeRecords(sql, binds, [&ds, idField, lastId](const QVariantList &values) {
        const qint64 id = values.value(idField).toLongLong();
        return id <= lastId ? rowOfId(ds, idField, id) : -1;
    });
}

// A search box lists one value for every row (empty ones too): the row's item follows it.
void followSearchBox(QComboBox *box, const DataSet &ds, const QString &field, const QList<int> &rows)
{
    if (!box || rows.isEmpty())
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    for (int r : rows) {
        const QString v = ds.valueAt(r, field).toString();
        if (r < box->count())
            box->setItemText(r, v);
        else
            box->addItem(v);
    }
    if (box->currentText() != text) {
        box->setCurrentIndex(-1);
        box->setCurrentText(text);
    }
}
} // namespace

void TFSaleXSD::openDropLists()
{
    try {
        m_clients->open(clientsSql());
        m_products->open(productsSql());
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    QStringList codes, names, productNames;
    for (int r = 0; r < m_clients->recordCount(); ++r) {
        codes << m_clients->valueAt(r, QStringLiteral("Code")).toString();
        names << m_clients->valueAt(r, QStringLiteral("Name")).toString();
    }
    for (int r = 0; r < m_products->recordCount(); ++r)
        productNames << m_products->valueAt(r, QStringLiteral("name")).toString();
    fillLookupLists();
    refillCombo(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("clientcode"))), codes);
    refillCombo(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("clientname"))), names);
    refillCombo(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("itemname"))), productNames);

    const QSqlDatabase db = Database::con1();
    refillCombo(qobject_cast<QComboBox *>(m_header.value(QStringLiteral("postname"))),
                PickLists::values(db, PickLists::kCarrier));
    refillCombo(qobject_cast<QComboBox *>(m_header.value(QStringLiteral("handman"))),
                PickLists::values(db, PickLists::kSalesman));
    refillCombo(qobject_cast<QComboBox *>(m_header.value(QStringLiteral("CarNumber"))),
                PickLists::values(db, PickLists::kCar));
    auto setPick = [this](const char *field, const QStringList &items) {
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(field));
        if (pos >= 0)
            m_lineGrid->setColumnPickListAt(pos, items);
    };
    setPick("unit", PickLists::values(db, PickLists::kUnit));
    setPick("color", PickLists::values(db, PickLists::kColour));
}

void TFSaleXSD::fillLookupLists()
{
    m_customerDrops = QList<DropListRows>(customerShapes().size());
    m_productDrops = QList<DropListRows>(productShapes().size());
    m_customerRecords.resize(customerShapes().size());
    m_productRecords.resize(productShapes().size());
    for (int i = 0; i < customerShapes().size(); ++i) {
        const Shape &s = customerShapes().at(i);
        m_customerDrops[i].reset(m_clients->isActive() ? m_clients->recordCount() : 0, textsOf(*m_clients, s));
        LookupRows *records = recordsOf(s, m_customerRecords[i], this);
        auto *box = qobject_cast<QComboBox *>(m_header.value(QString::fromLatin1(s.field)));
        const QString text = box ? box->currentText() : QString();
        records->setRows(m_customerDrops.at(i).rows());
        if (box) {
            LookupBox::apply(box, lookupOf(s, records));
            if (box->currentText() != text) {
                const QSignalBlocker block(box);
                box->setCurrentIndex(-1);
                box->setEditText(text);
            }
        }
    }
    for (int i = 0; i < productShapes().size(); ++i) {
        const Shape &s = productShapes().at(i);
        m_productDrops[i].reset(m_products->isActive() ? m_products->recordCount() : 0, textsOf(*m_products, s));
        LookupRows *records = recordsOf(s, m_productRecords[i], this);
        records->setRows(m_productDrops.at(i).rows());
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(s.field));
        if (pos < 0)
            continue;
        m_lineGrid->setColumnLookupAt(pos, lookupOf(s, records));
        m_lineGrid->setColumnHintAt(pos, kPickHint);
    }
}

void TFSaleXSD::takeSavedMasters(const QString &clientCode, const QStringList &productCodes)
{
    QList<int> clients, products;
    try {
        clients = followTable(*m_clients, QStringLiteral("Client"), kClientOffered, kClientColumns, {clientCode});
        products = followTable(*m_products, QStringLiteral("ItemCode"), QString(), QStringLiteral("*"), productCodes);
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    showMasterRows(clients, products);
}

void TFSaleXSD::showMasterRows(const QList<int> &clientRows, const QList<int> &productRows)
{
    if (!clientRows.isEmpty()) {
        for (int i = 0; i < customerShapes().size() && i < m_customerDrops.size(); ++i) {
            const Shape &s = customerShapes().at(i);
            DropListRows &drop = m_customerDrops[i];
            auto *box = qobject_cast<QComboBox *>(m_header.value(QString::fromLatin1(s.field)));
            const DropListRows::TextsOf texts = textsOf(*m_clients, s);
            for (int row : clientRows) {
                const DropListRows::Change c = drop.put(row, texts(row));
                if (c.kind == DropListRows::Change::Replaced)
                    LookupBox::setRow(box, c.index, drop.rows().at(c.index));
                else if (c.kind == DropListRows::Change::Inserted)
                    LookupBox::insertRow(box, c.index, drop.rows().at(c.index));
                else if (c.kind == DropListRows::Change::Removed)
                    LookupBox::removeRow(box, c.index);
            }
        }
        followSearchBox(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("clientcode"))), *m_clients,
                        QStringLiteral("Code"), clientRows);
        followSearchBox(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("clientname"))), *m_clients,
                        QStringLiteral("Name"), clientRows);
    }
    if (!productRows.isEmpty()) {
        for (int i = 0; i < productShapes().size() && i < m_productDrops.size(); ++i) {
            const Shape &s = productShapes().at(i);
            DropListRows &drop = m_productDrops[i];
            // The cell editors show these records: they change in place, one by one.
            const DropListRows::TextsOf texts = textsOf(*m_products, s);
            for (int row : productRows)
                follow(m_productRecords.value(i), drop, drop.put(row, texts(row)));
        }
        followSearchBox(qobject_cast<QComboBox *>(m_search.value(QStringLiteral("itemname"))), *m_products,
                        QStringLiteral("name"), productRows);
    }
}
