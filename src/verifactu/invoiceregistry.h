#pragma once

#include "registrationrecord.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace molvar {

class Database;

// The chain of VERI*FACTU registration records of the company (`vfregistro`
// with `vfdesglose`). Records are only ever appended, inside the
// transaction that issues or annuls the invoice, after that transaction's
// own locks, under the chain's lock (VerifactuSettings::lockChain): one
// unbroken chain whatever the number of workstations.
class InvoiceRegistry
{
public:
    // The invoice number as printed and registered: the series and the
    // number together ("A120").
    static QString printedNumber(const QString &series, double number);

    // Inside the caller's transaction, with the invoice header already
    // stored: when VERI*FACTU is on, chains the registration record of the
    // issued invoice and returns it; off, returns none and writes nothing.
    // `type` F1 (a full invoice) or R1..R5 (rectifying, `rectifyingKind` "S"
    // substitution or "I" differences). The amounts are the header's: the
    // taxable base after the discount, its VAT at the invoice's rate (a rate
    // 0 is an exempt operation, cause E1), the total being base plus VAT.
    static std::optional<RegistrationRecord> registerIssue(Database &db, const QString &series, double number,
                                                           const QString &type = QStringLiteral("F1"),
                                                           const QString &rectifyingKind = QString());
    // Inside the caller's transaction: chains the annulment record of an
    // issued invoice. Throws DatabaseError when the invoice has no
    // registration record or is annulled already.
    static RegistrationRecord registerAnnulment(Database &db, const QString &series, double number);

    // Whether the invoice's last record is an annulment / an issue.
    static bool isAnnulled(Database &db, const QString &series, double number);
    static bool isRegistered(Database &db, const QString &series, double number);
    // The row identities (`cabfra`) of every annulled invoice, in one
    // read-only query through the records' index on the invoice: what the
    // invoice list marks.
    static QSet<qint64> annulledInvoiceRows(Database &db);

    // Every record in chain order, with its breakdown lines.
    static QList<RegistrationRecord> chain(Database &db);
    static std::optional<RegistrationRecord> last(Database &db);

    static QString annulledMessage() { return QStringLiteral("La factura ya está anulada"); }
    static QString notRegisteredMessage()
    {
        return QStringLiteral("La factura no tiene registro VERI*FACTU: no se puede anular");
    }

private:
    // Links the record to the last one, stamps it, works out its
    // fingerprint and seal, and appends it with its lines.
    static void append(Database &db, RegistrationRecord &record);
};

} // namespace molvar
