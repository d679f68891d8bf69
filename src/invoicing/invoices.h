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
// The discount of an invoice: stored with its pending collection rewritten
// from the new total; refused when money has been collected.
class Invoices
{
public:
    enum class RemoveResult { Removed, Collected, NotFound, Kept };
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

    // Stores `DTO` and sets the `Total` and `Pendiente` of the invoice's
    // pending collection from the recomputed amounts. Throws DatabaseError
    // (the record locked by another workstation, amounts that cannot be
    // calculated) and leaves everything as it was.
    static DiscountResult setDiscount(Database &db, const QString &series, double number, double discount);

    static QString collectedMessage() { return QStringLiteral("La factura tiene cobros registrados"); }
    static QString collectedCaption() { return QStringLiteral("Aviso"); }
    static QString keptMessage() { return QStringLiteral("La factura no es de albaranes ni directa: no se borra"); }

private:
    // Inside the caller's transaction, on the invoice's row read for
    // update: a collection recorded, an amount collected on the invoice
    // itself, or a pending collection no longer whole.
    static bool moneyCollected(Database &db, const Record &invoice);
};

} // namespace molvar
