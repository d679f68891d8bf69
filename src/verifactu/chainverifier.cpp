/*
 * Checks the invoice registration chain from start to end and reports the first break. verify()
 * first walks the records as InvoiceRegistry::chain() returns them, testing positions, links,
 * fingerprint, seal and generation time against the record before. It then queries the invoice
 * headers for any invoice of a registered series that has no record.
 */
#include "chainverifier.h"

#include "database.h"
#include "dialect.h"
#include "fingerprint.h"
#include "invoiceregistry.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

} // namespace

QString ChainVerifier::Result::text() const
{
    if (sound)
        return QStringLiteral("Cadena correcta: %1 registros").arg(records);
    return QStringLiteral("Cadena rota en el registro %1: %2").arg(QString::number(brokenAt, 'f', 0), reason);
}

ChainVerifier::Result ChainVerifier::verify(Database &db)
{
    const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db);
    Result result;
    result.records = int(chain.size());
    // Marks the result broken and returns a copy, so each check can end verify() in one statement
    // with the record count still set.
    const auto broken = [&](double at, const QString &reason) {
        result.sound = false;
        result.brokenAt = at;
        result.reason = reason;
        return result;
    };
    // The first registered number of each series, and every registered
    // invoice.
    QHash<QString, double> firstOfSeries;
    QSet<QString> registered;
    for (int i = 0; i < chain.size(); ++i) {
        const RegistrationRecord &r = chain.at(i);
        const RegistrationRecord *previous = i > 0 ? &chain.at(i - 1) : nullptr;
        // Positions must be exactly 1, 2, 3 and so on: with positions 1, 2, 4, the third record
        // fails with "falta el registro 3 (el siguiente es el 4)".
        if (r.position != double(i + 1))
            return broken(i + 1, QStringLiteral("falta el registro %1 (el siguiente es el %2)")
                                     .arg(i + 1)
                                     .arg(QString::number(r.position, 'f', 0)));
        const QString previousNif = previous ? previous->nif : QString();
        const QString previousNumber = previous ? previous->printedNumber : QString();
        const QString previousFingerprint = previous ? previous->fingerprint : QString();
        const QDate previousDate = previous ? previous->date : QDate();
        // The first record has no predecessor, so its previous fields must be blank after trimming
        // and its previous date null.
        if (r.previousNif.trimmed() != previousNif.trimmed() || r.previousNumber.trimmed() != previousNumber.trimmed()
            || r.previousDate != previousDate || r.previousFingerprint.trimmed() != previousFingerprint.trimmed())
            return broken(r.position, QStringLiteral("no enlaza con el registro anterior"));
        if (Fingerprint::of(r) != r.fingerprint.trimmed())
            return broken(r.position, QStringLiteral("la huella no corresponde a los datos del registro"));
        // The seal is computed over the previous record's stored seal, or over an empty string for
        // the first record, which ties each record to the one before.
        if (Fingerprint::seal(r, previous ? previous->seal : QString()) != r.seal.trimmed())
            return broken(r.position, QStringLiteral("los datos del registro han cambiado"));
        if (previous) {
            const QDateTime before = QDateTime::fromString(previous->generated.trimmed(), Qt::ISODate);
            const QDateTime now = QDateTime::fromString(r.generated.trimmed(), Qt::ISODate);
            // A record's own generation time must parse; an unreadable previous time skips the
            // comparison instead of failing it.
            if (!now.isValid() || (before.isValid() && now < before))
                return broken(r.position, QStringLiteral("la fecha de generación es anterior a la del registro anterior"));
        }
        const QString series = r.series.trimmed();
        // Keeps the lowest registered number of each series; every invoice numbered above it must
        // have a record.
        if (!firstOfSeries.contains(series) || r.number < firstOfSeries.value(series))
            firstOfSeries.insert(series, r.number);
        // The 0x1F character separates series and number in one key, so series "A1" with number 2
        // never matches series "A" with number 12.
        registered.insert(series + QLatin1Char('\x1f') + QString::number(r.number, 'f', 0));
    }
    // An invoice issued after registration began in its series and left
    // without a record: a record taken away from the end of the chain.
    for (auto it = firstOfSeries.constBegin(); it != firstOfSeries.constEnd(); ++it) {
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 > ? ORDER BY %1")
                                     .arg(q(QStringLiteral("Numfra")), q(QStringLiteral("cabfra")), q(QStringLiteral("SERIE"))),
                                 {it.key(), it.value()});
        while (rows.next()) {
            const double number = rows.value(0).toDouble();
            if (!registered.contains(it.key() + QLatin1Char('\x1f') + QString::number(number, 'f', 0)))
                return broken(chain.isEmpty() ? 0 : chain.last().position + 1,
                              QStringLiteral("la factura %1 no tiene registro")
                                  .arg(InvoiceRegistry::printedNumber(it.key(), number)));
        }
    }
    return result;
}

} // namespace molvar
