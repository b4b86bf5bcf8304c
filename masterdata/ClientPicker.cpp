/*
 * A single-choice customer picker filtered by region, customer type and a search text, whose
 * choice goes into the note target before the dialog closes. Both drop-downs are filled from the
 * first column of their queries, behind a blank first item that stands for "no condition".
 * Choosing a value searches at once, and Delete or Backspace puts the box back on the blank item
 * through the event filter. search passes all three conditions to PickerQueries::customers. choose
 * turns the current row into a customer through NotePickTarget::customerOf and hands it over.
 */
#include "masterdata/ClientPicker.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "shell/NotePickTarget.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QComboBox *dropDown(QWidget *parent, const char *name, const QStringList &values)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Item 0 is the empty entry that clearConditions and the Delete key return to. At index 0
    // currentText() is empty, so the search gets an empty region or type.
    box->addItem(QString());
    box->addItems(values);
    return box;
}
} // namespace

TFrmSelectClient::TFrmSelectClient(QWidget *owner, NotePickTarget &target)
    : PickerFrame(owner, QStringLiteral("FrmSelectClient"), QStringLiteral("客户检索"), QSize(444, 377))
    , m_target(target)
{
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("检索条件"), this);
    auto *form = new QFormLayout(group);
    m_region = dropDown(group, "ComboBox1", PickerQueries::firstColumn(PickerQueries::regions()));
    m_type = dropDown(group, "ComboBox2", PickerQueries::firstColumn(PickerQueries::customerTypes()));
    for (QComboBox *box : {m_region, m_type}) {
        box->setToolTip(QStringLiteral("按Delete键清除"));
        // The dialog watches both boxes' key presses in eventFilter.
        box->installEventFilter(this);
        // activated fires only on a choice by the user, not on setCurrentIndex, so clearing a box
        // through Delete or clearConditions does not search by itself.
        connect(box, &QComboBox::activated, this, [this] { search(); });
    }
    form->addRow(QStringLiteral("地    区："), m_region);
    form->addRow(QStringLiteral("客户类型："), m_type);
    form->addRow(QStringLiteral("检索内容："),
                 makeSearchBox(QStringLiteral("在此输入检索内容后按回车键检索"), PickerQueries::customerTextWidth()));
    form->addRow(new QLabel(QStringLiteral("[检索内容可输入：编号、助记码、名称、地址、电话、联系人]"), group));
    v->addWidget(group);

    setUpGrid(v,
              {DBGridColumn::make("code", "客户编号", 70), DBGridColumn::make("name", "客户名称", 150),
               DBGridColumn::make("zones", "地区", 70), DBGridColumn::make("ctype", "类型", 65),
               DBGridColumn::make("contactman", "联系人", 64, false),
               DBGridColumn::make("simple", "结算方式", 64, false), DBGridColumn::make("tel", "电话", 64, false),
               DBGridColumn::make("fax", "传真", 64, false), DBGridColumn::make("address", "地址", 64, false),
               DBGridColumn::make("spell", "助记码", 64, false)},
              [this] { choose(); });
    addButtons(v,
               {{"RzBitBtn1", "检索(&F)", [this] { search(); }},
                {"RzBitBtn2", "清除(&C)", [this] { clearConditions(); }},
                {"RzBitBtn3", "确定(&O)", [this] { choose(); }}},
               "RzBitBtn4");
    search();
}

bool TFrmSelectClient::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QComboBox *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete and Backspace are consumed here, so the combo box never handles them itself.
        // Every other event goes on to PickerFrame's filter.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            box->setCurrentIndex(0);
            return true;
        }
    }
    return PickerFrame::eventFilter(watched, event);
}

void TFrmSelectClient::search()
{
    open(PickerQueries::customers(searchBox()->text(), m_region->currentText(), m_type->currentText()));
}

void TFrmSelectClient::clearConditions()
{
    m_region->setCurrentIndex(0);
    m_type->setCurrentIndex(0);
    // No search follows, so the grid keeps its last result until the clerk searches again.
    searchBox()->clear();
}

bool TFrmSelectClient::choose()
{
    DataSet *r = rows();
    if (!r->isActive() || r->isEmpty())
        return false;
    // Only the current row is taken: its fields are read by name through the lambda, and the
    // dialog closes once the target has the customer.
    m_target.applyCustomer(NotePickTarget::customerOf([r](const QString &f) { return r->value(f); }), true);
    accept();
    return true;
}
