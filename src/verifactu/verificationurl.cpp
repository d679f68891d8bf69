/*
 * Builds the verification address an invoice's QR code carries, either from values given directly
 * or from the invoice's issue record in the registry chain. Each query value is trimmed and
 * percent-encoded, and the company's production setting picks the real or the test base.
 */
#include "verificationurl.h"

#include "fingerprint.h"
#include "invoiceregistry.h"
#include "verifactusettings.h"

#include <QDate>
#include <QUrl>

namespace molvar {

namespace {

// Trims before encoding, so stray spaces never reach the query; for example " A 1" becomes
// "A%201".
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed()));
}

} // namespace

QString VerificationUrl::build(const QString &nif, const QString &printedNumber, const QDate &date, double total,
                               bool production)
{
    // The date and the total go through Fingerprint's own formatting, so the address shows them in
    // the same form that module produces for them.
    return (production ? productionBase() : testBase())
        + QStringLiteral("?nif=%1&numserie=%2&fecha=%3&importe=%4")
              .arg(encoded(nif), encoded(printedNumber), encoded(Fingerprint::date(date)),
                   encoded(Fingerprint::amount(total)));
}

QString VerificationUrl::forInvoice(Database &db, const QString &series, double number)
{
    for (const RegistrationRecord &r : InvoiceRegistry::chain(db)) {
        // Series are compared trimmed, so " A" matches "A". The number must be equal as a double,
        // and the first matching issue record in chain order wins.
        if (r.kind == RegistrationRecord::Kind::Issue && r.series.trimmed() == series.trimmed() && r.number == number)
            return build(r.nif, r.printedNumber, r.date, r.totalAmount, VerifactuSettings::production(db));
    }
    return {};
}

} // namespace molvar
