#pragma once
#include "shell/SettingsRows.h"

#include <QHash>
#include <QList>
#include <QString>

// The one way windows read a settings row of DataBaseInfo and a firm's own word for a built-in term.
// Rows are named by the constants of SettingsRows.h, terms by the positions of Term below.
//
// Where a row's text comes from (the same rule for every row and every caller):
//   1. the main window's settings cache when it holds the row: the login fills it with the rows it keeps
//      (SysParamsCache::cachedRows) and the settings windows refresh it when they save, so a window sees
//      the value as of the login or the last save in the program;
//   2. otherwise the table itself (before the login, without a main window, and for rows the cache does
//      not keep);
//   3. a row in neither, or a table that cannot be read, reads as the empty text.
// There is no other fallback: a caller that wants a default for an empty text applies it itself.
//
// Typed readers on top of that text:
//   - flag: on exactly when the text is "Y" (upper case, no blanks; " Y " and "y" are off, a missing row
//     is off), the rule every stored flag follows (Sql::isFlagOn);
//   - switchedOff: exactly "N". For the switches whose missing row counts as on ("N" hides, anything else
//     shows), so a firm's file without the row keeps the feature;
//   - number: SettingsEncoding's integer text, `fallback` when empty or malformed.
namespace Settings {

QString text(int row);
bool flag(int row);
bool switchedOff(int row);
int number(int row, int fallback);

// Rows a window keeps as they were when it opened: read once, by the same rule as text() (the cached rows
// from the cache, the rest in one read of the table), then asked with the same typed readers. A row not
// asked for when reading reads as the empty text.
class Snapshot
{
public:
    Snapshot() = default;
    static Snapshot read(const QList<int> &rows);

    QString text(int row) const { return m_rows.value(row); }
    bool flag(int row) const;
    bool switchedOff(int row) const;
    int number(int row, int fallback) const;

private:
    QHash<int, QString> m_rows;
};

// Whether the clerk is offered the single SMS for a note at `moment`: the SMS mode of row 1041 is exactly
// "1" (after the note is saved) or "2" (after it is printed from the note window); "0", empty or anything
// else offers nothing. The note window asks here after a save, the print service after a print of the note.
enum class SmsMoment { AfterSave = 1, AfterPrint = 2 };
bool smsWanted(SmsMoment moment);

// Positions of the firm's terms (tSysField in fCode order, position 1 first): each names the built-in word
// the firm may replace.
enum class Term : int {
    Delivery = 1,    // 送货
    DeliveryNote,    // 送货单
    Customer,        // 客户
    CustomerCode,    // 客户编号
    CustomerName,    // 客户名称
    CustomerAddress, // 客户地址
    CarNumber,       // 送货车号
    DeliveryDate,    // 送货日期
    ContractNo,      // 合同号码
    Salesman,        // 业务员
    Product,         // 产品
    ProductCode,     // 产品编号
    ProductName,     // 产品名称
    Spec,            // 规格
    Unit,            // 单位
    Quantity,        // 数量
    Price,           // 单价
    Amount,          // 金额
    LineRemark,      // 明细备注
    MadeBy,          // 制单人
    PrintedBy,       // 打印人员
    PrintDate,       // 打印日期
    Remark,          // 备注
    OrderNo,         // 订单编号
    Colour,          // 颜色
    Payment,         // 付款方式
    Discount,        // 折扣
    Custom1,         // 自定义字段一 ... 五
    Custom2,
    Custom3,
    Custom4,
    Custom5,
    CostPrice,       // 成本价
    Cost,            // 成本额
    Profit,          // 毛利润
    Carrier,         // 托运公司
    ProductCategory, // 产品类别
};

// The firm's word for `term`; empty means: keep the built-in word. Read from the main window's list of
// terms once it is filled (the login loads it, the system settings window refreshes it), otherwise from
// tSysField. Positions outside 1 to SysFieldsList::kCount, and positions past the firm's rows, read empty.
QString term(Term term);
// The same by a position number, for tables that keep positions as numbers.
QString termAt(int position);

} // namespace Settings
