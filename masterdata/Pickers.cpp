/*
 * Connects each target class to the picker dialog that serves it. install registers picker
 * functions on the note, SMS and statement targets, and each pick function builds the matching
 * picker on the stack and runs it modally.
 */
#include "masterdata/Pickers.h"

#include "masterdata/ClientMultiPicker.h"
#include "masterdata/ClientPicker.h"
#include "masterdata/ProductPicker.h"
#include "platform/widgets/MessageService.h"
#include "shell/NotePickTarget.h"
#include "shell/SmsNumberTarget.h"
#include "shell/StatementCustomerTarget.h"

namespace Pickers {

namespace {
// Every picker is made over its caller, shown modally and gone when it closes.
template <class Picker, class... Args> void runModal(QWidget *owner, Args &&...args)
{
    // The picker is a local object, so it is destroyed when the modal call returns; the arguments
    // are forwarded unchanged to its constructor.
    Picker picker(owner, std::forward<Args>(args)...);
    MessageService::modal(&picker);
}
} // namespace

void pickCustomer(QWidget *owner, NotePickTarget &note) { runModal<TFrmSelectClient>(owner, note); }

// The product picker takes a note pointer and a quotation pointer, and exactly one of them is
// non-null.
void pickProducts(QWidget *owner, NotePickTarget &note) { runModal<TFrmSelectProduct>(owner, &note, nullptr); }

void pickQuotationProducts(QWidget *owner, QuotationPickTarget &t) { runModal<TFrmSelectProduct>(owner, nullptr, &t); }

void pickQuotationCustomers(QWidget *owner, QuotationPickTarget &t)
{
    // Of the three Targets slots, the one that is filled decides which window the customer picker
    // writes into; here it is the quotation.
    runModal<TFrmCustomerSelect>(owner, TFrmCustomerSelect::Targets{nullptr, &t, nullptr});
}

void install()
{
    NotePickTarget::setPickers(pickCustomer, pickProducts);
    SmsNumberTarget::setPicker([](QWidget *owner, SmsNumberTarget &t) {
        runModal<TFrmCustomerSelect>(owner, TFrmCustomerSelect::Targets{&t, nullptr, nullptr});
    });
    StatementCustomerTarget::setPicker([](QWidget *owner, StatementCustomerTarget &t) {
        runModal<TFrmCustomerSelect>(owner, TFrmCustomerSelect::Targets{nullptr, nullptr, &t});
    });
}

} // namespace Pickers
