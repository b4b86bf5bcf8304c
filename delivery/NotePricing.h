#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The price a product gets when it is put on a note line, by the price source of settings row 1011.
// Every way of adding a product (typing, bar code, the product picker) asks here.
namespace NotePricing {

enum class Source { Preset, CustomerLast, ProductLast, Quotation };
// "1", "2", "3" choose the other sources; anything else is the preset price.
Source sourceOf(const QString &row1011);

struct Result
{
    double price = 0;
    bool ok = true;
    QString error; // a database error (the price is then the preset one)
};

// The price for `productCode` and `customerCode`: the last price to this customer, to anyone, or the
// customer's last quotation; the product's preset price `presetPrice` when none is found. A found but
// empty price counts as 0. Lines of the note being entered count only once saved.
Result price(const QSqlDatabase &db, Source source, const QString &customerCode, const QString &productCode,
             double presetPrice);

} // namespace NotePricing
