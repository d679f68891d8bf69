#pragma once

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
};

} // namespace molvar
