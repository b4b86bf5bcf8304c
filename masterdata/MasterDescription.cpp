#include "masterdata/MasterDescription.h"

#include "shell/DisplayFormats.h"
#include "shell/PickLists.h"
#include "shell/SettingsRows.h"

namespace {
using K = MasterDescription::Kind;
using F = MasterDescription::Field;
using C = MasterDescription::Column;

// Values at their widest in the lists: a sum of money as the lists show it, a mobile number, a bar code
// (EAN-13 and the longer codes of the same width).
QString widestMoney() { return DisplayFormats::money(8888888.88); }
const char *const kWidestMobile = "13888888888";
const char *const kWidestBarCode = "6988888888888";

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
    d.rightNew = 16, d.rightEdit = 17, d.rightDelete = 18, d.rightPrint = 19, d.rightDesign = 20;
    d.pages = {QStringLiteral("联系信息"), QStringLiteral("其他信息")};
    d.searchBoxes = {{QStringLiteral("code"), QStringLiteral("客户编号：")},
                     {QStringLiteral("name"), QStringLiteral("客户名称：")},
                     {QStringLiteral("tel"), QStringLiteral("电    话：")},
                     {QStringLiteral("contactman"), QStringLiteral("联 系 人：")}};
    d.fields = {F{"code", "客户编号："},
                F{"spell", "助 记 码："},
                F{"name", "客户名称："},
                F{"zones", "所属省份：", K::PickList, PickLists::kProvince},
                F{"City", "城    市：", K::PickList, PickLists::kCity},
                F{"Citys", "城    区："},
                F{"ctype", "客户类型：", K::PickList, PickLists::kCustomerType},
                F{"postcode", "托运公司：", K::PickList, PickLists::kCarrier},
                F{"address", "客户地址："},
                F{"zipcode", "邮    编："},
                F{"tel", "电    话："},
                F{"fax", "传    真："},
                F{"contactman", "联 系 人："},
                F{"mobilphone", "移动电话："},
                F{"ywgd", "业 务 员：", K::PickList, PickLists::kSalesman, 255},
                F{"simple", "付款方式：", K::PickList, PickLists::kPayment},
                F{"memo", "备    注：", K::Memo},
                F{"QQNumber", "QQ号  码：", K::Text, {}, 50, 1},
                F{"Email", "电子邮箱：", K::Text, {}, 50, 1},
                F{"Url", "公司主页：", K::Text, {}, 50, 1},
                F{"BankName", "开户银行：", K::Text, {}, 50, 1},
                F{"BankAccount", "银行账号：", K::Text, {}, 50, 1},
                F{"Credit", "信誉额度：", K::Money, {}, 0, 1},
                F{"TaxNumber", "税    号：", K::Text, {}, 50, 1},
                F{"Flags", "状    态：", K::Check, {}, 0, 1}};
    d.columns = {C{"code", "客户编号", 74},
                 C{"name", "客户名称", 100},
                 C{"simple", "付款方式", 79},
                 C{"tel", "电话号码", 100},
                 C{"fax", "传真号码", 100},
                 C{"contactman", "联系人", 80},
                 C{"mobilphone", "手机号码", 80, false, kWidestMobile},
                 C{"postcode", "托运公司", 100},
                 C{"address", "客户地址", 200},
                 C{"ywgd", "业务跟单", 100, true},
                 C{"zipcode", "邮政编码", 70, true},
                 C{"ctype", "客户类型", 65, true},
                 C{"memo", "备注", 100, true},
                 C{"spell", "助记码", 60},
                 C{"zones", "所属地区", 65, true},
                 C{"City", "城市", 70, true},
                 C{"Citys", "城区", 100, true},
                 C{"CarNumber", "送货车号", 70, true},
                 C{"QQNumber", "QQ号码", 65, true},
                 C{"Email", "电子邮箱", 80, true},
                 C{"Url", "公司主页", 80, true},
                 C{"BankName", "开户银行", 80, true},
                 C{"BankAccount", "银行账号", 90, true},
                 C{"Credit", "信誉额度", 65, true, widestMoney()},
                 C{"TaxNumber", "税号", 70, true},
                 C{"Flags", "状态", 35, true}};
    d.terms = {{4, "code"}, {5, "name"}, {6, "address"}, {10, "ywgd"}, {26, "simple"}, {36, "postcode"}};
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
    d.fields = {F{"code", "产品编号："},
                F{"Spell", "助 记 码："},
                F{"name", "产品名称：", K::Text, {}, 100},
                F{"spec", "规    格："},
                F{"color", "颜    色：", K::PickList, PickLists::kColour},
                F{"unit", "单    位：", K::PickList, PickLists::kUnit},
                F{"parent", "类    别：", K::PickList, QStringLiteral("tProductType")},
                F{"tysj", "预 售 价：", K::Price, {}, 0},
                F{"cbj", "成 本 价：", K::Price, {}, 0},
                F{"BarCode", "条 形 码："},
                F{"bz", "备    注：", K::Memo, {}, 200},
                F{"Flags", "状    态：", K::Check, {}, 0},
                F{"PicPath", "图片路径：", K::Text, {}, 255}};
    d.columns = {C{"code", "产品编号", 74},
                 C{"name", "产品名称", 100},
                 C{"spec", "规格", 200},
                 C{"color", "颜色", 70},
                 C{"parent", "类别", 60},
                 C{"unit", "单位", 50},
                 C{"tysj", "预售价", 60, false, widestMoney()},
                 C{"cbj", "成本价", 60, false, widestMoney()},
                 C{"BarCode", "条形码", 100, false, kWidestBarCode},
                 C{"bz", "备注", 150, true},
                 C{"Spell", "助记码", 65},
                 C{"Flags", "状态", 35},
                 C{"PicPath", "图片路径", 200, true}};
    d.terms = {{12, "code"}, {13, "name"}, {14, "spec"}, {15, "unit"}, {25, "color"}};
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
    static const MasterDescription d = makeCustomers();
    return d;
}

const MasterDescription &MasterDescription::products()
{
    static const MasterDescription d = makeProducts();
    return d;
}

bool MasterDescription::holdsLines(const QString &column) const
{
    for (const Field &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind == Kind::Memo;
    return false;
}

int MasterDescription::typedWidth(const QString &column) const
{
    for (const Field &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind == Kind::Text || f.kind == Kind::PickList ? f.maxLength : 0;
    return 0;
}

MasterDescription::Kind MasterDescription::kindOf(const QString &column) const
{
    for (const Field &f : fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return f.kind;
    return Kind::Text;
}
