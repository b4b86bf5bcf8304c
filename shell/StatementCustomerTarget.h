#pragma once
#include <QStringList>
#include <functional>

class QWidget;

// Where the customer multi-picker puts the codes of the customers ticked for batch statements: the batch
// statement window implements it. Codes travel as a list and reach SQL only as bound values; a code already
// listed is not added again.
class StatementCustomerTarget
{
public:
    virtual ~StatementCustomerTarget() = default;
    virtual void addCustomerCodes(const QStringList &codes) = 0;

    // The customer multi-picker, installed by the part of the program that has it: opens modally over
    // `owner` and, on OK, hands the ticked codes to `target`. Empty until installed.
    using Picker = std::function<void(QWidget *owner, StatementCustomerTarget &target)>;
    static void setPicker(Picker picker);
    static const Picker &picker();
};
