#pragma once
#include "masterdata/PickerFrame.h"
#include "shell/QuotationPickTarget.h"

#include <QList>

class SmsNumberTarget;
class StatementCustomerTarget;

// "客户资料检索": several ticked customers, handed to the window that opened the picker: their mobile
// numbers to the bulk SMS window, their codes to the batch statement window, or quotation rows of the
// current product to the products window.
class TFrmCustomerSelect : public PickerFrame
{
    Q_OBJECT
public:
    struct Targets
    {
        SmsNumberTarget *sms = nullptr;
        QuotationPickTarget *quotation = nullptr;
        StatementCustomerTarget *statement = nullptr;
    };
    // A ticked customer as the targets need it.
    struct Customer
    {
        QString code, name, mobile;
    };

    TFrmCustomerSelect(QWidget *owner, const Targets &targets);

    void search() override; // shown, "检索(&F)", Enter: every search starts from unticked rows again
    void clearText();       // "清除(&C)"
    void tickAll();         // "全选(&A)"
    // "确定(&O)" (then closes) or a double-click (stays open); false on an empty list.
    bool handOver(bool close);
    // Enter on a row of the list: as "确定(&O)".
    bool chooseFromList() override
    {
        handOver(true);
        return true;
    }

    // Gives the ticked customers to each target: numbers and codes each as one list (the targets leave
    // out what they hold already, and repeats within the list), one quotation row per customer.
    static void handOver(const QList<Customer> &ticked, const Targets &targets);

private:
    Targets m_targets;
};
