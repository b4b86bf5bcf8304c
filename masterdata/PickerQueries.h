#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements of the three pickers. Every text the user typed or chose travels as a bound value, so
// an apostrophe, a percent sign or an underscore in a search is just a character of the search.
namespace PickerQueries {

struct Statement
{
    QString sql;
    QVariantList binds;
};

// Active customers whose code, name, phone, initials, address or contact contain `text`, whose region
// contains `region` and whose type contains `type` (each condition only when non-empty).
Statement customers(const QString &text, const QString &region, const QString &type);

// Products by code, name, spec, initials or bar code containing `text` and category containing
// `category`. `customerCode` null: every active product; otherwise the distinct products that appear on
// that customer's notes, inactive ones included.
Statement products(const QString &text, const QString &category, const QString *customerCode);

// Active customers for the multi-picker by code, name, phone, mobile, address or contact.
Statement multiCustomers(const QString &text);

// How much each picker's search box takes: the widest of the columns its text is looked for in (a longer
// text could match nothing).
int customerTextWidth();
int productTextWidth();
int multiCustomerTextWidth();

// The values of the region drop-down: regions are kept under 地区 by older databases and under 省份 by the
// pick-list and customer windows, so both are offered (each value once, in name order).
Statement regions();
// The values of the customer-type drop-down and of the product-category drop-down.
Statement customerTypes();
Statement categories();

// Runs a statement on con1 and returns its first column (nothing when it fails).
QStringList firstColumn(const Statement &s);

} // namespace PickerQueries
