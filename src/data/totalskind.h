#pragma once

namespace molvar {

// Which family of calculated document amounts a component carries.
enum class TotalsKind {
    None,
    NoteLine,         // lalb, clalb, lalb1, clalb1, lpar: pneto, importe, impcoste
    NoteHeader,       // alb, alb1, calb1, par: with Base0 and total0
    PatientNoteHeader,// calb: without Base0 and total0
    InvoiceHeader,    // fra, pres: with acobrar and pendiente
    ClinicInvoiceHeader, // cfra: without acobrar and pendiente
    InvoiceLine,      // lfra, lpres: importe
    PurchaseHeader,   // com
    PurchaseLine,     // lcom
    SupplierInvoice   // fpro
};

} // namespace molvar
