#pragma once

#include <QString>

class QDate;

namespace molvar {

class Database;

// The agency's verification address of an invoice, which its QR code
// carries: the issuer's NIF, the number as registered, the issue date
// (dd-mm-yyyy) and the total, each percent-encoded, on the agency's real
// or test service.
class VerificationUrl
{
public:
    static QString testBase() { return QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR"); }
    static QString productionBase()
    {
        return QStringLiteral("https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR");
    }

    static QString build(const QString &nif, const QString &printedNumber, const QDate &date, double total,
                         bool production);
    // The address of a registered invoice, from its issue record and the
    // company's setting; empty when the invoice has no issue record.
    static QString forInvoice(Database &db, const QString &series, double number);
};

} // namespace molvar
