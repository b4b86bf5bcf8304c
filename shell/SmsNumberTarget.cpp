/*
 * Keeps the open SMS target as a file-level pointer and the installed picker in a function-local
 * static; the class's static members set and read both.
 */
#include "shell/SmsNumberTarget.h"

namespace {
SmsNumberTarget *g_target = nullptr;
// A function-local static is built on first use, so picker() before any setPicker returns an empty
// function.
SmsNumberTarget::Picker &pickerSlot()
{
    static SmsNumberTarget::Picker picker;
    return picker;
}
} // namespace

SmsNumberTarget *SmsNumberTarget::current() { return g_target; }
void SmsNumberTarget::setCurrent(SmsNumberTarget *target) { g_target = target; }
void SmsNumberTarget::setPicker(Picker picker) { pickerSlot() = std::move(picker); }
const SmsNumberTarget::Picker &SmsNumberTarget::picker() { return pickerSlot(); }
