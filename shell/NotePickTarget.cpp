/*
 * Holds the two installed pickers in function-local statics, maps a Client row's columns into a
 * Customer, turns the default-quantity text into a number, and installs double-click filters that
 * open a picker over the customer box or the line grid's product cells. The filters keep the
 * target by reference, so it must outlive the watched widgets.
 */
#include "shell/NotePickTarget.h"

#include "platform/widgets/DBGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <cmath>

namespace {
NotePickTarget::Picker &slot(bool customer)
{
    // Both start empty, so customerPicker and productPicker give empty functions until setPickers
    // runs, and run then does nothing.
    static NotePickTarget::Picker customers, products;
    return customer ? customers : products;
}
} // namespace

void NotePickTarget::setPickers(Picker customer, Picker product)
{
    slot(true) = std::move(customer);
    slot(false) = std::move(product);
}

const NotePickTarget::Picker &NotePickTarget::customerPicker() { return slot(true); }

NotePickTarget::Customer NotePickTarget::customerOf(const std::function<QVariant(const QString &)> &field)
{
    auto at = [&field](const char *f) { return field(QString::fromLatin1(f)).toString(); };
    Customer c;
    c.code = at("Code");
    c.name = at("Name");
    c.address = at("Address");
    c.contact = at("contactman");
    c.tel = at("Tel");
    c.payment = at("simple");
    c.carrier = at("postcode");
    c.car = at("CarNumber");
    c.salesman = at("ywgd");
    c.memo = at("Memo");
    return c;
}

std::optional<double> NotePickTarget::defaultQuantity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that is not a finite number gives nothing, so pickedQuantity falls back to 1; " 2.5 "
    // gives 2.5 after trimming.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double NotePickTarget::pickedQuantity(const QString &defaultText) { return defaultQuantity(defaultText).value_or(1.0); }
const NotePickTarget::Picker &NotePickTarget::productPicker() { return slot(false); }

namespace {
// Opens a picker on a double click while `enabled` holds: `pick` is given the click and says whether it
// took it (a click it does not take goes on to the widget).
class PickOnDoubleClick : public QObject
{
public:
    using Pick = std::function<bool(const QMouseEvent &)>;
    PickOnDoubleClick(QObject *parent, std::function<bool()> enabled, Pick pick)
        : QObject(parent)
        , m_enabled(std::move(enabled))
        , m_pick(std::move(pick))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only double clicks while enabled holds are offered to the pick callback; one it declines
        // reaches the watched widget as usual.
        if (event->type() == QEvent::MouseButtonDblClick && m_enabled() && m_pick(*static_cast<QMouseEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_enabled;
    Pick m_pick;
};
} // namespace

void NotePickTarget::openOnCustomerBox(QWidget *box, QWidget *owner, NotePickTarget &target,
                                       std::function<bool()> enabled)
{
    if (!box)
        return;
    // The filter is a child of the box and goes with it; it takes every double click it is
    // offered.
    auto *filter = new PickOnDoubleClick(box, std::move(enabled), [owner, &target](const QMouseEvent &) {
        NotePickTarget::run(NotePickTarget::customerPicker(), owner, target);
        return true;
    });
    box->installEventFilter(filter);
    // An editable combo box gets its clicks in its line edit, so that is watched too.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void NotePickTarget::openOnProductCells(DBGrid *lines, QWidget *owner, NotePickTarget &target,
                                        std::function<bool()> enabled)
{
    // Only the product's own cells pick; the grid stays read-only while the picker is open.
    const auto pick = [lines, owner, &target](const QMouseEvent &click) {
        const QModelIndex index = lines->indexAt(click.position().toPoint());
        for (const char *f : {"itemcode", "itemname", "spec"}) {
            const int pos = lines->findColumn(QString::fromLatin1(f));
            // A column missing from the grid gives a negative position and never matches; a click
            // outside any cell never matches either.
            if (index.isValid() && pos >= 0 && lines->logicalColumnAt(pos) == index.column()) {
                const bool wasReadOnly = lines->isReadOnly();
                lines->setReadOnly(true);
                NotePickTarget::run(NotePickTarget::productPicker(), owner, target);
                // The earlier read-only state comes back after the modal picker returns, so an
                // editable grid stays editable.
                lines->setReadOnly(wasReadOnly);
                return true;
            }
        }
        return false;
    };
    // Mouse events arrive at the viewport, not the grid, so the filter watches it; the grid owns
    // the filter.
    lines->viewport()->installEventFilter(new PickOnDoubleClick(lines, std::move(enabled), pick));
}
