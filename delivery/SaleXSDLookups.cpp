// The note window's customer and product drop-downs: several columns, so that two customers or products
// with like names can be told apart before one is chosen.
#include "delivery/SaleXSD.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LookupBox.h"

#include <QComboBox>

namespace {
const QString kPickHint = QStringLiteral("在此选择或双击选择");

// The rows of `ds` as texts of `fields`, in that order; rows whose first field is empty are left out.
QList<QStringList> rowsOf(const DataSet &ds, const QStringList &fields)
{
    QList<QStringList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList row;
        for (const QString &f : fields)
            row << ds.valueAt(r, f).toString();
        if (!row.first().isEmpty())
            rows << row;
    }
    return rows;
}

struct Shape
{
    const char *field; // header field or line column
    QList<LookupList::Column> columns;
    QStringList sourceFields;
    bool dropsDown;
};

LookupList lookupOf(const Shape &s, const DataSet &ds)
{
    LookupList l;
    l.columns = s.columns;
    l.rows = rowsOf(ds, s.sourceFields);
    l.dropsDownWhileTyping = s.dropsDown;
    return l;
}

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
} // namespace

void TFSaleXSD::fillLookupLists()
{
    for (const Shape &s : customerShapes()) {
        auto *box = qobject_cast<QComboBox *>(m_header.value(QString::fromLatin1(s.field)));
        if (!box)
            continue;
        LookupBox::apply(box, lookupOf(s, *m_clients));
    }
    for (const Shape &s : productShapes()) {
        const int pos = m_lineGrid->findColumn(QString::fromLatin1(s.field));
        if (pos < 0)
            continue;
        m_lineGrid->setColumnLookupAt(pos, lookupOf(s, *m_products));
        m_lineGrid->setColumnHintAt(pos, kPickHint);
    }
}
