#pragma once
#include <QStringList>
#include <functional>

class QWidget;

// Where the customer multi-picker puts the mobile numbers of the customers ticked: the bulk SMS window
// implements it. A number already listed (or blank) is not added again.
class SmsNumberTarget
{
public:
    virtual ~SmsNumberTarget() = default;
    virtual void addNumbers(const QStringList &numbers) = 0;

    // The open target (the bulk SMS window while it exists), or nullptr.
    static SmsNumberTarget *current();

    // The customer multi-picker, installed by the part of the program that has it: opens modally over
    // `owner` and, on OK, hands the numbers to `target`. Empty until then.
    using Picker = std::function<void(QWidget *owner, SmsNumberTarget &target)>;
    static void setPicker(Picker picker);
    static const Picker &picker();

protected:
    static void setCurrent(SmsNumberTarget *target);
};
