/*
 * A picker that lists customers matching a search text, lets the clerk tick several of them and
 * passes the ticked ones to every window it was opened for. The constructor lays out the search
 * box, a grid with a tick column in front, and the buttons, then searches once so the list is
 * already filled when the dialog opens. Ticks are written into the data set's "Choice" field. The
 * member handOver reads each row through isTicked and collects code, name and mobile number. The
 * static handOver then spreads that list over whichever targets are set.
 */
#include "masterdata/ClientMultiPicker.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "shell/SmsNumberTarget.h"
#include "shell/StatementCustomerTarget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmCustomerSelect::TFrmCustomerSelect(QWidget *owner, const Targets &targets)
    : PickerFrame(owner, QStringLiteral("FrmCustomerSelect"), QStringLiteral("客户资料检索"), QSize(660, 437))
    , m_targets(targets)
{
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("检索内容："), this));
    top->addWidget(
        makeSearchBox(QStringLiteral("在此输入检索内容后按回车键检索"), PickerQueries::multiCustomerTextWidth()), 1);
    v->addLayout(top);

    // A double-click hands the ticked rows over but keeps the picker open, unlike "确定(&O)", which
    // passes true and closes it.
    setUpGrid(v,
              {tickColumn(35), DBGridColumn::make("contactman", "联系人", 65),
               DBGridColumn::make("MobilPhone", "手机号码", 70), DBGridColumn::make("code", "客户编号", 70, false),
               DBGridColumn::make("name", "客户名称", 150), DBGridColumn::make("tel", "电话", 80),
               DBGridColumn::make("address", "地址", 202)},
              [this] { handOver(false); });
    addButtons(v,
               {{"RzBitBtn1", "检索(&F)", [this] { search(); }},
                {"RzBitBtn2", "清除(&C)", [this] { clearText(); }},
                {"RzBitBtn3", "全选(&A)", [this] { tickAll(); }},
                {"RzBitBtn4", "确定(&O)", [this] { handOver(true); }}},
               "RzBitBtn5");
    search();
}

void TFrmCustomerSelect::search() { open(PickerQueries::multiCustomers(searchBox()->text())); }

void TFrmCustomerSelect::clearText() { searchBox()->clear(); }

void TFrmCustomerSelect::tickAll()
{
    DataSet *r = rows();
    if (!r->isActive() || r->isEmpty())
        return;
    // Controls stay off while the loop moves the current row through every record. Because
    // enableControls follows the try block, a caught DataSetError still switches them back on.
    r->disableControls();
    // The row the clerk was on, restored after the loop has walked to the last record.
    const int back = r->currentRow();
    try {
        for (int row = 0; row < r->recordCount(); ++row) {
            r->setCurrentRow(row);
            r->edit();
            // -1 is the value written for a tick, and every row is posted on its own before the
            // next one is made current.
            r->setValue(QStringLiteral("Choice"), -1);
            r->post();
        }
        r->setCurrentRow(back);
    } catch (const DataSetError &) {
        // Ticks are memory only: nothing here can fail short of a programming error.
    }
    r->enableControls();
}

bool TFrmCustomerSelect::handOver(bool close)
{
    DataSet *r = rows();
    if (!r->isActive() || r->isEmpty())
        return false;
    // Settles the current row first, so a tick clicked just before pressing the button is part of
    // what is read below.
    r->checkBrowseMode();
    QList<Customer> ticked;
    for (int row = 0; row < r->recordCount(); ++row)
        if (isTicked(row)) {
            auto at = [&](const char *f) { return r->valueAt(row, QString::fromLatin1(f)).toString(); };
            ticked << Customer{at("code"), at("name"), at("MobilPhone")};
        }
    // An empty ticked list is still handed over. The method returns false only when the grid holds
    // no rows at all.
    handOver(ticked, m_targets);
    if (close)
        accept();
    return true;
}

void TFrmCustomerSelect::handOver(const QList<Customer> &ticked, const Targets &targets)
{
    // Each target left as nullptr is skipped, so one call can feed several windows. SMS numbers
    // and statement codes go over as one list per call; the quotation target gets one call per
    // customer, carrying fCCode and fCName.
    if (targets.sms) {
        QStringList numbers;
        for (const Customer &c : ticked)
            numbers << c.mobile;
        targets.sms->addNumbers(numbers);
    }
    if (targets.quotation)
        for (const Customer &c : ticked)
            targets.quotation->addPendingRow({{QStringLiteral("fCCode"), c.code}, {QStringLiteral("fCName"), c.name}});
    if (targets.statement) {
        QStringList codes;
        for (const Customer &c : ticked)
            codes << c.code;
        targets.statement->addCustomerCodes(codes);
    }
}
