#pragma once
#include "masterdata/MasterDescription.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Inserting the rows of a worksheet as products (ItemCode) or customers (Client). Each row is checked
// and either inserted or listed as failed ("第【n】行..."), and the walk goes on; a text cell longer than the
// window's editor allows for its column fails its row ("第【n】行客户名称超过50个字符！"), and so does a price
// beyond what a sum of money can hold ("第【n】行预售价超出允许的范围：1e308"). Text cells are stored without
// control characters, direction controls and, outside the memos, without tabs and line breaks. All rows
// are written in one transaction, so ten thousand rows take about as long as writing them does.
namespace ExcelImport {

enum class Kind { Products, Customers };

// One of the mapping lists: the label it carries, the column it fills, whether the column holds a number.
// The lists are the rows the master description marks as imported (`MasterDescription::Row::imported`),
// in the order of its `importOrder`: code and name first.
using Field = MasterDescription::ImportField;
const QList<Field> &fields(Kind kind);
const MasterDescription &description(Kind kind);
// "产品" or "客户": the word in the messages.
QString word(Kind kind);
QString tableOf(Kind kind);

// Which sheet column feeds which field: `sheetColumn[i]` for fields(kind)[i], -1 for none. The code may
// also be drawn from the numbering (`autoCode`).
struct Plan
{
    Kind kind = Kind::Products;
    bool autoCode = false;
    QList<int> sheetColumn;
};

struct Result
{
    QStringList failures; // "第【n】行..." and "重复的...编号：..." lines, in row order
    int inserted = 0;
    QString error; // an unexpected database failure that stopped the walk (rows before it stay)
};

// Walks `rows` (the records of the sheet, n = 1 for the first) on `db`. `progress(n)` after each row.
Result run(QSqlDatabase db, const Plan &plan, const QList<QStringList> &rows, const QDate &today,
           const std::function<void(int)> &progress = {});
// The same over `rowCount` rows handed over one at a time by `rowAt(i)` (i from 0), so that a sheet kept
// in compact form is never laid out whole.
Result run(QSqlDatabase db, const Plan &plan, int rowCount, const std::function<QStringList(int)> &rowAt,
           const QDate &today, const std::function<void(int)> &progress = {});

} // namespace ExcelImport
