#pragma once

#include "paradoximportreport.h"

#include <QList>

namespace molvar {

class Database;

// The amounts of imported documents checked against what the program works
// out from their parts: the bases of each delivery note (`Base1`..`Base3`)
// from its lines, as DocumentLines keeps them, and the gross amount
// (`IMPORTE`) of each invoice from the notes it invoices (their `tbase`
// with the clinic's VAT regime, as NoteInvoicing adds them) or, for an
// invoice without notes, from its own lines. Reads only.
//
// The lines and notes are summed per document in memory (a few numbers per
// document) while the tables stream, one query at a time.
class ImportedTotals
{
public:
    // The documents whose stored amounts differ by a cent or more.
    static QList<ParadoxImportReport::Difference> differences(Database &company);
};

} // namespace molvar
