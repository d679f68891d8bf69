#pragma once

namespace molvar {

// Registers the invoice list (Tbrwfactura) and its editor of invoices of
// notes.
class InvoiceWindows
{
public:
    static void registerAll();
};

} // namespace molvar
