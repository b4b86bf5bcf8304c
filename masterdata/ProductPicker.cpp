/*
 * Builds the product picker's widgets and passes its gestures to ProductPickRules. search turns
 * the category, the search text and the scope into a statement kept in m_last, and refresh reopens
 * that statement, so 刷新 repeats the last search even after the conditions have changed. 确定, a
 * double-click and a tick click each call choose on the current row, which passes the product and
 * its old tick to the rules and closes the picker only when they say so.
 */
#include "masterdata/ProductPicker.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using Gesture = ProductPickRules::Gesture;

TFrmSelectProduct::TFrmSelectProduct(QWidget *owner, NotePickTarget *note, QuotationPickTarget *quotation)
    : PickerFrame(owner, QStringLiteral("FrmSelectProduct"), QStringLiteral("产品检索"), QSize(724, 412))
    , m_note(note)
    , m_rules(note, quotation, this)
{
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("检索条件"), this);
    auto *g = new QGridLayout(group);
    m_category = new QComboBox(group);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setMinimumWidth(110);
    // The blank first item stands for no category, so when clearConditions goes back to index 0
    // the category condition disappears.
    m_category->addItem(QString());
    m_category->addItems(PickerQueries::firstColumn(PickerQueries::categories()));
    // activated is emitted only when the user picks an item, not when the index is changed in
    // code, so clearConditions does not trigger a search.
    connect(m_category, &QComboBox::activated, this, [this] { search(); });
    g->addWidget(new QLabel(QStringLiteral("类    别："), group), 0, 0);
    g->addWidget(m_category, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("检索内容："), group), 0, 2);
    g->addWidget(makeSearchBox(QStringLiteral("在此输入查询条件后按回车键查询"), PickerQueries::productTextWidth()), 0,
                 3);
    m_all = new QRadioButton(QStringLiteral("所有客户的产品"), group);
    m_all->setObjectName(QStringLiteral("RadioButton1"));
    m_all->setChecked(true);
    m_customer = new QRadioButton(QStringLiteral("当前客户的产品"), group);
    m_customer->setObjectName(QStringLiteral("RadioButton2"));
    for (QRadioButton *b : {m_all, m_customer})
        connect(b, &QRadioButton::clicked, this, [this] { search(); });
    g->addWidget(m_all, 0, 4);
    g->addWidget(m_customer, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("[检索内容可输入：编号、助记码、名称、规格、条形码]"), group), 1, 2, 1, 4);
    g->setColumnStretch(3, 1);
    v->addWidget(group);

    auto *hint = new QLabel(QStringLiteral("提示：在选择列打勾选择或双击选中行选择"), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    v->addWidget(hint);

    setUpGrid(v,
              {tickColumn(30), DBGridColumn::make("code", "产品编号", 70), DBGridColumn::make("name", "产品名称", 130),
               DBGridColumn::make("spec", "规格", 150), DBGridColumn::make("color", "颜色", 65),
               DBGridColumn::make("unit", "单位", 40), DBGridColumn::make("parent", "类别", 70),
               DBGridColumn::make("Spell", "助记码", 70), DBGridColumn::make("BarCode", "条形码", 100, false)},
              [this] { choose(Gesture::DoubleClick); });
    // The rules see the click before the new tick is stored, so they still read the old one.
    grid()->setCheckBoxHandler([this](int row, const QString &, bool) {
        // The clicked row is made current first, because choose and current() read the current
        // row.
        rows()->setCurrentRow(row);
        choose(Gesture::Tick);
        return true;
    });

    addButtons(v,
               {{"RzBitBtn1", "刷新(&R)", [this] { refresh(); }},
                {"RzBitBtn2", "检索(&F)", [this] { search(); }},
                {"RzBitBtn3", "清除(&C)", [this] { clearConditions(); }},
                {"RzBitBtn5", "确定(&O)", [this] { choose(Gesture::Ok); }}},
               "RzBitBtn4");

    // The first search runs while m_all is still checked, so it lists all active products before
    // any scope button is hidden.
    search();
    // Quotation rows come from every product; a note without a customer has no products of its own.
    if (quotation) {
        m_all->hide();
        m_customer->hide();
    } else if (!m_note || m_note->customerCode().trimmed().isEmpty()) {
        m_customer->hide();
    }
}

void TFrmSelectProduct::search()
{
    // Without a note the customer code is empty; the customer scope button is hidden in that case,
    // so the all-products statement is built.
    const QString customer = m_note ? m_note->customerCode() : QString();
    m_last = PickerQueries::products(searchBox()->text(), m_category->currentText(),
                                     m_customer->isChecked() ? &customer : nullptr);
    refresh();
}

void TFrmSelectProduct::refresh()
{
    open(m_last);
    // An empty result makes the tick column read-only, and a non-empty result makes it writable
    // again.
    grid()->setColumnReadOnlyAt(grid()->findColumn(QStringLiteral("Choice")), rows()->isEmpty());
}

void TFrmSelectProduct::clearConditions()
{
    m_category->setCurrentIndex(0);
    searchBox()->clear();
}

NotePickTarget::Product TFrmSelectProduct::current() const
{
    DataSet *r = rows();
    auto at = [r](const char *f) { return r->value(QString::fromLatin1(f)); };
    // Fields are read by name from the current row: tysj and cbj as numbers and the other six as
    // text, in the order the Product fields take them.
    return {at("code").toString(), at("name").toString(),   at("spec").toString(), at("color").toString(),
            at("unit").toString(), at("parent").toString(), at("tysj").toDouble(), at("cbj").toDouble()};
}

void TFrmSelectProduct::choose(Gesture gesture)
{
    DataSet *r = rows();
    // Nothing happens without an open, non-empty result and a current row.
    if (!r->isActive() || r->isEmpty() || r->currentRow() < 0)
        return;
    // The tick is read before the rules act, so for a tick click it is still the value from before
    // the click.
    const auto out = m_rules.choose(current(), isTicked(r->currentRow()), gesture);
    if (out.close)
        accept();
}
