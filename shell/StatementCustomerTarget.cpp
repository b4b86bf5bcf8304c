/*
 * Keeps the installed customer picker in a function-local static built on first use; setPicker
 * replaces it and picker() returns a reference to it.
 */
#include "shell/StatementCustomerTarget.h"

namespace {
StatementCustomerTarget::Picker &pickerSlot()
{
    static StatementCustomerTarget::Picker slot;
    return slot;
}
} // namespace

void StatementCustomerTarget::setPicker(Picker picker) { pickerSlot() = std::move(picker); }
const StatementCustomerTarget::Picker &StatementCustomerTarget::picker() { return pickerSlot(); }
