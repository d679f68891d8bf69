#pragma once

#include <QString>

namespace molvar {

class Database;

// Recomputes the company's chain of registration records from the first
// to the last and reports the first link that does not hold: a position
// missing or repeated (a record deleted), a record that does not name the
// one before it, a fingerprint or seal that does not match the stored
// fields (a field changed behind the program's back), a timestamp earlier
// than the previous one; and an invoice of a registered series, numbered
// after its first registered invoice, without a record (the last record
// deleted).
class ChainVerifier
{
public:
    struct Result
    {
        bool sound = true;
        int records = 0;       // records read
        double brokenAt = 0;   // `Numreg` of the first broken link, 0 when sound
        QString reason;        // Spanish, empty when sound
        QString text() const;  // one line for molvar-admin
    };

    static Result verify(Database &db);
};

} // namespace molvar
