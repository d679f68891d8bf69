/*
 * Registers the invoicing window kinds by calling the series, note-invoice and invoice
 * registrations, in that order.
 */
#include "invoicingwindows.h"

#include "invoicewindows.h"
#include "noteinvoicewindows.h"
#include "serieswindows.h"

namespace molvar {

void InvoicingWindows::registerAll()
{
    SeriesWindows::registerAll();
    NoteInvoiceWindows::registerAll();
    InvoiceWindows::registerAll();
}

} // namespace molvar
