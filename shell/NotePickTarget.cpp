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
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double NotePickTarget::pickedQuantity(const QString &defaultText) { return defaultQuantity(defaultText).value_or(1.0); }
const NotePickTarget::Picker &NotePickTarget::productPicker() { return slot(false); }

namespace {
class ProductCellClicks : public QObject
{
public:
    ProductCellClicks(DBGrid *grid, QWidget *owner, NotePickTarget &target, std::function<bool()> enabled)
        : QObject(grid)
        , m_grid(grid)
        , m_owner(owner)
        , m_target(target)
        , m_enabled(std::move(enabled))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !m_enabled())
            return QObject::eventFilter(watched, event);
        const QModelIndex index = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        for (const char *f : {"itemcode", "itemname", "spec"}) {
            const int pos = m_grid->findColumn(QString::fromLatin1(f));
            if (index.isValid() && pos >= 0 && m_grid->logicalColumnAt(pos) == index.column()) {
                const bool wasReadOnly = m_grid->isReadOnly();
                m_grid->setReadOnly(true);
                NotePickTarget::run(NotePickTarget::productPicker(), m_owner, m_target);
                m_grid->setReadOnly(wasReadOnly);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DBGrid *m_grid;
    QWidget *m_owner;
    NotePickTarget &m_target;
    std::function<bool()> m_enabled;
};

class CustomerBoxClicks : public QObject
{
public:
    CustomerBoxClicks(QWidget *box, QWidget *owner, NotePickTarget &target, std::function<bool()> enabled)
        : QObject(box)
        , m_owner(owner)
        , m_target(target)
        , m_enabled(std::move(enabled))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !m_enabled())
            return QObject::eventFilter(watched, event);
        NotePickTarget::run(NotePickTarget::customerPicker(), m_owner, m_target);
        return true;
    }

private:
    QWidget *m_owner;
    NotePickTarget &m_target;
    std::function<bool()> m_enabled;
};
} // namespace

void NotePickTarget::openOnCustomerBox(QWidget *box, QWidget *owner, NotePickTarget &target,
                                       std::function<bool()> enabled)
{
    if (!box)
        return;
    auto *filter = new CustomerBoxClicks(box, owner, target, std::move(enabled));
    box->installEventFilter(filter);
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void NotePickTarget::openOnProductCells(DBGrid *lines, QWidget *owner, NotePickTarget &target,
                                        std::function<bool()> enabled)
{
    lines->viewport()->installEventFilter(new ProductCellClicks(lines, owner, target, std::move(enabled)));
}
