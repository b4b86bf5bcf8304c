// What typing a note line does: the product fill, the price from the price source, amounts and profit,
// the line limit, products added by the pickers and the bar code, and the price history.
#include "delivery/SaleXSDLineEditor.h"

#include "delivery/FrmOldPriceSelect.h"
#include "delivery/NotePricing.h"
#include "delivery/SaleXSDMasterLists.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/MoneyWords.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

double SaleXSDLineEditor::priceFor(const QString &productCode, double preset)
{
    const auto r =
        NotePricing::price(Database::con1(), NotePricing::sourceOf(Settings::text(SettingsRow::kPriceSource)),
                           m_target.customerCode(), productCode, preset);
    if (!r.ok)
        reportError(r.error);
    return r.price;
}

// Change handler for the three key columns. It maps the column to the masters' field (itemcode to
// code, itemname to name, anything else to spec) and fills the whole line from the product found.
void SaleXSDLineEditor::onKeyChanged(const QString &field)
{
    // The fill writes the other key fields (and the same value back into this one).
    FieldHandlerGuard guard(*m_lines, kKeyFields);
    const QString value = m_lines->value(field).toString();
    const auto product = m_masters.product(field == QLatin1String("itemcode")   ? QStringLiteral("code")
                                           : field == QLatin1String("itemname") ? QStringLiteral("name")
                                                                                : QStringLiteral("spec"),
                                           value);
    // With no match, only a name that matches nothing resets the line to a free line: discount
    // 100, cost price 0, price 0, quantity 1. An unknown code or spec leaves the other columns as
    // they are.
    if (!product) {
        if (field == QLatin1String("itemname")) {
            m_lines->setValue(QStringLiteral("zk"), 100.0);
            m_lines->setValue(QStringLiteral("cbj"), 0.0);
            m_lines->setValue(QStringLiteral("price"), 0.0);
            m_lines->setValue(QStringLiteral("countt"), 1.0);
        }
        return;
    }
    fill(*product, true);
}

// Writes a product into the current line: the key columns first, then colour, unit, category,
// price, discount and cost price. The final recompute works from the complete line.
void SaleXSDLineEditor::fill(const NotePickTarget::Product &p, bool setQuantity)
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
    // The price comes from the price source, not straight from the product record.
    m_lines->setValue(QStringLiteral("price"), priceFor(p.code, p.presetPrice));
    // zk is a percentage, so 100 leaves the price undiscounted.
    m_lines->setValue(QStringLiteral("zk"), 100.0);
    m_lines->setValue(QStringLiteral("cbj"), p.costPrice);
    // A caller that passes false sets countt itself, so neither the default quantity nor recompute
    // runs here.
    if (!setQuantity)
        return;
    // Example: a default-quantity box holding 3 sets countt to 3. An empty box gives no value, and
    // the cursor moves to the quantity cell of the current row instead.
    if (const auto qty = NoteLineMath::defaultQuantity(m_defaultQty->text())) {
        m_lines->setValue(QStringLiteral("countt"), *qty);
    } else {
        // No default quantity (or none that is a number): the clerk types it.
        const int pos = m_grid->findColumn(QStringLiteral("countt"));
        if (pos >= 0)
            m_grid->setCurrentIndex(m_grid->model()->index(m_grid->currentIndex().row(), pos));
    }
    // Runs even when no quantity was written, so money, cost and profit match the price and cost
    // price just filled.
    recompute();
}

// Derives money, cb (cost) and lr (profit) from countt, price, zk and cbj through
// NoteLineMath::compute. Outside edit mode it does nothing, so browsing a note never rewrites its
// lines.
void SaleXSDLineEditor::recompute()
{
    if (!m_lines->isEditing())
        return;
    const auto a =
        NoteLineMath::compute(m_lines->value(QStringLiteral("countt")), m_lines->value(QStringLiteral("price")),
                              m_lines->value(QStringLiteral("zk")), m_lines->value(QStringLiteral("cbj")));
    // money's own handler is held off while the three results are written together, so it does not
    // run on a value compute has already paired with cb and lr.
    FieldHandlerGuard quiet(*m_lines, {QStringLiteral("money")});
    m_lines->setValue(QStringLiteral("money"), a.money);
    m_lines->setValue(QStringLiteral("cb"), a.cb);
    m_lines->setValue(QStringLiteral("lr"), a.lr);
}

NoteLineMath::Sums SaleXSDLineEditor::sums() const
{
    NoteLineMath::SumList s;
    if (!m_lines->isActive())
        return s.sums();
    // The fields are found once: the footers ask for the sums on every change and every paint.
    const int code = m_lines->fieldIndex(QStringLiteral("itemcode")),
              quantity = m_lines->fieldIndex(QStringLiteral("countt")),
              money = m_lines->fieldIndex(QStringLiteral("money")), cost = m_lines->fieldIndex(QStringLiteral("cb")),
              profit = m_lines->fieldIndex(QStringLiteral("lr"));
    // -1 when no line is in edit, so every row is then read from its stored values.
    const int edited = m_lines->isEditing() ? m_lines->currentRow() : -1;
    for (int r = 0; r < m_lines->recordCount(); ++r) {
        // The line being typed counts as it stands in its editors.
        auto v = [&](int field) { return r == edited ? m_lines->value(field) : m_lines->valueAt(r, field); };
        s.add(v(code), v(quantity), v(money), v(cost), v(profit));
    }
    return s.sums();
}

// The total money of all lines, the one being typed included, in Chinese words.
QString SaleXSDLineEditor::moneyWords() const { return MoneyWords::toChinese(sums().money); }

// Runs before each insert; returning false stops the insert after the message is shown. Only lines
// with a product code are counted, since the count passed is linesWithCode, so blank lines never
// use up the limit.
bool SaleXSDLineEditor::beforeInsert()
{
    // The setting is read on every insert, so a changed maximum applies to the next line.
    const int limit = NoteLineMath::wholeNumber(Settings::text(SettingsRow::kMaxLines));
    if (NoteLineMath::limitReached(limit, sums().linesWithCode)) {
        MessageService::information(m_window, QStringLiteral("已达到最大行数限制，请在系统参数中设置最大行数。"));
        return false;
    }
    return true;
}

// Appends an empty line, in edit mode only. It returns false when the data set refuses the append
// (the line limit among others) or throws; a thrown error is reported first.
bool SaleXSDLineEditor::appendLine()
{
    if (!m_modes.isEditing())
        return false;
    try {
        if (!m_lines->append())
            return false;
    } catch (const DataSetError &e) {
        reportError(e.message());
        return false;
    }
    // A cursor on the code or name column stays there for the new line. Otherwise it moves to the
    // first column of the current row, or of row 0 when the grid reports -1.
    const int pos = m_grid->currentIndex().column();
    const QString field = pos >= 0 ? m_grid->columnAt(pos).fieldName : QString();
    const int row = m_grid->currentSourceRow();
    if (field != QLatin1String("itemcode") && field != QLatin1String("itemname"))
        m_grid->setCurrentIndex(m_grid->model()->index(std::max(row, 0), 0));
    refreshSummary();
    return true;
}

// Removes the current line. Nothing happens outside edit mode or when the set is closed or empty.
void SaleXSDLineEditor::deleteLine()
{
    if (!m_modes.isEditing() || !m_lines->isActive() || m_lines->isEmpty())
        return;
    m_lines->remove();
    refreshSummary();
}

// Scans every line. The line in edit is read from its editors, so a code just typed already
// counts. Null codes are skipped.
bool SaleXSDLineEditor::hasProduct(const QString &code) const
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

// Walks from the last row down, so removing a row does not shift rows not yet visited; every line
// with the code is removed.
void SaleXSDLineEditor::removeProduct(const QString &code)
{
    if (!m_lines->isActive())
        return;
    for (int r = m_lines->recordCount() - 1; r >= 0; --r) {
        m_lines->setCurrentRow(r);
        if (m_lines->value(QStringLiteral("itemcode")).toString() == code)
            m_lines->remove();
    }
    refreshSummary();
}

// Adds a product as a new line, in edit mode only. The guard holds off the handlers of the key,
// price, discount and cost-price columns while fill writes them, so the line is neither looked up
// again nor recomputed at each write. Without a quantity, fill applies the default quantity.
bool SaleXSDLineEditor::appendProduct(const NotePickTarget::Product &p, std::optional<double> quantity)
{
    if (!m_modes.isEditing())
        return false;
    try {
        FieldHandlerGuard guard(*m_lines, {"itemcode", "itemname", "spec", "price", "zk", "cbj"},
                                FieldHandlerGuard::DetachBeforePost);
        if (!m_lines->append())
            return false;
        fill(p, !quantity);
        if (quantity) // last, so that its handler computes the amount once from the values above
            m_lines->setValue(QStringLiteral("countt"), *quantity);
    } catch (const DataSetError &e) {
        reportError(e.message());
        return false;
    }
    refreshSummary();
    return true;
}

QString SaleXSDLineEditor::defaultQuantityText() const { return m_defaultQty->text(); }

// Puts the code in the box and submits it, the same path as Enter typed there.
void SaleXSDLineEditor::scanBarCode(const QString &code)
{
    m_barCode->setText(code);
    m_scan->submit();
}

// Outside edit mode a code is Ignored rather than Refused; otherwise it is Taken or Refused by the
// outcome of addScannedProduct.
ScanBox::Outcome SaleXSDLineEditor::takeBarCode(const QString &code)
{
    if (!m_modes.isEditing())
        return ScanBox::Outcome::Ignored;
    return addScannedProduct(code) ? ScanBox::Outcome::Taken : ScanBox::Outcome::Refused;
}

// Looks the bar code up in ItemCode. A failed query, an unknown code and a product already on the
// note each refuse the code. The select's column order must match the Product fields in turn:
// code, name, spec, colour, unit, category, preset price, cost price.
bool SaleXSDLineEditor::addScannedProduct(const QString &code)
{
    QSqlQuery q(Database::con1());
    q.prepare(
        QStringLiteral("Select code, name, spec, color, unit, parent, tysj, cbj From ItemCode Where BarCode = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        reportError(Database::describeError(q.lastError()));
        return false;
    }
    // Only the first row is used when several products share a bar code.
    if (!q.next()) {
        MessageService::information(m_window, QStringLiteral("该条形码不存在！"));
        return false;
    }
    const NotePickTarget::Product product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                          q.value(6).toDouble(), q.value(7).toDouble()};
    if (hasProduct(product.code)) {
        MessageService::information(m_window, QStringLiteral("当前表格已存在该产品。"));
        return false;
    }
    // Through the window, like a picked product.
    return m_target.appendProduct(product, std::nullopt);
}

// Opens the price-history dialog for the current line's product and the trimmed customer code,
// only in edit mode on a line that has a name.
void SaleXSDLineEditor::showPriceHistory()
{
    if (!m_modes.isEditing() || !m_lines->isActive() || m_lines->isEmpty())
        return;
    const QString name = m_lines->value(QStringLiteral("itemname")).toString();
    if (name.isEmpty())
        return;
    TFrmOldPriceSelect dialog(m_window, m_lines->value(QStringLiteral("itemcode")).toString(),
                              m_target.customerCode().trimmed());
    dialog.setWindowTitle(QStringLiteral("历史价格选择") + QStringLiteral(" - ") + name);
    // Accepting without a chosen price changes nothing; a chosen price is written after edit()
    // puts the line into edit state.
    if (MessageService::modal(&dialog) == QDialog::Accepted && dialog.chosenPrice()) {
        m_lines->edit();
        m_lines->setValue(QStringLiteral("price"), *dialog.chosenPrice());
    }
}
