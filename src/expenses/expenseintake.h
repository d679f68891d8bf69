#pragma once

#include <QByteArray>

namespace molvar {

class Database;

// Supplier invoices taken in from outside, described in JSON by the stored
// names of `fraprov` in any case ("PROVEEDOR", "FACTURA", "FECHA",
// "Fechafra", "Base1".., "Iva1".., "Re1".., "Baseexe", "Retencion",
// "Fpago", "grupo", …), stored as the editor stores them: the defaults of
// a new entry (entry number, today's dates, group 1, the rates of the
// company parameters, "Añadir a pagos pendientes" ticked unless `Pagada`
// says "S"), the supplier's name and account, the concept's description,
// the VAT and surcharge quotas of each base unless given, the texts in
// upper case, and the payables (SupplierInvoices::save).
//
// All or nothing: malformed JSON, an unknown field, a field the editor does
// not let the user give (`Orden`), a value of the wrong kind, a supplier,
// payment method, concept or account that does not exist, or a refusal of
// the save is thrown as a DatabaseError naming it, and nothing is stored.
class ExpenseIntake
{
public:
    // Returns the invoice's entry number (`Orden`).
    static double add(Database &db, const QByteArray &json);
};

} // namespace molvar
