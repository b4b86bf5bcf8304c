/*
 * Builds the customer and product descriptions from row lists written with Row's chainable
 * builders. completed() then derives the editor fields, the grid columns in grid order, the import
 * mapping list and the designer's data-set key and fields. Each description is built once on first
 * use and kept for the life of the program. Name lookups (typedWidth, kindOf, holdsLines) search
 * only rows that have an editor.
 */
#include "masterdata/MasterDescription.h"

#include "shell/DisplayFormats.h"
#include "shell/PickLists.h"
#include "shell/SettingsRows.h"

namespace {
using K = MasterDescription::Kind;
using R = MasterDescription::Row;

// Values at their widest in the lists: a sum of money as the lists show it, a mobile number, a bar code
// (EAN-13 and the longer codes of the same width).
QString widestMoney() { return DisplayFormats::money(8888888.88); }
// Sample values at the widest a column must show whole; the grid uses them only to size its
// columns.
const QString kWidestMobile = QStringLiteral("13888888888");
const QString kWidestBarCode = QStringLiteral("6988888888888");

// The rows named by `order` first, in its order, then the other rows `wanted` takes, in their own order.
QList<const R *> ordered(const QList<R> &rows, const QStringList &order, bool (*wanted)(const R &))
{
    // Names are matched ignoring case, and the contains() checks keep a row from appearing twice.
    // For example, rows a,b,c,d all wanted with order {"c","A","C"} give c,a,b,d. A name that
    // matches no wanted row is skipped.
    QList<const R *> out;
    for (const QString &name : order)
        for (const R &r : rows)
            if (wanted(r) && r.field.compare(name, Qt::CaseInsensitive) == 0 && !out.contains(&r))
                out << &r;
    for (const R &r : rows)
        if (wanted(r) && !out.contains(&r))
            out << &r;
    return out;
}

// What every reader takes from the rows: editors, grid columns, import lists, the designer's fields.
MasterDescription completed(MasterDescription d)
{
    // Editor fields are the rows with a label, in the rows' own order, which is also the editors'
    // order on their pages.
    for (const R &r : std::as_const(d.rows))
        if (!r.label.isEmpty())
            d.fields << r;
    // Grid columns are copies of the titled rows, in gridOrder first.
    for (const R *r : ordered(d.rows, d.gridOrder, [](const R &r) { return !r.title.isEmpty(); }))
        d.columns << *r;
    // Money and Price rows import as numbers; for products this means tysj and cbj.
    for (const R *r : ordered(d.rows, d.importOrder, [](const R &r) { return !r.importLabel.isEmpty(); }))
        d.importFields << MasterDescription::ImportField{r->importLabel, r->field,
                                                         r->kind == K::Money || r->kind == K::Price};
    // For example, the customers' key becomes "FClient.Client" and the products' key becomes
    // "FProduct.Product".
    d.dataSet.key = d.formName + QLatin1Char('.') + d.dataSetName;
    // The designer's fields list every row, including ones with neither editor nor column, such as
    // ID and Choice.
    for (const R &r : std::as_const(d.rows))
        d.dataSet.fields << r.field;
    return d;
}

MasterDescription makeCustomers()
{
    MasterDescription d;
    d.table = QStringLiteral("Client");
    d.formName = QStringLiteral("FClient");
    d.caption = QStringLiteral("客户资料管理");
    d.actionName = QStringLiteral("Act_Client");
    d.layoutCode = QStringLiteral("C001");
    d.numberingClass = QStringLiteral("C");
    d.codeWord = QStringLiteral(" 客户编码：");
    d.nameWord = QStringLiteral(" 客户名称：");
    d.inUseWord = QStringLiteral("客户编号：");
    d.codeCaption = QStringLiteral("客户编号");
    d.nameCaption = QStringLiteral("客户名称");
    d.recordWord = QStringLiteral("客户");
    d.spellField = QStringLiteral("spell");
    d.probeTable = QStringLiteral("xsfh");
    d.probeColumn = QStringLiteral("ClientCode");
    d.quotationColumn = QStringLiteral("fCCode");
    d.deleteOneQuestion =
        QStringLiteral("你确定要删除当前记录吗？注意：与之关联客户报价的记录也会一并删除，删除后不可恢复！");
    d.orderRow = SettingsRow::kCustomerQuotationsLatestFirst;
    // The comma operator chains the five right numbers that the window checks for new, edit,
    // delete, print and design.
    d.rightNew = 16, d.rightEdit = 17, d.rightDelete = 18, d.rightPrint = 19, d.rightDesign = 20;
    d.pages = {QStringLiteral("联系信息"), QStringLiteral("其他信息")};
    d.searchBoxes = {{QStringLiteral("code"), QStringLiteral("客户编号：")},
                     {QStringLiteral("name"), QStringLiteral("客户名称：")},
                     {QStringLiteral("tel"), QStringLiteral("电    话：")},
                     {QStringLiteral("contactman"), QStringLiteral("联 系 人：")}};
    d.dataSetName = QStringLiteral("Client");
    // Rows without onPage() go on the first page ("联系信息"), and onPage(1) puts a row on "其他信息".
    d.rows = {
        R("ID"),
        R("code").edit("客户编号：").inGrid("客户编号", 74).imported(),
        R("spell").edit("助 记 码：").inGrid("助记码", 60),
        R("name").edit("客户名称：").inGrid("客户名称", 100).imported(),
        R("zones")
            .edit("所属省份：", K::PickList, PickLists::kProvince)
            .inGrid("所属地区", 65)
            .hidden()
            .imported("地    区："),
        R("City").edit("城    市：", K::PickList, PickLists::kCity).inGrid("城市", 70).hidden(),
        R("Citys").edit("城    区：").inGrid("城区", 100).hidden(),
        R("ctype").edit("客户类型：", K::PickList, PickLists::kCustomerType).inGrid("客户类型", 65).hidden(),
        R("postcode").edit("托运公司：", K::PickList, PickLists::kCarrier).inGrid("托运公司", 100),
        R("address").edit("客户地址：").inGrid("客户地址", 200).imported("地    址："),
        R("zipcode").edit("邮    编：").inGrid("邮政编码", 70).hidden(),
        R("tel").edit("电    话：").inGrid("电话号码", 100).imported(),
        R("fax").edit("传    真：").inGrid("传真号码", 100).imported(),
        R("contactman").edit("联 系 人：").inGrid("联系人", 80).imported(),
        R("mobilphone").edit("移动电话：").inGrid("手机号码", 80).widestValue(kWidestMobile).imported(),
        R("ywgd").edit("业 务 员：", K::PickList, PickLists::kSalesman).chars(255).inGrid("业务跟单", 100).hidden(),
        R("simple").edit("付款方式：", K::PickList, PickLists::kPayment).inGrid("付款方式", 79).imported(),
        R("memo").edit("备    注：", K::Memo).inGrid("备注", 100).hidden().imported(),
        R("CarNumber").inGrid("送货车号", 70).hidden(),
        R("QQNumber").edit("QQ号  码：").onPage(1).inGrid("QQ号码", 65).hidden(),
        R("Email").edit("电子邮箱：").onPage(1).inGrid("电子邮箱", 80).hidden(),
        R("Url").edit("公司主页：").onPage(1).inGrid("公司主页", 80).hidden(),
        R("BankName").edit("开户银行：").onPage(1).inGrid("开户银行", 80).hidden(),
        R("BankAccount").edit("银行账号：").onPage(1).inGrid("银行账号", 90).hidden(),
        R("Credit").edit("信誉额度：", K::Money).onPage(1).inGrid("信誉额度", 65).hidden().widestValue(widestMoney()),
        R("TaxNumber").edit("税    号：").onPage(1).inGrid("税号", 70).hidden(),
        R("Flags").edit("状    态：", K::Check).onPage(1).inGrid("状态", 35).hidden(),
        R("Choice")};
    // Every titled customer row is named here, so no row follows in its own order.
    d.gridOrder = {"code",     "name",        "simple", "tel",       "fax",      "contactman", "mobilphone",
                   "postcode", "address",     "ywgd",   "zipcode",   "ctype",    "memo",       "spell",
                   "zones",    "City",        "Citys",  "CarNumber", "QQNumber", "Email",      "Url",
                   "BankName", "BankAccount", "Credit", "TaxNumber", "Flags"};
    // This names all ten imported customer rows.
    d.importOrder = {"code", "name", "address", "memo", "tel", "fax", "contactman", "mobilphone", "zones", "simple"};
    // Pairs of a custom term number and the field whose label and grid title it renames.
    d.terms = {{4, "code"}, {5, "name"}, {6, "address"}, {10, "ywgd"}, {26, "simple"}, {36, "postcode"}};
    // Customer copies are kept in xsfh (keyed by ClientCode) and tQuotation (keyed by fCCode). In
    // xsfh, postname takes the postcode field's value.
    d.cascades = {{QStringLiteral("xsfh"),
                   QStringLiteral("ClientCode"),
                   {{"ClientCode", "code"},
                    {"clientname", "name"},
                    {"contactman", "contactman"},
                    {"tel", "tel"},
                    {"address", "address"},
                    {"postname", "postcode"}}},
                  {QStringLiteral("tQuotation"), QStringLiteral("fCCode"), {{"fCCode", "code"}, {"fCName", "name"}}}};
    return d;
}

MasterDescription makeProducts()
{
    MasterDescription d;
    d.table = QStringLiteral("ItemCode");
    d.formName = QStringLiteral("FProduct");
    d.caption = QStringLiteral("产品资料管理");
    d.actionName = QStringLiteral("Act_Product");
    d.layoutCode = QStringLiteral("P001");
    d.numberingClass = QStringLiteral("B");
    d.codeWord = QStringLiteral(" 产品编码：");
    d.nameWord = QStringLiteral(" 产品名称：");
    d.inUseWord = QStringLiteral("产品编码：");
    d.codeCaption = QStringLiteral("产品编号");
    d.nameCaption = QStringLiteral("产品名称");
    d.recordWord = QStringLiteral("产品");
    d.spellField = QStringLiteral("Spell");
    d.probeTable = QStringLiteral("xsfh_content");
    d.probeColumn = QStringLiteral("ItemCode");
    d.quotationColumn = QStringLiteral("fPCode");
    d.deleteOneQuestion =
        QStringLiteral("你确定要删除当前选择记录吗？注意：与之关联客户报价的记录也会一并删除，删除后不可恢复！");
    d.orderRow = SettingsRow::kProductQuotationsLatestFirst;
    d.rightNew = 9, d.rightEdit = 10, d.rightDelete = 11, d.rightPrint = 12, d.rightDesign = 13;
    d.pages = {QStringLiteral("产品信息")};
    d.searchBoxes = {{QStringLiteral("code"), QStringLiteral("产品编号：")},
                     {QStringLiteral("name"), QStringLiteral("产品名称：")},
                     {QStringLiteral("spec"), QStringLiteral("规    格：")},
                     {QStringLiteral("color"), QStringLiteral("颜    色：")}};
    d.dataSetName = QStringLiteral("Product");
    d.rows = {R("ID"),
              R("code").edit("产品编号：").inGrid("产品编号", 74).imported(),
              R("Spell").edit("助 记 码：").inGrid("助记码", 65),
              R("name").edit("产品名称：").chars(100).inGrid("产品名称", 100).imported(),
              R("spec").edit("规    格：").inGrid("规格", 200).imported(),
              R("color").edit("颜    色：", K::PickList, PickLists::kColour).inGrid("颜色", 70).imported(),
              R("unit").edit("单    位：", K::PickList, PickLists::kUnit).inGrid("单位", 50).imported(),
              R("parent").edit("类    别：", K::PickList, QStringLiteral("tProductType")).inGrid("类别", 60).imported(),
              R("tysj").edit("预 售 价：", K::Price).inGrid("预售价", 60).widestValue(widestMoney()).imported(),
              R("cbj").edit("成 本 价：", K::Price).inGrid("成本价", 60).widestValue(widestMoney()).imported(),
              R("BarCode").edit("条 形 码：").inGrid("条形码", 100).widestValue(kWidestBarCode),
              R("bz").edit("备    注：", K::Memo).chars(200).inGrid("备注", 150).hidden().imported(),
              R("Flags").edit("状    态：", K::Check).inGrid("状态", 35),
              R("PicPath").edit("图片路径：").chars(255).inGrid("图片路径", 200).hidden().imported(),
              R("Choice")};
    // All thirteen titled product rows are named, so the grid order is exactly this list.
    d.gridOrder = {"code", "name",    "spec", "color", "parent", "unit",   "tysj",
                   "cbj",  "BarCode", "bz",   "Spell", "Flags",  "PicPath"};
    d.importOrder = {"code", "name", "spec", "PicPath", "color", "parent", "unit", "tysj", "cbj", "bz"};
    d.terms = {{12, "code"}, {13, "name"}, {14, "spec"}, {15, "unit"}, {25, "color"}};
    // Both product copies take the category too: typename in xsfh_content and fType in tQuotation.
    d.cascades = {{QStringLiteral("xsfh_content"),
                   QStringLiteral("ItemCode"),
                   {{"ItemCode", "code"},
                    {"itemname", "name"},
                    {"spec", "spec"},
                    {"color", "color"},
                    {"unit", "unit"},
                    {"typename", "parent"}}},
                  {QStringLiteral("tQuotation"),
                   QStringLiteral("fPCode"),
                   {{"fPCode", "code"},
                    {"fPName", "name"},
                    {"fSpec", "spec"},
                    {"fColor", "color"},
                    {"fUnit", "unit"},
                    {"fType", "parent"}}}};
    return d;
}
} // namespace

const MasterDescription &MasterDescription::customers()
{
    // The function-local static is built on the first call only, and the returned reference stays
    // valid for the program's life.
    static const MasterDescription d = completed(makeCustomers());
    return d;
}

const MasterDescription &MasterDescription::products()
{
    static const MasterDescription d = completed(makeProducts());
    return d;
}

bool MasterDescription::holdsLines(const QString &column) const
{
    // Only rows with an editor are searched, and the first case-insensitive match decides. A
    // customer column such as "CarNumber", which has a grid column but no editor, therefore gives
    // false.
    for (const Row &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind == Kind::Memo;
    return false;
}

int MasterDescription::typedWidth(const QString &column) const
{
    for (const Row &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind == Kind::Text || f.kind == Kind::PickList ? f.maxLength : 0;
    return 0;
}

MasterDescription::Kind MasterDescription::kindOf(const QString &column) const
{
    for (const Row &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind;
    // An undescribed column, or one without an editor, counts as Text.
    return Kind::Text;
}

using Row = MasterDescription::Row;

Row Row::edit(const char *caption, Kind k, const QString &list) const
{
    // Each builder changes a copy and returns it, so a chain builds up one value and never alters
    // the row it started from.
    Row r = *this;
    r.label = QString::fromUtf8(caption);
    r.kind = k;
    r.pickType = list;
    return r;
}

Row Row::chars(int width) const
{
    Row r = *this;
    r.maxLength = width;
    return r;
}

Row Row::onPage(int p) const
{
    Row r = *this;
    r.page = p;
    return r;
}

Row Row::inGrid(const char *caption, int pixels) const
{
    Row r = *this;
    r.title = QString::fromUtf8(caption);
    r.width = pixels;
    return r;
}

Row Row::hidden() const
{
    Row r = *this;
    r.gridHidden = true;
    return r;
}

Row Row::widestValue(const QString &value) const
{
    Row r = *this;
    r.widest = value;
    return r;
}

Row Row::imported(const char *caption) const
{
    Row r = *this;
    // With no caption the editor's label is copied at call time, so imported() must follow edit()
    // in a chain. Called before edit(), it copies an empty label and the row is left out of the
    // import.
    r.importLabel = caption ? QString::fromUtf8(caption) : label;
    return r;
}
