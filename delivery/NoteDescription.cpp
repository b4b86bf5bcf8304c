#include "delivery/NoteDescription.h"

#include "shell/PickLists.h"

#include <algorithm>

namespace NoteDescription {

namespace {
using Term = Settings::Term;

QList<Column> makeColumns()
{
    return {
        Column{.table = Table::Header, .field = "sid", .value = Value::Key},
        Column{.table = Table::Header,
               .field = "code",
               .caption = "送货单号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "送货单号：",
               .entryAt = 1,
               .editorName = "DBEdit1",
               .printAt = 9,
               .term = Term::DeliveryNote,
               .termFollow = "号"},
        Column{.table = Table::Header,
               .field = "clientcode",
               .caption = "客户编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .label = "客户编号：",
               .entryAt = 2,
               .editorName = "wwDBLookupCombo1",
               .copied = true,
               .printAt = 3,
               .term = Term::CustomerCode},
        Column{.table = Table::Header,
               .field = "clientname",
               .caption = "客户名称",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .label = "客户名称：",
               .entryAt = 3,
               .editorName = "wwDBLookupCombo2",
               .copied = true,
               .printAt = 5,
               .term = Term::CustomerName},
        Column{.table = Table::Header,
               .field = "tel",
               .caption = "客户电话",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "客户电话：",
               .entryAt = 4,
               .editorName = "DBEdit2",
               .copied = true,
               .printAt = 6,
               .term = Term::Customer,
               .termFollow = "电话"},
        Column{.table = Table::Header,
               .field = "address",
               .caption = "客户地址",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "客户地址：",
               .entryAt = 5,
               .editorName = "DBEdit3",
               .copied = true,
               .printAt = 7,
               .term = Term::CustomerAddress},
        Column{.table = Table::Header,
               .field = "contactman",
               .caption = "联系人",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "联 系 人：",
               .entryAt = 6,
               .editorName = "DBEdit4",
               .copied = true,
               .printAt = 12},
        Column{.table = Table::Header,
               .field = "orderdate",
               .caption = "送货日期",
               .value = Value::DateTime,
               .written = Written::Entry,
               .editor = Editor::Date,
               .label = "送货日期：",
               .entryAt = 7,
               .editorName = "wwDBDateTimePicker1",
               .printAt = 13,
               .term = Term::DeliveryDate},
        Column{.table = Table::Header,
               .field = "payment",
               .caption = "付款方式",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "付款方式：",
               .entryAt = 8,
               .editorName = "DBComboBox_Payment",
               .pickList = PickLists::kPayment,
               .copied = true,
               .printAt = 8,
               .term = Term::Payment},
        Column{.table = Table::Header,
               .field = "handman",
               .caption = "业务员",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "业 务 员：",
               .entryAt = 10,
               .editorName = "wwDBComboBox_HandMan",
               .pickList = PickLists::kSalesman,
               .copied = true,
               .term = Term::Salesman},
        Column{.table = Table::Header,
               .field = "username",
               .caption = "制单人",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .printAt = 10,
               .term = Term::MadeBy},
        Column{.table = Table::Header,
               .field = "postname",
               .caption = "托运公司",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "托运公司：",
               .entryAt = 9,
               .editorName = "wwDBComboBox_PostName",
               .pickList = PickLists::kCarrier,
               .copied = true,
               .printAt = 11,
               .term = Term::Carrier},
        Column{.table = Table::Header,
               .field = "CarNumber",
               .caption = "送货车号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "送货车号：",
               .entryAt = 11,
               .editorName = "wwDBComboBox_Car",
               .pickList = PickLists::kCar,
               .copied = true,
               .printAt = 4,
               .term = Term::CarNumber},
        Column{.table = Table::Header,
               .field = "ContractNo",
               .caption = "合同号码",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "合同号码：",
               .entryAt = 12,
               .editorName = "DBEdit5",
               .copied = true,
               .printAt = 1,
               .term = Term::ContractNo},
        Column{.table = Table::Header,
               .field = "ExpressNo",
               .caption = "货运单号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "货运单号：",
               .entryAt = 13,
               .editorName = "DBEdit7",
               .copied = true},
        Column{.table = Table::Header,
               .field = "bz",
               .caption = "备注",
               .value = Value::Text,
               .size = 200,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "备    注：",
               .entryAt = 14,
               .editorName = "DBEdit6",
               .printAt = 2,
               .term = Term::Remark},
        Column{.table = Table::Header,
               .field = "makedate",
               .caption = "制单日期",
               .value = Value::DateTime,
               .written = Written::Entry},
        Column{.table = Table::Header,
               .field = "Total",
               .caption = "单据金额",
               .value = Value::Number,
               .written = Written::Entry},
        Column{.table = Table::Header,
               .field = "cbtotal",
               .caption = "成本额",
               .value = Value::Number,
               .written = Written::Entry},
        Column{.table = Table::Header,
               .field = "lrtotal",
               .caption = "毛利润",
               .value = Value::Number,
               .written = Written::Entry},
        Column{
            .table = Table::Header, .field = "dy", .caption = "打印", .value = Value::Flag, .written = Written::State},
        Column{.table = Table::Header,
               .field = "dyman",
               .caption = "打印人员",
               .value = Value::Text,
               .size = 50,
               .written = Written::State,
               .term = Term::PrintedBy},
        Column{.table = Table::Header,
               .field = "dyrq",
               .caption = "打印日期",
               .value = Value::DateTime,
               .written = Written::State,
               .term = Term::PrintDate},
        Column{
            .table = Table::Header, .field = "sh", .caption = "签回", .value = Value::Flag, .written = Written::State},
        Column{.table = Table::Header,
               .field = "shman",
               .caption = "签回人员",
               .value = Value::Text,
               .size = 255,
               .written = Written::State},
        Column{.table = Table::Header,
               .field = "shrq",
               .caption = "签回日期",
               .value = Value::DateTime,
               .written = Written::State},
        Column{.table = Table::Header,
               .field = "SignClient",
               .caption = "客签人员",
               .value = Value::Text,
               .size = 50,
               .written = Written::State},
        Column{
            .table = Table::Header, .field = "sk", .caption = "收款", .value = Value::Flag, .written = Written::State},
        Column{.table = Table::Header,
               .field = "skman",
               .caption = "收款人员",
               .value = Value::Text,
               .size = 50,
               .written = Written::State},
        Column{.table = Table::Header,
               .field = "skrq",
               .caption = "收款日期",
               .value = Value::DateTime,
               .written = Written::State},
        Column{
            .table = Table::Header, .field = "zf", .caption = "作废", .value = Value::Flag, .written = Written::State},
        Column{.table = Table::Header,
               .field = "zfman",
               .caption = "作废人员",
               .value = Value::Text,
               .size = 50,
               .written = Written::State},
        Column{.table = Table::Header,
               .field = "zfrq",
               .caption = "作废日期",
               .value = Value::DateTime,
               .written = Written::State},
        Column{.table = Table::Line, .field = "sid", .value = Value::Key, .printAt = 1},
        Column{.table = Table::Line,
               .field = "mainform",
               .caption = "送货单号",
               .value = Value::Text,
               .size = 50,
               .printAt = 2},
        Column{.table = Table::Line,
               .field = "itemcode",
               .caption = "产品编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 10,
               .entryAt = 1,
               .copied = true,
               .printAt = 3,
               .term = Term::ProductCode,
               .showRow = 1048,
               .showCaption = "显示产品编号"},
        Column{.table = Table::Line,
               .field = "itemname",
               .caption = "产品名称",
               .value = Value::Text,
               .size = 100,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 20,
               .entryAt = 2,
               .copied = true,
               .printAt = 4,
               .term = Term::ProductName},
        Column{.table = Table::Line,
               .field = "spec",
               .caption = "规格",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 20,
               .entryAt = 3,
               .copied = true,
               .printAt = 5,
               .term = Term::Spec,
               .showRow = 1049,
               .showCaption = "显示规格"},
        Column{.table = Table::Line,
               .field = "color",
               .caption = "颜色",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .width = 10,
               .entryAt = 4,
               .pickList = PickLists::kColour,
               .copied = true,
               .printAt = 6,
               .term = Term::Colour,
               .showRow = 1050,
               .showCaption = "显示颜色"},
        Column{.table = Table::Line,
               .field = "unit",
               .caption = "单位",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .width = 6,
               .entryAt = 5,
               .pickList = PickLists::kUnit,
               .copied = true,
               .printAt = 7,
               .term = Term::Unit,
               .showRow = 1051,
               .showCaption = "显示单位"},
        Column{.table = Table::Line,
               .field = "countt",
               .caption = "数量",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 8,
               .entryAt = 6,
               .copied = true,
               .printAt = 8,
               .term = Term::Quantity,
               .showRow = 1052,
               .showCaption = "显示数量"},
        Column{.table = Table::Line,
               .field = "price",
               .caption = "单价",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 7,
               .entryAt = 7,
               .copied = true,
               .printAt = 9,
               .term = Term::Price,
               .showRow = 1053,
               .showCaption = "显示单价"},
        Column{.table = Table::Line,
               .field = "zk",
               .caption = "折扣",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 6,
               .entryAt = 8,
               .copied = true,
               .printAt = 10,
               .term = Term::Discount,
               .showRow = 1060,
               .showCaption = "显示折扣"},
        Column{.table = Table::Line,
               .field = "money",
               .caption = "金额",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 12,
               .entryAt = 9,
               .copied = true,
               .printAt = 11,
               .term = Term::Amount,
               .showRow = 1054,
               .showCaption = "显示金额"},
        Column{.table = Table::Line,
               .field = "cbj",
               .caption = "成本价",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 7,
               .entryAt = 12,
               .copied = true,
               .printAt = 12,
               .term = Term::CostPrice,
               .showRow = 1055,
               .showCaption = "显示成本价"},
        Column{.table = Table::Line,
               .field = "cb",
               .caption = "成本额",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 12,
               .entryAt = 13,
               .copied = true,
               .printAt = 13,
               .term = Term::Cost,
               .showRow = 1056,
               .showCaption = "显示成本额"},
        Column{.table = Table::Line,
               .field = "lr",
               .caption = "毛利润",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 12,
               .entryAt = 14,
               .copied = true,
               .printAt = 14,
               .term = Term::Profit,
               .showRow = 1057,
               .showCaption = "显示毛利润"},
        Column{.table = Table::Line,
               .field = "bz",
               .caption = "备注",
               .value = Value::Text,
               .size = 200,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 20,
               .entryAt = 10,
               .printAt = 15,
               .term = Term::LineRemark,
               .showRow = 1058,
               .showCaption = "显示明细备注"},
        Column{.table = Table::Line,
               .field = "OrderNo",
               .caption = "订单编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 10,
               .entryAt = 11,
               .printAt = 16,
               .term = Term::OrderNo,
               .showRow = 1059,
               .showCaption = "显示订单编号"},
        Column{.table = Table::Line,
               .field = "TypeName",
               .caption = "产品类别",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 10,
               .entryAt = 15,
               .printAt = 17,
               .term = Term::ProductCategory,
               .showRow = 1061,
               .showCaption = "显示产品类别"},
        Column{.table = Table::Line,
               .field = "Custom1",
               .caption = "自定义字段一",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .entryAt = 16,
               .printAt = 18,
               .term = Term::Custom1,
               .showRow = 1086,
               .showCaption = "显示自定义字段一"},
        Column{.table = Table::Line,
               .field = "Custom2",
               .caption = "自定义字段二",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .entryAt = 17,
               .printAt = 19,
               .term = Term::Custom2,
               .showRow = 1087,
               .showCaption = "显示自定义字段二"},
        Column{.table = Table::Line,
               .field = "Custom3",
               .caption = "自定义字段三",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .entryAt = 18,
               .printAt = 20,
               .term = Term::Custom3,
               .showRow = 1088,
               .showCaption = "显示自定义字段三"},
        Column{.table = Table::Line,
               .field = "Custom4",
               .caption = "自定义字段四",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .entryAt = 19,
               .printAt = 21,
               .term = Term::Custom4,
               .showRow = 1089,
               .showCaption = "显示自定义字段四"},
        Column{.table = Table::Line,
               .field = "Custom5",
               .caption = "自定义字段五",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .entryAt = 20,
               .printAt = 22,
               .term = Term::Custom5,
               .showRow = 1090,
               .showCaption = "显示自定义字段五"},
    };
}

using F = Footer;

QList<GridColumn> makeReportNoteList()
{
    return {
        {"clientname", "客户名称", 160, F::Total},
        {"code", "送货单号", 110, F::Count},
        {"orderdate", "送货日期", 90},
        {"payment", "付款方式", 70},
        {"username", "制单人", 70},
        {"zfh", "条目", 50, F::Sum, true, true},
        {"zje", "单据金额", 100, F::Money, true, true},
        {"zcb", "成本额", 100, F::Money, true, true},
        {"zlr", "毛利润", 100, F::Money, true, true},
    };
}

// The detail statement selects every column of both tables; its field names keep the spelling the
// firm's saved grid layouts and the column captions know.
QList<GridColumn> makeReportDetails()
{
    return {
        {"mainform", "送货单号", 110, F::Total},
        {"OrderDate", "送货日期", 90, F::Count},
        {"ClientName", "客户名称", 160},
        {"Payment", "结算方式", 70},
        {"HandMan", "业务员", 70},
        {"itemname", "产品名称", 160},
        {"spec", "规格", 80},
        {"color", "颜色", 60},
        {"unit", "单位", 50},
        {"countt", "数量", 70, F::Sum},
        {"price", "单价", 80},
        {"zk", "折扣", 50},
        {"money", "金额", 100, F::Money},
        {"b.Bz", "备注", 120},
        {"cbj", "成本价", 80},
        {"cb", "成本额", 100, F::Money},
        {"lr", "毛利润", 100, F::Money},
        {"ClientCode", "客户编号", 90, F::None, false},
        {"Tel", "客户电话", 100, F::None, false},
        {"ContactMan", "联系人", 70, F::None, false},
        {"Address", "客户地址", 160, F::None, false},
        {"itemcode", "产品编码", 90, F::None, false},
        {"TypeName", "产品类别", 80, F::None, false},
        {"Dy", "打印", 40, F::None, false},
        {"DyMan", "打印人员", 70, F::None, false},
        {"DyRq", "打印日期", 130, F::None, false},
        {"Sh", "签回", 40, F::None, false},
        {"ShMan", "签回人员", 70, F::None, false},
        {"ShRq", "签回日期", 130, F::None, false},
        {"Sk", "收款", 40, F::None, false},
        {"SkMan", "收款人员", 70, F::None, false},
        {"SkRq", "收款日期", 130, F::None, false},
        {"CarNumber", "送货车号", 90, F::None, false},
        {"ExpressNo", "货运单号", 100, F::None, false},
        {"UserName", "制单人", 70, F::None, false},
        {"MakeDate", "制单日期", 130, F::None, false},
        {"PostName", "托运公司", 100, F::None, false},
        {"a.Bz", "单据备注", 120, F::None, false},
        {"OrderNo", "订单编号", 90, F::None, false},
        {"SignClient", "客签人员", 70, F::None, false},
        {"ContractNo", "合同号码", 90, F::None, false},
        {"Custom1", "自定义字段1", 90, F::None, false},
        {"Custom2", "自定义字段2", 90, F::None, false},
        {"Custom3", "自定义字段3", 90, F::None, false},
        {"Custom4", "自定义字段4", 90, F::None, false},
        {"Custom5", "自定义字段5", 90, F::None, false},
    };
}

QList<const Column *> printed(Table table)
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.table == table && c.printAt > 0)
            out << &c;
    std::stable_sort(out.begin(), out.end(), [](const Column *a, const Column *b) { return a->printAt < b->printAt; });
    return out;
}
} // namespace

const QList<Column> &columns()
{
    static const QList<Column> c = makeColumns();
    return c;
}

QString tableName(Table table)
{
    return table == Table::Header ? QStringLiteral("xsfh") : QStringLiteral("xsfh_content");
}

const Column *find(Table table, const QString &field)
{
    for (const Column &c : columns())
        if (c.table == table && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList fields(Table table, bool (*keep)(const Column &))
{
    QStringList out;
    for (const Column &c : columns())
        if (c.table == table && (!keep || keep(c)))
            out << c.field;
    return out;
}

QStringList sharedFields()
{
    QStringList out;
    for (const QString &f : fields(Table::Header))
        if (find(Table::Line, f))
            out << f;
    return out;
}

QList<const Column *> shownColumns()
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.showRow > 0)
            out << &c;
    std::stable_sort(out.begin(), out.end(), [](const Column *a, const Column *b) { return a->showRow < b->showRow; });
    return out;
}

QList<const Column *> entered(Table table)
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.table == table && c.entryAt > 0)
            out << &c;
    std::stable_sort(out.begin(), out.end(), [](const Column *a, const Column *b) { return a->entryAt < b->entryAt; });
    return out;
}

QString boxName(const Column &c) { return c.editorName.isEmpty() ? QStringLiteral("Edit_") + c.field : c.editorName; }

QString firmWord(const Column &c)
{
    const QString word = int(c.term) > 0 ? Settings::term(c.term) : QString();
    return word.isEmpty() ? QString() : word + c.termFollow;
}

QList<const Column *> printedColumns() { return printed(Table::Header) + printed(Table::Line); }

QStringList printFields()
{
    const QList<const Column *> header = printed(Table::Header), lines = printed(Table::Line);
    auto named = [](const Column *c, const QList<const Column *> &other, const QString &alias) {
        for (const Column *o : other)
            if (o->field.compare(c->field, Qt::CaseInsensitive) == 0)
                return alias + c->field;
        return c->field;
    };
    QStringList out;
    for (const Column *c : header)
        out << named(c, lines, QStringLiteral("a."));
    for (const Column *c : lines)
        out << named(c, header, QStringLiteral("b."));
    return out;
}

const QList<GridColumn> &reportNoteList()
{
    static const QList<GridColumn> g = makeReportNoteList();
    return g;
}

const QList<GridColumn> &reportDetails()
{
    static const QList<GridColumn> g = makeReportDetails();
    return g;
}

const Column *columnOf(const GridColumn &column)
{
    if (column.figure)
        return nullptr;
    const QString name = column.name;
    if (name.startsWith(QLatin1String("a."), Qt::CaseInsensitive))
        return find(Table::Header, name.mid(2));
    if (name.startsWith(QLatin1String("b."), Qt::CaseInsensitive))
        return find(Table::Line, name.mid(2));
    if (const Column *c = find(Table::Header, name))
        return c;
    return find(Table::Line, name);
}

} // namespace NoteDescription
