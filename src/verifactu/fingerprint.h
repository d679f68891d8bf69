#pragma once

#include <QString>

class QDate;
class QDateTime;

namespace molvar {

struct RegistrationRecord;

// The agency's fingerprint ("huella") of a registration record: SHA-256 of
// the UTF-8 text of its fields joined as name=value with "&", written as 64
// upper-case hexadecimal digits; and the program's own seal over every
// stored field of a record.
class Fingerprint
{
public:
    // An amount as it goes into the text and the XML: a point, two
    // decimals, no thousands separator, a minus sign when negative
    // ("1234.50", "-12.00", "0.00").
    static QString amount(double value);
    // dd-mm-yyyy.
    static QString date(const QDate &date);
    // yyyy-mm-ddThh:mm:ss+hh:mm, the local time with its offset.
    static QString timestamp(const QDateTime &when);

    // The text hashed for a record, by its kind: issuer, number, date,
    // type, quota, amount, previous fingerprint and timestamp of an issue;
    // issuer, number, date, previous fingerprint and timestamp of an
    // annulment.
    static QString text(const RegistrationRecord &record);
    // SHA-256 of the text, upper-case hexadecimal.
    static QString of(const RegistrationRecord &record);
    static QString sha256(const QString &text);

    // The seal: SHA-256 of every stored field of the record, its breakdown
    // lines and the previous record's seal, so that a change to any field
    // shows, not only to those of the fingerprint.
    static QString seal(const RegistrationRecord &record, const QString &previousSeal);
};

} // namespace molvar
