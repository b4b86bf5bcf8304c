#include "masterdata/Pickers.h"

#include "masterdata/ClientMultiPicker.h"
#include "masterdata/ClientPicker.h"
#include "masterdata/ProductPicker.h"
#include "platform/widgets/MessageService.h"
#include "shell/NotePickTarget.h"
#include "shell/SmsNumberTarget.h"
#include "shell/StatementCustomerTarget.h"

namespace Pickers {

void pickCustomer(QWidget *owner, NotePickTarget &note)
{
    TFrmSelectClient picker(owner, note);
    MessageService::modal(&picker);
}

void pickProducts(QWidget *owner, NotePickTarget &note)
{
    TFrmSelectProduct picker(owner, &note, nullptr);
    MessageService::modal(&picker);
}

void pickQuotationProducts(QWidget *owner, QuotationPickTarget &t)
{
    TFrmSelectProduct picker(owner, nullptr, &t);
    MessageService::modal(&picker);
}

void pickQuotationCustomers(QWidget *owner, QuotationPickTarget &t)
{
    TFrmCustomerSelect picker(owner, {nullptr, &t, nullptr});
    MessageService::modal(&picker);
}

void install()
{
    NotePickTarget::setPickers(pickCustomer, pickProducts);
    SmsNumberTarget::setPicker([](QWidget *owner, SmsNumberTarget &t) {
        TFrmCustomerSelect picker(owner, {&t, nullptr, nullptr});
        MessageService::modal(&picker);
    });
    StatementCustomerTarget::setPicker([](QWidget *owner, StatementCustomerTarget &t) {
        TFrmCustomerSelect picker(owner, {nullptr, nullptr, &t});
        MessageService::modal(&picker);
    });
}

} // namespace Pickers
