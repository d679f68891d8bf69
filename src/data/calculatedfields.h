#pragma once

#include <QStringList>

#include "totalskind.h"

namespace molvar {

class Record;

// Fills the calculated document amounts of a fetched or changed record from
// its stored fields (an empty stored number counts as 0) and its current
// calculated fields, through DocumentTotals.
class CalculatedFields
{
public:
    // Throws CalculationError where an unguarded step of an invoice header
    // fails.
    static void apply(TotalsKind kind, Record &record);
    // The stored and lookup fields apply() reads for a family: what a
    // reader of a few columns must read too when it shows a total.
    static QStringList inputs(TotalsKind kind);
};

} // namespace molvar
