#pragma once

#include <QString>

class QDate;

namespace molvar {

class Database;
class Record;
class TableComponent;
struct DocumentKind;

// Numbers, defaults and storing of document headers (delivery notes and
// work orders).
class DocumentHeaders
{
public:
    // The last number of `series` + 1; 1 for the first document of a series.
    static double nextNumber(Database &db, const DocumentKind &kind, const QString &series);
    // The same inside the caller's write transaction, which then holds the
    // series' numbering until it ends: the number is still free when the
    // header is stored in that transaction.
    static double takeNumber(Database &db, const DocumentKind &kind, const QString &series);

    // "Añadir": appends to `headers` (left in insert state) a document of
    // series "A" with the next number, today's date, the rates `Ivan`,
    // `Ivar`, `Ivas` and the surcharges `Re1`..`Re3` of `parameters`,
    // `Marca` "N"; a note also gets `Compensacion` "S" and `Factura` 0, a
    // work order `ctrabajo` := number "/" prefix. Returns the number
    // proposed.
    static double appendNew(TableComponent &headers, const DocumentKind &kind, const Record &parameters);

    // Stores the header being edited or inserted, in one transaction. A new
    // header whose number is still `proposedNumber` takes the next number of
    // its series inside that transaction (two workstations never store the
    // same number); a number the user typed is kept, and a duplicate is
    // raised by one and retried by the note's post-error rule. Returns the
    // number stored. Throws DatabaseError; the header stays as it was.
    static double store(TableComponent &header, const DocumentKind &kind, double proposedNumber);

    // What the number box of a new header accepts: a positive whole number
    // of at most 8 digits.
    static bool isValidNumberText(const QString &text);

    // "domingo" … "sábado" for the date; empty for an empty date.
    static QString weekdayName(const QDate &date);
};

} // namespace molvar
