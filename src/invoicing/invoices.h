#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
class Record;

// The changes made to a stored invoice, each in one transaction, and what
// they share: whether money has been collected on it, and what its
// pending collection carries.
//
// Deleting: an invoice of notes ("A") returns its notes (closed when they
// carry a closing date, else open; invoice fields cleared); a direct
// invoice ("D") gives its lines' stock back and deletes its lines and
// their feature and batch records; either takes its pending collection
// along. Any other kind ("B") is left as it is. An invoice on which money
// has been collected stays.
//
// Under VERI*FACTU an invoice that has its registration record is never
// deleted: remove() annuls it instead (annul()): an annulment record is
// chained, the header stays (its number is never used again) and reads as
// annulled (InvoiceRegistry::isAnnulled), its notes go back as on deletion,
// a direct invoice keeps its lines for the record and gives their stock
// back, and its pending collection goes. Refused, as deletion is, when money
// has been collected on it. Invoices issued before VERI*FACTU was turned on
// have no record and are deleted as before.
//
// The discount of an invoice: stored with its pending collection rewritten
// from the new total; refused when money has been collected.
class Invoices
{
public:
    enum class RemoveResult { Removed, Collected, NotFound, Kept, Annulled };
    enum class DiscountResult { Changed, Collected, NotFound };

    // What the pending collection of an invoice carries: `Total` is the
    // invoice's total, `Pendiente` what is left to collect after the
    // amounts of its first two payment methods. Worked out from the stored
    // fields of the invoice header (`IMPORTE`, `DTO`, `IVA`, `Irpf`,
    // `Icobro1`, `Icobro2`) as the `fra` view does. Throws DatabaseError
    // when they cannot be calculated.
    struct Collection
    {
        double total = 0;
        double pending = 0;
    };
    static Collection collection(const Record &invoice);

    static RemoveResult remove(Database &db, const QString &series, double number,
                               const QString &logWindow = QStringLiteral("brwfactura"));
    // Annulled, Collected or NotFound; throws DatabaseError when the
    // invoice has no registration record or is annulled already.
    static RemoveResult annul(Database &db, const QString &series, double number);
    // Whether remove() annuls the invoice rather than deleting it.
    static bool annulsInsteadOfDeleting(Database &db, const QString &series, double number);

    // Stores `DTO` and sets the `Total` and `Pendiente` of the invoice's
    // pending collection from the recomputed amounts. Throws DatabaseError
    // (the record locked by another workstation, amounts that cannot be
    // calculated) and leaves everything as it was.
    static DiscountResult setDiscount(Database &db, const QString &series, double number, double discount);

    static QString collectedMessage() { return QStringLiteral("La factura tiene cobros registrados"); }
    static QString collectedCaption() { return QStringLiteral("Aviso"); }
    static QString annulQuestion(const QString &printedNumber)
    {
        return QStringLiteral("La factura %1 quedará anulada: se registra su anulación en VERI*FACTU, sus albaranes "
                              "vuelven a cerrados y se borra su cobro pendiente. El número no se vuelve a usar. ¿Anular la factura?")
            .arg(printedNumber);
    }
    static QString keptMessage() { return QStringLiteral("La factura no es de albaranes ni directa: no se borra"); }

    // Inside the caller's transaction, on the invoice's row read for
    // update: a collection recorded, an amount collected on the invoice
    // itself, or a pending collection no longer whole.
    static bool moneyCollected(Database &db, const Record &invoice);

private:
    // Inside the caller's transaction: the notes of an invoice of notes go
    // back, a direct invoice's lines give their stock back (and go, unless
    // `keepLines`), and the pending collection goes.
    static void undo(Database &db, const QString &series, double number, const QString &kind, bool keepLines);
};

} // namespace molvar
