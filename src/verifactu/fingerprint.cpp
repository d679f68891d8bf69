/*
 * Builds the strings and hashes that identify a registration record. amount(), date() and
 * timestamp() fix how numbers and times print. text() joins the fields the agency's fingerprint
 * covers, chosen by record kind, and of() hashes that text with sha256(). seal() hashes a wider
 * list: every stored field, each breakdown line and the previous record's seal, so each seal
 * depends on the one before it. Every string field is trimmed before hashing, so spaces padded on
 * by the database change neither hash.
 */
#include "fingerprint.h"

#include "registrationrecord.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace molvar {

QString Fingerprint::amount(double value)
{
    // Worked out in cents, so that 0.125 and binary noise never print
    // differently from what the invoice shows, and -0 prints as 0.
    const qint64 cents = qRound64(value * 100.0);
    // The sign comes from the rounded cents, not from the value, so anything that rounds to zero
    // prints unsigned. For example, 1234.5 gives 123450 cents and prints "1234.50", and -12 gives
    // -1200 and prints "-12.00".
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString Fingerprint::date(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QString Fingerprint::timestamp(const QDateTime &when)
{
    // offsetFromUtc() is in seconds and is split on its absolute value, so hours and minutes print
    // unsigned after the sign: 3600 gives "+01:00", and -16200 gives 270 minutes and prints
    // "-04:30".
    const int offset = when.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Fingerprint::text(const RegistrationRecord &r)
{
    // An annulment's text leaves out type, quota and amount, and its field names carry the
    // "Anulada" suffix; both kinds end with the previous fingerprint and the generation timestamp.
    if (r.kind == RegistrationRecord::Kind::Annulment) {
        return QStringLiteral("IDEmisorFacturaAnulada=%1&NumSerieFacturaAnulada=%2&FechaExpedicionFacturaAnulada=%3"
                              "&Huella=%4&FechaHoraHusoGenRegistro=%5")
            .arg(r.nif.trimmed(), r.printedNumber.trimmed(), date(r.date), r.previousFingerprint.trimmed(),
                 r.generated.trimmed());
    }
    return QStringLiteral("IDEmisorFactura=%1&NumSerieFactura=%2&FechaExpedicionFactura=%3&TipoFactura=%4"
                          "&CuotaTotal=%5&ImporteTotal=%6&Huella=%7&FechaHoraHusoGenRegistro=%8")
        .arg(r.nif.trimmed(), r.printedNumber.trimmed(), date(r.date), r.invoiceType.trimmed(), amount(r.totalQuota),
             amount(r.totalAmount), r.previousFingerprint.trimmed(), r.generated.trimmed());
}

QString Fingerprint::sha256(const QString &text)
{
    // The UTF-8 bytes are hashed, so a name with accents hashes its multi-byte form; the hex is
    // upper-cased to give 64 upper-case digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

QString Fingerprint::of(const RegistrationRecord &record)
{
    return sha256(text(record));
}

QString Fingerprint::seal(const RegistrationRecord &r, const QString &previousSeal)
{
    // Position and number print with no decimals ("7", "120"), and an invalid date prints as an
    // empty part rather than a malformed one.
    const auto whole = [](double v) { return QString::number(v, 'f', 0); };
    const auto isoDate = [](const QDate &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); };
    QStringList parts = {
        whole(r.position),
        r.kind == RegistrationRecord::Kind::Annulment ? QStringLiteral("N") : QStringLiteral("A"),
        r.nif, r.name, r.series, whole(r.number), r.printedNumber, isoDate(r.date), r.invoiceType, r.rectifyingKind,
        r.regime, r.description, r.recipientNif, r.recipientName, amount(r.totalQuota), amount(r.totalAmount),
        r.previousNif, r.previousNumber, isoDate(r.previousDate), r.previousFingerprint, r.generated, r.fingerprint,
    };
    for (const RegistrationRecord::Line &line : r.lines) {
        // Each line adds five parts. The rate uses 15 significant digits, so 21 prints "21", while
        // base and quota use the two-decimal amount form.
        parts << line.qualification << line.exemption << QString::number(line.rate, 'g', 15) << amount(line.base)
              << amount(line.quota);
    }
    // The previous seal goes last, chaining the seals: altering any earlier record changes every
    // later seal. The first record is sealed over an empty previous seal.
    parts << previousSeal;
    for (QString &part : parts)
        part = part.trimmed();
    // A unit separator never typed in a field keeps "ab|c" and "a|bc" apart.
    return sha256(parts.join(QChar(0x1f)));
}

} // namespace molvar
