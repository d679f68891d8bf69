#pragma once

#include "listwindowdef.h"

#include <functional>

class QDialog;
class QWidget;

namespace molvar {

class CompanySession;
class TableComponent;

// The invoice list "Facturas" (Tbrwfactura) over the `fra` component, keyed
// on series and number; what each command does follows the invoice's kind
// (`Tipofra`):
//
//  - "Añadir": a new direct invoice of series "A" with the next number of
//    that series, today's date, the company's retention and VAT and
//    surcharge rates, in the direct invoice editor;
//  - "Modificar": a direct invoice ("D") in the direct invoice editor, any
//    other in Tdlgfraauto;
//  - "Eliminar": the standard question, then Invoices::remove (an invoice
//    with money collected stays, and the user is told why);
//  - "Facturar varios albaranes": the invoice of several notes (the window
//    kind "Tdlgfactura" with no notes); the print commands wait for their
//    windows (disabled);
//  - an annulled invoice stays in the list in grey, struck through, and,
//    where VERI*FACTU is on, with "Sí" in the "Anulada" column after the
//    date (the annulled invoices read in one query per reading of the
//    list, InvoiceRegistry::annulledInvoiceRows); "Anular" on one is
//    refused with InvoiceRegistry::annulledMessage();
//  - the search keeps the invoices whose prescriber name (`Nomdentista`)
//    holds every word, or whose patient name (`Paciente`) does; the export
//    proposes "exportar/facturas.xls".
//
// The direct invoice editor is reached through setDirectEditor(); while it
// is not set, "Añadir" is disabled and "Modificar" on a direct invoice does
// nothing.
class InvoiceLists
{
public:
    // The editor of a direct invoice over the list's cursor, which is in
    // insert state with the defaults of a new invoice or in edit state.
    using DirectEditor = std::function<QDialog *(CompanySession &, TableComponent &, QWidget *)>;
    // Puts the list's cursor in insert state with the defaults of a new
    // direct invoice.
    using DirectDefaults = std::function<void(CompanySession &, TableComponent &)>;

    static QString kind() { return QStringLiteral("Tbrwfactura"); }
    static ListWindowDef invoices(CompanySession &session);

    // Empty `defaults`: newDirectInvoice().
    static void setDirectEditor(DirectEditor editor, DirectDefaults defaults = {});
    static bool hasDirectEditor();

    // The defaults of a new direct invoice: series "A", the number after the
    // last invoice of series "A" (1 when it has none), today's date, `Tipofra`
    // "D", `Irpf` and the rates `iva1`..`iva3`, `re1`..`re3` from the
    // company parameters (`Ivan`, `Ivar`, `Ivas`, `Re1`..`Re3`).
    static void newDirectInvoice(TableComponent &invoices);

    // "Eliminar" on the invoice current in `invoices`, after the question.
    static void remove(TableComponent &invoices);
    // The question before "Eliminar": the standard one, or under
    // VERI*FACTU, for a registered invoice, whether to annul it.
    static bool confirmRemove(TableComponent &invoices);

    static QString deleteWindowName() { return QStringLiteral("brwfactura"); }
    // The title (and name) of the column that marks annulled invoices.
    static QString annulledColumn() { return QStringLiteral("Anulada"); }
};

} // namespace molvar
