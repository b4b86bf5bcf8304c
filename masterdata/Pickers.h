#pragma once

class NotePickTarget;
class QWidget;
class QuotationPickTarget;

// Opening the pickers modally for each window that uses them, each writing into the target its caller
// hands over.
namespace Pickers {

// Makes the pickers available to the windows that only know their targets (note window, bulk SMS,
// batch statements).
void install();

void pickCustomer(QWidget *owner, NotePickTarget &note);             // 客户检索 for a note header
void pickProducts(QWidget *owner, NotePickTarget &note);             // 产品检索 for note lines
void pickQuotationProducts(QWidget *owner, QuotationPickTarget &t);  // 产品检索 from the customer window
void pickQuotationCustomers(QWidget *owner, QuotationPickTarget &t); // 客户资料检索 from the products window

} // namespace Pickers
