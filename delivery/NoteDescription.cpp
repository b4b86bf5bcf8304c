/*
 * Describes the delivery note's columns: the header columns stored in xsfh and the line columns in
 * xsfh_content, with how each is typed, edited, searched, printed and shown. The functions here
 * answer questions about that description. makeColumns gives the delivered description, current()
 * installs it on first use, and useColumns or useDeliveredColumns replace it. Each install bumps
 * the revision and rebuilds the note window list and the report details from their designed grids,
 * adding entered columns those grids lack. Field names match case-insensitively, and grid column
 * names may carry an "a." (header) or "b." (line) prefix. Returned column pointers point into the
 * installed description.
 */
#include "delivery/NoteDescription.h"
#include "delivery/NoteDescriptionGrids.h"

#include "shell/DisplayFormats.h"
#include "shell/PickLists.h"
#include "shell/Relabel.h"
#include "shell/SettingsRows.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace NoteDescription {

namespace {
using Term = Settings::Term;

// The delivered description. Its order is the order that fields(), entered(), printed() and the
// grid additions report, header columns first and then lines.
QList<Column> makeColumns()
{
    // sid and bz appear in both tables. Every printFields, sharedFields and report-detail alias
    // below comes from such a pair; a field in one table only keeps its bare name.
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
               .editorName = "DBEdit1",
               .printed = true,
               .term = Term::DeliveryNote,
               .termFollow = "号",
               .search = Search::Text},
        Column{.table = Table::Header,
               .field = "clientcode",
               .caption = "客户编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .label = "客户编号：",
               .editorName = "wwDBLookupCombo1",
               .copied = true,
               .printed = true,
               .term = Term::CustomerCode,
               .search = Search::DropDown},
        Column{.table = Table::Header,
               .field = "clientname",
               .caption = "客户名称",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .label = "客户名称：",
               .editorName = "wwDBLookupCombo2",
               .copied = true,
               .printed = true,
               .term = Term::CustomerName,
               .search = Search::DropDown},
        Column{.table = Table::Header,
               .field = "tel",
               .caption = "客户电话",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "客户电话：",
               .editorName = "DBEdit2",
               .copied = true,
               .printed = true,
               .term = Term::Customer,
               .termFollow = "电话",
               .search = Search::Text},
        Column{.table = Table::Header,
               .field = "address",
               .caption = "客户地址",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "客户地址：",
               .editorName = "DBEdit3",
               .copied = true,
               .printed = true,
               .term = Term::CustomerAddress,
               .search = Search::Text},
        Column{.table = Table::Header,
               .field = "contactman",
               .caption = "联系人",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "联 系 人：",
               .editorName = "DBEdit4",
               .copied = true,
               .printed = true,
               .search = Search::Text},
        Column{.table = Table::Header,
               .field = "orderdate",
               .caption = "送货日期",
               .value = Value::DateTime,
               .written = Written::Entry,
               .editor = Editor::Date,
               .label = "送货日期：",
               .editorName = "wwDBDateTimePicker1",
               .printed = true,
               .term = Term::DeliveryDate},
        Column{.table = Table::Header,
               .field = "payment",
               .caption = "付款方式",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "付款方式：",
               .editorName = "DBComboBox_Payment",
               .pickList = PickLists::kPayment,
               .copied = true,
               .printed = true,
               .term = Term::Payment},
        Column{.table = Table::Header,
               .field = "postname",
               .caption = "托运公司",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "托运公司：",
               .editorName = "wwDBComboBox_PostName",
               .pickList = PickLists::kCarrier,
               .copied = true,
               .printed = true,
               .term = Term::Carrier},
        Column{.table = Table::Header,
               .field = "handman",
               .caption = "业务员",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "业 务 员：",
               .editorName = "wwDBComboBox_HandMan",
               .pickList = PickLists::kSalesman,
               .copied = true,
               .term = Term::Salesman,
               .search = Search::Text},
        Column{.table = Table::Header,
               .field = "CarNumber",
               .caption = "送货车号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .label = "送货车号：",
               .editorName = "wwDBComboBox_Car",
               .pickList = PickLists::kCar,
               .copied = true,
               .printed = true,
               .term = Term::CarNumber},
        Column{.table = Table::Header,
               .field = "ContractNo",
               .caption = "合同号码",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "合同号码：",
               .editorName = "DBEdit5",
               .copied = true,
               .printed = true,
               .term = Term::ContractNo},
        Column{.table = Table::Header,
               .field = "ExpressNo",
               .caption = "货运单号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .label = "货运单号：",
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
               .editorName = "DBEdit6",
               .printed = true,
               .term = Term::Remark,
               .wide = true},
        Column{.table = Table::Header,
               .field = "makedate",
               .caption = "制单日期",
               .value = Value::DateTime,
               .written = Written::Entry,
               .stateLabel = "制单日期："},
        Column{.table = Table::Header,
               .field = "username",
               .caption = "制单人",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .printed = true,
               .term = Term::MadeBy,
               .stateLabel = "制单人："},
        Column{.table = Table::Header,
               .field = "Total",
               .caption = "单据金额",
               .value = Value::Number,
               .written = Written::Entry,
               .shown = Shown::Money},
        Column{.table = Table::Header,
               .field = "cbtotal",
               .caption = "成本额",
               .value = Value::Number,
               .written = Written::Entry,
               .shown = Shown::Money},
        Column{.table = Table::Header,
               .field = "lrtotal",
               .caption = "毛利润",
               .value = Value::Number,
               .written = Written::Entry,
               .shown = Shown::Money},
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
               .written = Written::State,
               .stateLabel = "签回人：",
               .stateFlag = "sh"},
        Column{.table = Table::Header,
               .field = "shrq",
               .caption = "签回日期",
               .value = Value::DateTime,
               .written = Written::State,
               .stateLabel = "签回日期：",
               .stateFlag = "sh"},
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
               .written = Written::State,
               .stateLabel = "收款人：",
               .stateFlag = "sk"},
        Column{.table = Table::Header,
               .field = "skrq",
               .caption = "收款日期",
               .value = Value::DateTime,
               .written = Written::State,
               .stateLabel = "收款日期：",
               .stateFlag = "sk"},
        Column{
            .table = Table::Header, .field = "zf", .caption = "作废", .value = Value::Flag, .written = Written::State},
        Column{.table = Table::Header,
               .field = "zfman",
               .caption = "作废人员",
               .value = Value::Text,
               .size = 50,
               .written = Written::State,
               .stateLabel = "作废人：",
               .stateFlag = "zf"},
        Column{.table = Table::Header,
               .field = "zfrq",
               .caption = "作废日期",
               .value = Value::DateTime,
               .written = Written::State,
               .stateLabel = "作废日期：",
               .stateFlag = "zf"},
        Column{.table = Table::Line, .field = "sid", .value = Value::Key, .printed = true},
        Column{.table = Table::Line,
               .field = "mainform",
               .caption = "送货单号",
               .value = Value::Text,
               .size = 50,
               .printed = true,
               .term = Term::DeliveryNote,
               .termFollow = "号"},
        Column{.table = Table::Line,
               .field = "itemcode",
               .caption = "产品编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 10,
               .copied = true,
               .printed = true,
               .term = Term::ProductCode,
               .showRow = SettingsRow::kShowProductCode,
               .showCaption = "显示产品编号",
               .search = Search::Text,
               .searchLabel = "产品编号："},
        Column{.table = Table::Line,
               .field = "itemname",
               .caption = "产品名称",
               .value = Value::Text,
               .size = 100,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 20,
               .copied = true,
               .printed = true,
               .term = Term::ProductName,
               .search = Search::DropDown,
               .searchLabel = "产品名称："},
        Column{.table = Table::Line,
               .field = "spec",
               .caption = "规格",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Lookup,
               .width = 20,
               .copied = true,
               .printed = true,
               .term = Term::Spec,
               .showRow = SettingsRow::kShowSpec,
               .showCaption = "显示规格",
               .search = Search::Text,
               .searchLabel = "规    格："},
        Column{.table = Table::Line,
               .field = "color",
               .caption = "颜色",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .width = 10,
               .pickList = PickLists::kColour,
               .copied = true,
               .printed = true,
               .term = Term::Colour,
               .showRow = SettingsRow::kShowColour,
               .showCaption = "显示颜色",
               .search = Search::Text,
               .searchLabel = "颜    色："},
        Column{.table = Table::Line,
               .field = "unit",
               .caption = "单位",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::PickList,
               .width = 6,
               .pickList = PickLists::kUnit,
               .copied = true,
               .printed = true,
               .term = Term::Unit,
               .showRow = SettingsRow::kShowUnit,
               .showCaption = "显示单位"},
        Column{.table = Table::Line,
               .field = "countt",
               .caption = "数量",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 8,
               .copied = true,
               .printed = true,
               .term = Term::Quantity,
               .showRow = SettingsRow::kShowQuantity,
               .showCaption = "显示数量"},
        Column{.table = Table::Line,
               .field = "price",
               .caption = "单价",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 7,
               .copied = true,
               .printed = true,
               .term = Term::Price,
               .showRow = SettingsRow::kShowPrice,
               .showCaption = "显示单价",
               .shown = Shown::Price},
        Column{.table = Table::Line,
               .field = "zk",
               .caption = "折扣",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 6,
               .copied = true,
               .printed = true,
               .term = Term::Discount,
               .showRow = SettingsRow::kShowDiscount,
               .showCaption = "显示折扣",
               .shown = Shown::Percent},
        Column{.table = Table::Line,
               .field = "money",
               .caption = "金额",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 12,
               .copied = true,
               .printed = true,
               .term = Term::Amount,
               .showRow = SettingsRow::kShowAmount,
               .showCaption = "显示金额",
               .shown = Shown::Money},
        Column{.table = Table::Line,
               .field = "bz",
               .caption = "备注",
               .value = Value::Text,
               .size = 200,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 20,
               .printed = true,
               .term = Term::LineRemark,
               .showRow = SettingsRow::kShowLineRemark,
               .showCaption = "显示明细备注"},
        Column{.table = Table::Line,
               .field = "OrderNo",
               .caption = "订单编号",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 10,
               .printed = true,
               .term = Term::OrderNo,
               .showRow = SettingsRow::kShowOrderNo,
               .showCaption = "显示订单编号"},
        Column{.table = Table::Line,
               .field = "cbj",
               .caption = "成本价",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::Number,
               .width = 7,
               .copied = true,
               .printed = true,
               .term = Term::CostPrice,
               .showRow = SettingsRow::kShowCostPrice,
               .showCaption = "显示成本价",
               .shown = Shown::Price},
        Column{.table = Table::Line,
               .field = "cb",
               .caption = "成本额",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 12,
               .copied = true,
               .printed = true,
               .term = Term::Cost,
               .showRow = SettingsRow::kShowCost,
               .showCaption = "显示成本额",
               .shown = Shown::Money},
        Column{.table = Table::Line,
               .field = "lr",
               .caption = "毛利润",
               .value = Value::Number,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 12,
               .copied = true,
               .printed = true,
               .term = Term::Profit,
               .showRow = SettingsRow::kShowProfit,
               .showCaption = "显示毛利润",
               .shown = Shown::Money},
        Column{.table = Table::Line,
               .field = "TypeName",
               .caption = "产品类别",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::ReadOnly,
               .width = 10,
               .printed = true,
               .term = Term::ProductCategory,
               .showRow = SettingsRow::kShowProductCategory,
               .showCaption = "显示产品类别"},
        Column{.table = Table::Line,
               .field = "Custom1",
               .caption = "自定义字段一",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .printed = true,
               .term = Term::Custom1,
               .showRow = SettingsRow::kShowCustom1,
               .showCaption = "显示自定义字段一"},
        Column{.table = Table::Line,
               .field = "Custom2",
               .caption = "自定义字段二",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .printed = true,
               .term = Term::Custom2,
               .showRow = SettingsRow::kShowCustom2,
               .showCaption = "显示自定义字段二"},
        Column{.table = Table::Line,
               .field = "Custom3",
               .caption = "自定义字段三",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .printed = true,
               .term = Term::Custom3,
               .showRow = SettingsRow::kShowCustom3,
               .showCaption = "显示自定义字段三"},
        Column{.table = Table::Line,
               .field = "Custom4",
               .caption = "自定义字段四",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .printed = true,
               .term = Term::Custom4,
               .showRow = SettingsRow::kShowCustom4,
               .showCaption = "显示自定义字段四"},
        Column{.table = Table::Line,
               .field = "Custom5",
               .caption = "自定义字段五",
               .value = Value::Text,
               .size = 50,
               .written = Written::Entry,
               .editor = Editor::Text,
               .width = 13,
               .printed = true,
               .term = Term::Custom5,
               .showRow = SettingsRow::kShowCustom5,
               .showCaption = "显示自定义字段五"},
    };
}

// Takes a plain function pointer, so only captureless lambdas such as the one in stateDetails can
// be passed. Keeps description order.
QList<const Column *> columnsWhere(bool (*keep)(const Column &))
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (keep(c))
            out << &c;
    return out;
}

// The printed columns of one table in description order. With the delivered columns, the line
// table's sid is printed but the header's is not.
QList<const Column *> printed(Table table)
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.table == table && c.printed)
            out << &c;
    return out;
}
} // namespace

namespace {
// One installed description: the columns, plus the two grid lists built from them. Each list is
// built once per install.
struct Described
{
    QList<Column> columns;
    QList<GridColumn> noteWindowList;
    QList<GridColumn> reportDetails;
};

// Null until the first install. Each install replaces the whole object, so pointers and references
// taken from an earlier one refer to destroyed columns afterwards.
std::unique_ptr<Described> &described()
{
    static std::unique_ptr<Described> d;
    return d;
}

// Counts installs, so callers that cached pointers or lists can tell when the description was
// replaced.
int g_revision = 0;

// A grid's designed columns, then the entered columns of `tables` it does not show yet (none whose
// caption it shows: the lines' note number stands for the header's), as `make` makes them: a column
// added to the description shows in the lists that show note columns without a list of its own.
QList<GridColumn> withAdded(QList<GridColumn> grid, const QList<Table> &tables,
                            const std::function<GridColumn(const Column &)> &make)
{
    // Columns the grid already shows are collected with their captions. The captions let a column
    // with a matching caption in another table count as shown.
    QList<const Column *> shown;
    QStringList captions;
    for (const GridColumn &g : std::as_const(grid))
        if (const Column *c = columnOf(g)) {
            shown << c;
            captions << c->caption;
        }
    // Candidates are the entered columns of each table in turn, in description order, so added
    // columns follow the designed ones in that order.
    for (const Table t : tables)
        for (const Column *c : entered(t))
            if (!shown.contains(c) && !captions.contains(c->caption))
                grid << make(*c);
    return grid;
}

void install(QList<Column> columns)
{
    // The revision is bumped before anything is built, so even an install that throws while
    // building has already changed it.
    ++g_revision;
    // Assigning the new object first means current() finds it non-null while the lists below are
    // built, so the lookups they make never re-enter install.
    described() = std::make_unique<Described>();
    described()->columns = std::move(columns);
    // The lists below find their note columns in the description just installed.
    described()->noteWindowList = withAdded(Designed::noteWindowList(), {Table::Header}, [](const Column &c) {
        // Added note-window columns are marked termed only when the column has a positive term.
        return Designed::inChars(c.field, c.caption, 12, true, int(c.term) > 0);
    });
    // Report details take entered columns of both tables. The added columns get width 90 and start
    // hidden, so they are offered without changing what the report shows.
    described()->reportDetails =
        withAdded(Designed::reportDetails(), {Table::Header, Table::Line}, [](const Column &c) {
            // A field present in the other table too gets its table's prefix. With the delivered
            // columns, header bz becomes "a.bz" and line bz becomes "b.bz"; itemcode stays bare.
            const bool shared = find(c.table == Table::Header ? Table::Line : Table::Header, c.field);
            const QString alias = c.table == Table::Header ? QStringLiteral("a.") : QStringLiteral("b.");
            return GridColumn{.name = shared ? alias + c.field : c.field,
                              .title = c.caption,
                              .width = 90,
                              .visible = false,
                              .termed = int(c.term) > 0};
        });
}

// Installs the delivered columns lazily on first use, so every reader below always sees a
// description.
const Described &current()
{
    if (!described())
        install(makeColumns());
    return *described();
}
} // namespace

const QList<Column> &columns() { return current().columns; }

// The columns are copied into the new description, so the caller's list may change afterwards
// without effect.
void useColumns(const QList<Column> &columns) { install(columns); }

void useDeliveredColumns() { install(makeColumns()); }

// current() runs first, so a first call with nothing installed yet returns 1 rather than 0.
int revision()
{
    current();
    return g_revision;
}

// Any table other than Header maps to the line table.
QString tableName(Table table)
{
    return table == Table::Header ? QStringLiteral("xsfh") : QStringLiteral("xsfh_content");
}

// Returns the first column of that table whose field matches in any letter case, or null when none
// does.
const Column *find(Table table, const QString &field)
{
    for (const Column &c : columns())
        if (c.table == table && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A null keep selects every column of the table, in description order.
QStringList fields(Table table, bool (*keep)(const Column &))
{
    QStringList out;
    for (const Column &c : columns())
        if (c.table == table && (!keep || keep(c)))
            out << c.field;
    return out;
}

// Header fields that also exist as line fields. With the delivered columns these are sid and bz.
QStringList sharedFields()
{
    QStringList out;
    for (const QString &f : fields(Table::Header))
        if (find(Table::Line, f))
            out << f;
    return out;
}

// Only columns with a positive showRow are returned. The stable sort orders them by showRow and
// keeps description order among equal rows.
QList<const Column *> shownColumns()
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.showRow > 0)
            out << &c;
    std::stable_sort(out.begin(), out.end(), [](const Column *a, const Column *b) { return a->showRow < b->showRow; });
    return out;
}

// A column counts as entered when it has any editor. With the delivered columns, line mainform has
// none and is left out.
QList<const Column *> entered(Table table)
{
    QList<const Column *> out;
    for (const Column &c : columns())
        if (c.table == table && c.editor != Editor::None)
            out << &c;
    return out;
}

// All searchable header columns come before all searchable line columns, each in description
// order.
QList<const Column *> searched()
{
    QList<const Column *> out;
    for (const Table t : {Table::Header, Table::Line})
        for (const Column &c : columns())
            if (c.table == t && c.search != Search::None)
                out << &c;
    return out;
}

// Header code has no searchLabel and uses its label, while line itemcode uses its own searchLabel.
QString searchLabel(const Column &c) { return c.searchLabel.isEmpty() ? c.label : c.searchLabel; }

QList<const Column *> stateDetails()
{
    return columnsWhere([](const Column &c) { return !c.stateLabel.isEmpty(); });
}

// Without an editor name, the box is named from the field, so line itemcode gives "Edit_itemcode".
QString boxName(const Column &c) { return c.editorName.isEmpty() ? QStringLiteral("Edit_") + c.field : c.editorName; }

// Empty unless the column has a positive term and the settings give a non-empty word for it.
// Otherwise the word is followed by termFollow, so code yields the firm's delivery-note word plus
// "号".
QString firmWord(const Column &c)
{
    const QString word = int(c.term) > 0 ? Settings::term(c.term) : QString();
    return word.isEmpty() ? QString() : word + c.termFollow;
}

// All printed header columns, then all printed line columns.
QList<const Column *> printedColumns() { return printed(Table::Header) + printed(Table::Line); }

QStringList printFields()
{
    const QList<const Column *> header = printed(Table::Header), lines = printed(Table::Line);
    // A field printed in both tables takes the given prefix, so delivered bz prints as "a.bz" and
    // "b.bz". Line sid stays "sid" because the header's sid is not printed.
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

// Built once from the designed list and never rebuilt on install, unlike reportDetails and
// noteWindowList.
const QList<GridColumn> &reportNoteList()
{
    static const QList<GridColumn> g = Designed::reportNoteList();
    return g;
}

// reportDetails and noteWindowList come from the current install and change with it.
const QList<GridColumn> &reportDetails() { return current().reportDetails; }

const QList<GridColumn> &noteWindowList() { return current().noteWindowList; }

// A static list built once from the designed find list; the find-and-select dialog uses it for
// both its grid columns and its field choices.
const QList<GridColumn> &findList()
{
    static const QList<GridColumn> g = Designed::findList();
    return g;
}

// Returns an empty string when the column is not termed, maps to no description column, or the
// settings give no word for its term.
QString termedTitle(const GridColumn &column, const QString &designed)
{
    // With caption "送货单号" and termFollow "号", the chopped caption "送货单" is what gets replaced by
    // the firm's word. The min keeps the chop within the caption's length.
    const Column *c = column.termed ? columnOf(column) : nullptr;
    const QString word = c && int(c->term) > 0 ? Settings::term(c->term) : QString();
    if (word.isEmpty())
        return {};
    // The word alone is replaced where something follows it; a title already carrying the firm's word
    // stays as it is.
    if (!c->termFollow.isEmpty())
        return Relabel::replaced(designed, c->caption.chopped(std::min(c->termFollow.size(), c->caption.size())), word);
    // Without termFollow, the whole title is handed to Relabel::title with the word.
    return Relabel::title(designed, word);
}

// Any column shown as anything other than Plain or Percent counts, so Money and Price fields both
// qualify. The field matches in either table.
bool isMoney(const QString &field)
{
    for (const Column &c : columns())
        if (c.shown != Shown::Plain && c.shown != Shown::Percent && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first matching column with a non-Plain display wins, checked header columns first. Plain is
// returned when none matches.
Shown shownAs(const QString &field)
{
    for (const Column &c : columns())
        if (c.shown != Shown::Plain && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.shown;
    return Shown::Plain;
}

// Plain gives an empty function, which tells callers to show the raw value.
std::function<QString(const QVariant &)> displayFormat(Shown shown)
{
    switch (shown) {
    case Shown::Plain:
        break;
    case Shown::Money:
        return DisplayFormats::money;
    case Shown::Price:
        return DisplayFormats::price;
    case Shown::Percent:
        return DisplayFormats::discount;
    }
    return {};
}

// A column counts as a figure when it is flagged so or sums in its footer. Otherwise the answer
// comes from the described column's number type, and a name with no column is not a figure.
bool isFigure(const GridColumn &column)
{
    if (column.figure || column.footer == Footer::Sum || column.footer == Footer::Money)
        return true;
    const Column *c = columnOf(column);
    return c && c->isNumber();
}

// Figure columns never map to a description column.
const Column *columnOf(const GridColumn &column)
{
    if (column.figure)
        return nullptr;
    const QString name = column.name;
    // The prefixes "a." and "b." pick the header and line table in any letter case. The rest of
    // the name is then looked up in that table.
    if (name.startsWith(QLatin1String("a."), Qt::CaseInsensitive))
        return find(Table::Header, name.mid(2));
    if (name.startsWith(QLatin1String("b."), Qt::CaseInsensitive))
        return find(Table::Line, name.mid(2));
    // A bare name is looked up in the header table first, so "bz" resolves to the header's remark.
    if (const Column *c = find(Table::Header, name))
        return c;
    return find(Table::Line, name);
}

} // namespace NoteDescription
