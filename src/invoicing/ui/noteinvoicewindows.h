/*
 * Declares the registration call for the dialog of invoices of notes.
 */
#pragma once

namespace molvar {

class NoteInvoiceWindows
{
public:
    static void registerAll();
};

} // namespace molvar
