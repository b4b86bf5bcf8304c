/*
 * Gives the designed column lists of four grids (the reports window's note list and detail list,
 * the note window's note list and the find window's list) as plain values, from which
 * NoteDescription builds the lists it keeps. Columns sized in pixels come from termed() or brace
 * rows, and columns sized in characters come from inChars(). Each call builds a new list, and
 * nothing is shared between calls.
 */
#include "delivery/NoteDescriptionGrids.h"

namespace NoteDescription::Designed {

using F = Footer;

namespace {
// A note column of a grid whose title takes the firm's word.
GridColumn termed(const QString &name, const QString &title, int width, Footer footer = F::None)
{
    // Visible, not a figure, and chars left 0, so the grid takes width in pixels.
    return GridColumn{.name = name, .title = title, .width = width, .footer = footer, .termed = true};
}
} // namespace

GridColumn inChars(const QString &name, const QString &title, int chars, bool visible, bool isTermed, Footer footer)
{
    // Width stays 0, so the grid sizes the column by chars, as GridColumn requires.
    return GridColumn{
        .name = name, .title = title, .footer = footer, .visible = visible, .termed = isTermed, .chars = chars};
}

QList<GridColumn> reportNoteList()
{
    // Brace rows fill name, title, width, footer, visible and figure in that order. For example,
    // "zfh" (50 px, Sum, visible, figure) is a figure of the statement, so columnOf() finds no
    // note column for it. "username" is neither termed nor a figure, so it keeps its designed
    // title.
    return {
        termed("clientname", "客户名称", 160, F::Total),
        termed("code", "送货单号", 110, F::Count),
        termed("orderdate", "送货日期", 90),
        termed("payment", "付款方式", 70),
        {"username", "制单人", 70},
        {"zfh", "条目", 50, F::Sum, true, true},
        {"zje", "单据金额", 100, F::Money, true, true},
        {"zcb", "成本额", 100, F::Money, true, true},
        {"zlr", "毛利润", 100, F::Money, true, true},
    };
}

// The detail statement selects every column of both tables; its field names keep the spelling the
// firm's saved grid layouts and the column captions know.
QList<GridColumn> reportDetails()
{
    // Each is hidden by default. It takes the firm's word only when isTermed is passed:
    // "ContactMan" and the sign-back and payment columns keep their designed titles.
    auto hidden = [](const QString &name, const QString &title, int width, bool isTermed = false) {
        return GridColumn{.name = name, .title = title, .width = width, .visible = false, .termed = isTermed};
    };
    // The first column carries the "合计：" footer and the second the row count. "money" is the only
    // designed column here without the firm's word. "b.Bz" and "a.Bz" keep their table alias
    // because bz is in both tables.
    return {
        termed("mainform", "送货单号", 110, F::Total),
        termed("OrderDate", "送货日期", 90, F::Count),
        termed("ClientName", "客户名称", 160),
        termed("Payment", "结算方式", 70),
        termed("HandMan", "业务员", 70),
        termed("itemname", "产品名称", 160),
        termed("spec", "规格", 80),
        termed("color", "颜色", 60),
        termed("unit", "单位", 50),
        termed("countt", "数量", 70, F::Sum),
        termed("price", "单价", 80),
        termed("zk", "折扣", 50),
        {"money", "金额", 100, F::Money},
        termed("b.Bz", "备注", 120),
        termed("cbj", "成本价", 80),
        termed("cb", "成本额", 100, F::Money),
        termed("lr", "毛利润", 100, F::Money),
        hidden("ClientCode", "客户编号", 90, true),
        hidden("Tel", "客户电话", 100, true),
        hidden("ContactMan", "联系人", 70),
        hidden("Address", "客户地址", 160, true),
        hidden("itemcode", "产品编码", 90, true),
        hidden("TypeName", "产品类别", 80, true),
        hidden("Dy", "打印", 40),
        hidden("DyMan", "打印人员", 70, true),
        hidden("DyRq", "打印日期", 130, true),
        hidden("Sh", "签回", 40),
        hidden("ShMan", "签回人员", 70),
        hidden("ShRq", "签回日期", 130),
        hidden("Sk", "收款", 40),
        hidden("SkMan", "收款人员", 70),
        hidden("SkRq", "收款日期", 130),
        hidden("CarNumber", "送货车号", 90, true),
        hidden("ExpressNo", "货运单号", 100),
        hidden("UserName", "制单人", 70),
        hidden("MakeDate", "制单日期", 130),
        hidden("PostName", "托运公司", 100, true),
        hidden("a.Bz", "单据备注", 120, true),
        hidden("OrderNo", "订单编号", 90, true),
        hidden("SignClient", "客签人员", 70),
        hidden("ContractNo", "合同号码", 90, true),
        hidden("Custom1", "自定义字段1", 90, true),
        hidden("Custom2", "自定义字段2", 90, true),
        hidden("Custom3", "自定义字段3", 90, true),
        hidden("Custom4", "自定义字段4", 90, true),
        hidden("Custom5", "自定义字段5", 90, true),
    };
}

// The note window's list keeps the titles of its own design ("状态|打印": a title band over the states).
QList<GridColumn> noteWindowList()
{
    // The arguments are name, title, chars, visible, termed and footer. For example, "clientcode"
    // is 10 characters wide, hidden by default and termed. The four state columns are 4 characters
    // wide and never termed.
    return {
        inChars("clientcode", "客户编号", 10, false, true),
        inChars("clientname", "客户名称", 16, true, true, F::Total),
        inChars("address", "客户地址", 20, false, true),
        inChars("tel", "客户电话", 12, false, true),
        inChars("code", "送货单号", 18, true, true, F::Count),
        inChars("orderdate", "送货日期", 10, true, true),
        inChars("dy", "状态|打印", 4, true, false),
        inChars("sh", "状态|签回", 4, true, false),
        inChars("sk", "状态|收款", 4, true, false),
        inChars("zf", "状态|作废", 4, true, false),
        inChars("contactman", "联系人", 8, false, false),
        inChars("payment", "结算方式", 8, true, true),
        inChars("ExpressNo", "货运单号", 12, true, false),
        inChars("Total", "单据金额", 12, true, false, F::Money),
        inChars("cbtotal", "成本额", 12, false, false, F::Money),
        inChars("lrtotal", "毛利润", 12, false, false, F::Money),
        inChars("username", "制单人", 8, false, false),
        inChars("makedate", "制单日期", 18, true, false),
        inChars("dyman", "打印人员", 8, true, true),
        inChars("dyrq", "打印日期", 18, true, true),
        inChars("shman", "签回人员", 8, true, false),
        inChars("shrq", "签回日期", 18, true, false),
        inChars("skman", "收款人员", 8, true, false),
        inChars("skrq", "收款日期", 18, true, false),
        inChars("zfman", "作废人员", 8, false, false),
        inChars("zfrq", "作废日期", 18, false, false),
        inChars("handman", "业务员", 8, true, true),
        inChars("postname", "托运公司", 12, false, true),
        inChars("bz", "发货备注", 20, false, true),
        inChars("CarNumber", "送货车号", 10, false, true),
        inChars("ContractNo", "合同号码", 12, true, true),
        inChars("SignClient", "客签人员", 8, false, false),
    };
}

QList<GridColumn> findList()
{
    // All five columns are visible, sized in pixels, without a footer and without the firm's word.
    return {
        {"Code", "送货单号", 100},  {"clientname", "客户名称", 100}, {"orderdate", "送货日期", 80},
        {"username", "制单人", 80}, {"payment", "结算方式", 65},
    };
}

} // namespace NoteDescription::Designed
