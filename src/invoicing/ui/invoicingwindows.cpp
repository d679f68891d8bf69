#include "invoicingwindows.h"

#include "noteinvoicewindows.h"
#include "serieswindows.h"

namespace molvar {

void InvoicingWindows::registerAll()
{
    SeriesWindows::registerAll();
    NoteInvoiceWindows::registerAll();
}

} // namespace molvar
