#pragma once

#include "supplierinstalments.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace molvar {

class DataModule;
class Database;
class Record;
class TableComponent;

// The register of purchases and expenses (`fraprov`) and the payables its
// invoices give rise to (`pendientep`), kept together:
//
//  - An invoice saved with "Añadir a pagos pendientes" ticked (`Pagada`
//    "N") and a number has payables under its supplier and number that add
//    up to its total to the cent (SupplierInstalments); an invoice without
//    a number, or not ticked, has none.
//  - save() writes the invoice and its payables in one transaction. The
//    payables are rebuilt when the supplier, the number, the entry or due
//    date, the payment method, the tick or the total changed; other edits
//    leave them as they are.
//  - Once a payment is recorded against an invoice (a `cobrosp` row, or a
//    payable no longer whole) those changes are refused, and so is its
//    deletion; payments are never deleted here.
//  - Deleting an invoice deletes its payables (the before-delete step that
//    install() adds to every cursor of `fpro`).
class SupplierInvoices
{
public:
    // Adds the before-delete step to every cursor of the module's `fpro`.
    static void install(DataModule &module);

    // Appends a new invoice to `invoices` with the defaults of a new entry:
    // the next entry number, the three dates `today`, group 1, the supplier,
    // the VAT rates Ivan, Ivar, Ivas and surcharge rates Re1..Re3 of the
    // company parameters, and "Añadir a pagos pendientes" ticked.
    static void appendNew(TableComponent &invoices, const Record &parameters, double supplier,
                          const QDate &today = QDate::currentDate());
    // The next entry number: the largest `Orden` + 1 (1 for the first).
    static double nextEntry(Database &db);

    // Posts the invoice in insert or edit state on `invoices` with its
    // payables, in one transaction: both are stored or neither. A new
    // invoice takes the next entry number inside the transaction when its
    // proposed one was taken meanwhile. Throws DatabaseError (the record
    // stays in its state) when a payment forbids the change, when another
    // invoice of the supplier has the same number and payables would be
    // written, or when the post fails.
    static void save(TableComponent &invoices);

    // The before-delete step: refuses (DatabaseError, paidDeleteMessage())
    // the deletion of an invoice with payments and deletes its payables.
    static void deletePayablesOf(TableComponent &invoices);

    // The payables the invoice gives rise to, whatever is stored: none
    // unless it is ticked and numbered.
    static QList<SupplierInstalments::Instalment> payablesOf(Database &db, const Record &invoice);
    // The payment method's terms when one applies: a method code not 0,
    // the supplier and the method found.
    static std::optional<SupplierInstalments::Terms> termsOf(Database &db, double supplier, double method);
    // `totalfra` worked out from the record's stored amounts.
    static double totalOf(const Record &invoice);
    // Whether a payment is recorded against the supplier's invoice number.
    static bool hasPayments(Database &db, double supplier, const QString &number);

    static QString paidChangeMessage()
    {
        return QStringLiteral("La factura tiene pagos registrados: no se pueden cambiar el proveedor, el número, "
                              "las fechas, los importes ni la forma de pago");
    }
    static QString paidDeleteMessage()
    {
        return QStringLiteral("La factura tiene pagos registrados y no se puede borrar");
    }
    static QString duplicateMessage(const QString &number)
    {
        return QStringLiteral("El proveedor ya tiene otra factura con el número %1").arg(number);
    }
};

} // namespace molvar
