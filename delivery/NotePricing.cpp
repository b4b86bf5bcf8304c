/*
 * Picks a product's price for a note line. The settings text chooses a Source; price() then
 * returns the preset price, or reads the latest matching price from saved note lines or from
 * quotations. A query failure keeps the preset price, sets ok false and records the error text.
 */
#include "delivery/NotePricing.h"

#include "platform/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NotePricing {

// Trimming makes " 3" pick Quotation; an empty text gives Preset.
Source sourceOf(const QString &row1011)
{
    const QString t = row1011.trimmed();
    if (t == QLatin1String("1"))
        return Source::CustomerLast;
    if (t == QLatin1String("2"))
        return Source::ProductLast;
    if (t == QLatin1String("3"))
        return Source::Quotation;
    return Source::Preset;
}

Result price(const QSqlDatabase &db, Source source, const QString &customerCode, const QString &productCode,
             double presetPrice)
{
    Result r;
    // Set first, so Preset, a search with no row, and a failed query all return the preset price.
    r.price = presetPrice;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    switch (source) {
    case Source::Preset:
        return r;
    case Source::CustomerLast:
        // The highest line sid wins, so the newest saved line among the customer's notes gives the
        // price.
        q.prepare(QStringLiteral("Select D.price From xsfh_content As D Join xsfh As M On M.code = D.mainform "
                                 "Where M.clientcode = ? And D.itemcode = ? Order By D.sid Desc Limit 1"));
        q.addBindValue(customerCode);
        q.addBindValue(productCode);
        break;
    case Source::ProductLast:
        // The inner join keeps only lines whose note header exists.
        q.prepare(QStringLiteral("Select D.price From xsfh_content As D Join xsfh As M On M.code = D.mainform "
                                 "Where D.itemcode = ? Order By D.sid Desc Limit 1"));
        q.addBindValue(productCode);
        break;
    case Source::Quotation:
        q.prepare(QStringLiteral("Select fPrice From tQuotation Where fCCode = ? And fPCode = ? "
                                 "Order By fID Desc Limit 1"));
        q.addBindValue(customerCode);
        q.addBindValue(productCode);
        break;
    }
    if (!q.exec()) {
        r.ok = false;
        r.error = Database::describeError(q.lastError());
        return r;
    }
    if (q.next())
        r.price = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
    return r;
}

} // namespace NotePricing
