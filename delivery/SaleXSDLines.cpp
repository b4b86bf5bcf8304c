// Note lines: product fills, prices, amounts, totals, the line limit, bar codes and the price history.
#include "delivery/SaleXSD.h"
#include "shell/SettingsService.h"

#include "delivery/FrmOldPriceSelect.h"
#include "delivery/NotePricing.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/MoneyWords.h"
#include "shell/PickLists.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The columns that name a line's product; a change in any of them refills the whole line.
const QStringList kKeyFields{QStringLiteral("itemcode"), QStringLiteral("itemname"), QStringLiteral("spec")};
} // namespace

// Attaches the line data set's handlers. Key columns refill the line; quantity, price, discount
// and cost price recompute it; money keeps the profit; typed colours and units are learnt. Every
// change, reset, insert and removal redraws the money words, footers and mode state.
void TFSaleXSD::wireLineHandlers()
{
    // f is captured by value, so each handler passes on which key column changed.
    for (const QString &f : kKeyFields)
        m_lines->setFieldChangeHandler(f, [this, f](DataSetField &) { onLineKeyChanged(f); });
    for (const char *f : {"countt", "price", "zk", "cbj"})
        m_lines->setFieldChangeHandler(QString::fromLatin1(f), [this](DataSetField &) { recomputeLine(); });
    // A typed amount keeps the profit right: lr = money - cb.
    m_lines->setFieldChangeHandler(QStringLiteral("money"), [this](DataSetField &) {
        // money is held off while lr is written. Example: a typed money of 120 with cb 80 gives lr
        // 40.
        FieldHandlerGuard quiet(*m_lines, {QStringLiteral("money")});
        m_lines->setValue(QStringLiteral("lr"), NoteLineMath::profit(m_lines->value(QStringLiteral("money")),
                                                                     m_lines->value(QStringLiteral("cb"))));
    });
    m_lines->setFieldChangeHandler(QStringLiteral("color"), [this](DataSetField &f) {
        // A colour typed into a line goes to learn for the colour pick list under kLearnColours.
        // fillLine holds this handler off for colours that come from the product.
        learn(PickLists::kColour, f.asString(), SettingsRow::kLearnColours, nullptr);
    });
    m_lines->setFieldChangeHandler(QStringLiteral("unit"), [this](DataSetField &f) {
        learn(PickLists::kUnit, f.asString(), SettingsRow::kLearnUnits, nullptr);
    });
    // Enter walks the editable cells of a line and on to the next line; past the last line a new one
    // is appended (the line limit and the line check apply as for 追加一行).
    m_lineGrid->setEnterMovesToNextCell(true, [this] { return appendLine(); });
    // Every append path (the button, Enter past the last line, pickers and bar codes) passes
    // through beforeLineInsert, so the line limit applies to each.
    m_lines->setBeforeInsert([this] { return beforeLineInsert(); });
    // After each posted line the note header's totals are rewritten from the lines.
    m_lines->setAfterPost([this] { updateTotals(); });
    connect(m_lines, &DataSet::fieldChanged, this, &TFSaleXSD::refreshLineSummary);
    connect(m_lines, &DataSet::rowsReset, this, &TFSaleXSD::refreshLineSummary);
    connect(m_lines, &DataSet::rowInserted, this, &TFSaleXSD::refreshLineSummary);
    connect(m_lines, &DataSet::rowRemoved, this, &TFSaleXSD::refreshLineSummary);
}

// Finds a product by code, name or spec among m_products and copies its columns into a Product.
// tysj becomes the preset price, cbj the cost price and parent the category.
std::optional<NotePickTarget::Product> TFSaleXSD::findProduct(const QString &field, const QString &value) const
{
    // Exact and case-sensitive, over every product, active or not: the first in the list. The product
    // drop-downs hold every product with its code, name or 规格 first and index those texts.
    const int drop = field == QLatin1String("code")   ? 0
                     : field == QLatin1String("name") ? 1
                     : field == QLatin1String("spec") ? 2
                                                      : -1;
    int r = -1;
    // The drop-down index is used only for a non-empty value, a known field and a drop-down whose
    // row count equals the product set's. Otherwise a drop-down built before the products were
    // reloaded could point at the wrong row.
    if (!value.isEmpty() && drop >= 0 && drop < m_productDrops.size()
        && m_productDrops.at(drop).sourceRows() == m_products->recordCount()) {
        r = m_productDrops.at(drop).sourceRowOf(value);
    } else {
        // The linear scan stops at the first row whose text equals the value, since r >= 0 ends
        // the loop. An unknown field name drops to this scan too.
        for (int row = 0; row < m_products->recordCount() && r < 0; ++row)
            if (m_products->valueAt(row, field).toString() == value)
                r = row;
    }
    if (r >= 0) {
        auto at = [this, r](const char *f) { return m_products->valueAt(r, QString::fromLatin1(f)); };
        Product p;
        p.code = at("code").toString();
        p.name = at("name").toString();
        p.spec = at("spec").toString();
        p.colour = at("color").toString();
        p.unit = at("unit").toString();
        p.category = at("parent").toString();
        p.presetPrice = at("tysj").toDouble();
        p.costPrice = at("cbj").toDouble();
        return p;
    }
    return std::nullopt;
}

// Same price source and error handling as a line fill, with the window's own customer code.
double TFSaleXSD::priceFor(const QString &productCode, double preset)
{
    const auto r =
        NotePricing::price(Database::con1(), NotePricing::sourceOf(Settings::text(SettingsRow::kPriceSource)),
                           customerCode(), productCode, preset);
    if (!r.ok)
        reportError(r.error);
    return r.price;
}

// Key-column handler: code, name or spec typed into a line is looked up through findProduct, which
// fills the line when found.
void TFSaleXSD::onLineKeyChanged(const QString &field)
{
    // The fill writes the other key fields (and the same value back into this one).
    FieldHandlerGuard guard(*m_lines, kKeyFields);
    const QString value = m_lines->value(field).toString();
    const auto product = findProduct(field == QLatin1String("itemcode")   ? QStringLiteral("code")
                                     : field == QLatin1String("itemname") ? QStringLiteral("name")
                                                                          : QStringLiteral("spec"),
                                     value);
    // A name that matches no product makes a free line with discount 100, cost price 0, price 0
    // and quantity 1. An unknown code or spec changes nothing else.
    if (!product) {
        if (field == QLatin1String("itemname")) {
            m_lines->setValue(QStringLiteral("zk"), 100.0);
            m_lines->setValue(QStringLiteral("cbj"), 0.0);
            m_lines->setValue(QStringLiteral("price"), 0.0);
            m_lines->setValue(QStringLiteral("countt"), 1.0);
        }
        return;
    }
    fillLine(*product, true);
}

// Key columns first, then the product values, then the price from the price source. recomputeLine
// runs last so the amounts match the whole fill.
void TFSaleXSD::fillLine(const Product &p, bool setQuantity)
{
    m_lines->setValue(QStringLiteral("itemcode"), p.code);
    m_lines->setValue(QStringLiteral("itemname"), p.name);
    m_lines->setValue(QStringLiteral("spec"), p.spec);
    {
        // Values of the product, not typed: they do not teach the pick lists.
        FieldHandlerGuard quiet(*m_lines, {QStringLiteral("color"), QStringLiteral("unit")});
        m_lines->setValue(QStringLiteral("color"), p.colour);
        m_lines->setValue(QStringLiteral("unit"), p.unit);
    }
    m_lines->setValue(QStringLiteral("TypeName"), p.category);
    m_lines->setValue(QStringLiteral("price"), priceFor(p.code, p.presetPrice));
    m_lines->setValue(QStringLiteral("zk"), 100.0);
    m_lines->setValue(QStringLiteral("cbj"), p.costPrice);
    if (!setQuantity)
        return;
    // Example: a box holding 2 writes countt 2. Without a number, the cursor goes to the quantity
    // cell for the clerk.
    if (const auto qty = NoteLineMath::defaultQuantity(m_defaultQty->text())) {
        m_lines->setValue(QStringLiteral("countt"), *qty);
    } else {
        // No default quantity (or none that is a number): the clerk types it.
        const int pos = m_lineGrid->findColumn(QStringLiteral("countt"));
        if (pos >= 0)
            m_lineGrid->setCurrentIndex(m_lineGrid->model()->index(m_lineGrid->currentIndex().row(), pos));
    }
    recomputeLine();
}

// money, cb and lr are derived only in edit mode, from countt, price, zk and cbj.
void TFSaleXSD::recomputeLine()
{
    if (!m_lines->isEditing())
        return;
    const auto a =
        NoteLineMath::compute(m_lines->value(QStringLiteral("countt")), m_lines->value(QStringLiteral("price")),
                              m_lines->value(QStringLiteral("zk")), m_lines->value(QStringLiteral("cbj")));
    FieldHandlerGuard quiet(*m_lines, {QStringLiteral("money")});
    m_lines->setValue(QStringLiteral("money"), a.money);
    m_lines->setValue(QStringLiteral("cb"), a.cb);
    m_lines->setValue(QStringLiteral("lr"), a.lr);
}

// Sums every line into money, cost, profit and the count of lines with a code. The current row is
// read from its editors while it is in edit.
NoteLineMath::Sums TFSaleXSD::lineSums() const
{
    NoteLineMath::SumList s;
    if (!m_lines->isActive())
        return s.sums();
    const int cur = m_lines->currentRow();
    for (int r = 0; r < m_lines->recordCount(); ++r) {
        auto v = [&](const char *f) {
            const QString name = QString::fromLatin1(f);
            return r == cur && m_lines->isEditing() ? m_lines->value(name) : m_lines->valueAt(r, name);
        };
        s.add(v("itemcode"), v("countt"), v("money"), v("cb"), v("lr"));
    }
    return s.sums();
}

QString TFSaleXSD::moneyWords() const { return MoneyWords::toChinese(lineSums().money); }

// Sets the money-in-words label, redraws the grid footers and has the mode controller refresh.
void TFSaleXSD::refreshLineSummary()
{
    m_moneyWords->setText(moneyWords());
    m_lineGrid->updateFooter();
    m_modes->refresh();
}

void TFSaleXSD::updateTotals()
{
    if (!m_list->isEditing())
        return;
    const NoteLineMath::Sums s = lineSums();
    m_list->setValue(QStringLiteral("Total"), s.money.toDouble());
    m_list->setValue(QStringLiteral("cbtotal"), s.cost.toDouble());
    m_list->setValue(QStringLiteral("lrtotal"), s.profit.toDouble());
}

// Returning false stops the insert after the message. Only lines with a product code count toward
// kMaxLines.
bool TFSaleXSD::beforeLineInsert()
{
    const int limit = NoteLineMath::wholeNumber(Settings::text(SettingsRow::kMaxLines));
    if (NoteLineMath::limitReached(limit, lineSums().linesWithCode)) {
        MessageService::information(this, QStringLiteral("已达到最大行数限制，请在系统参数中设置最大行数。"));
        return false;
    }
    return true;
}

// In edit mode only. A refused or failed append returns false, reporting a thrown error. A cursor
// on the code or name column stays there; otherwise it goes to column 0 of the current row, or of
// row 0.
bool TFSaleXSD::appendLine()
{
    if (!isEditing())
        return false;
    try {
        if (!m_lines->append())
            return false;
    } catch (const DataSetError &e) {
        reportError(e.message());
        return false;
    }
    const int pos = m_lineGrid->currentIndex().column();
    const QString field = pos >= 0 ? m_lineGrid->columnAt(pos).fieldName : QString();
    const int row = m_lineGrid->currentSourceRow();
    if (field != QLatin1String("itemcode") && field != QLatin1String("itemname"))
        m_lineGrid->setCurrentIndex(m_lineGrid->model()->index(std::max(row, 0), 0));
    refreshLineSummary();
    return true;
}

// Removes the current line in edit mode when the set is open and not empty.
void TFSaleXSD::deleteLine()
{
    if (!isEditing() || !m_lines->isActive() || m_lines->isEmpty())
        return;
    m_lines->remove();
    refreshLineSummary();
}

// A code typed into the line in edit counts at once; null codes never match.
bool TFSaleXSD::hasProduct(const QString &code) const
{
    if (!m_lines->isActive())
        return false;
    const int cur = m_lines->currentRow();
    for (int r = 0; r < m_lines->recordCount(); ++r) {
        const QVariant v = r == cur && m_lines->isEditing() ? m_lines->value(QStringLiteral("itemcode"))
                                                            : m_lines->valueAt(r, QStringLiteral("itemcode"));
        if (!v.isNull() && v.toString() == code)
            return true;
    }
    return false;
}

// Walks from the last row down so removals do not skip rows; every line with the code goes.
void TFSaleXSD::removeProduct(const QString &code)
{
    if (!m_lines->isActive())
        return;
    for (int r = m_lines->recordCount() - 1; r >= 0; --r) {
        m_lines->setCurrentRow(r);
        if (m_lines->value(QStringLiteral("itemcode")).toString() == code)
            m_lines->remove();
    }
    refreshLineSummary();
}

// In edit mode only. The key, price, discount and cost-price handlers are held off while fillLine
// writes them. A given quantity is written last, so one recompute runs from the full line.
bool TFSaleXSD::appendProduct(const Product &p, std::optional<double> quantity)
{
    if (!isEditing())
        return false;
    try {
        FieldHandlerGuard guard(*m_lines, {"itemcode", "itemname", "spec", "price", "zk", "cbj"},
                                FieldHandlerGuard::DetachBeforePost);
        if (!m_lines->append())
            return false;
        fillLine(p, !quantity);
        if (quantity) // last, so that its handler computes the amount once from the values above
            m_lines->setValue(QStringLiteral("countt"), *quantity);
    } catch (const DataSetError &e) {
        reportError(e.message());
        return false;
    }
    refreshLineSummary();
    return true;
}

QString TFSaleXSD::defaultQuantityText() const { return m_defaultQty->text(); }

// An empty code or a window outside edit mode does nothing. A failed query, an unknown bar code or
// a product already on the note each leave the box unchanged.
void TFSaleXSD::scanBarCode(const QString &code)
{
    if (!isEditing() || code.isEmpty())
        return;
    QSqlQuery q(Database::con1());
    q.prepare(
        QStringLiteral("Select code, name, spec, color, unit, parent, tysj, cbj From ItemCode Where BarCode = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        reportError(Database::describeError(q.lastError()));
        return;
    }
    if (!q.next()) {
        MessageService::information(this, QStringLiteral("该条形码不存在！"));
        return;
    }
    std::optional<Product> product =
        Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toString(), q.value(5).toString(), q.value(6).toDouble(), q.value(7).toDouble()};
    if (hasProduct(product->code)) {
        MessageService::information(this, QStringLiteral("当前表格已存在该产品。"));
        return;
    }
    // The box is cleared only when the line was appended, so a refused code stays for correction.
    if (appendProduct(*product, std::nullopt))
        m_barCode->clear();
}

// Only the ellipsis of the price column acts: it opens the price history.
void TFSaleXSD::onEllipsis(int, const QString &field)
{
    if (field == QLatin1String("price"))
        showPriceHistory();
}

// Needs edit mode and a current line with a name. A price chosen in the dialog is written after
// edit() puts the line into edit state.
void TFSaleXSD::showPriceHistory()
{
    if (!isEditing() || !m_lines->isActive() || m_lines->isEmpty())
        return;
    const QString name = m_lines->value(QStringLiteral("itemname")).toString();
    if (name.isEmpty())
        return;
    TFrmOldPriceSelect dialog(this, m_lines->value(QStringLiteral("itemcode")).toString(), customerCode().trimmed());
    dialog.setWindowTitle(QStringLiteral("历史价格选择") + QStringLiteral(" - ") + name);
    if (MessageService::modal(&dialog) == QDialog::Accepted && dialog.chosenPrice()) {
        m_lines->edit();
        m_lines->setValue(QStringLiteral("price"), *dialog.chosenPrice());
    }
}
