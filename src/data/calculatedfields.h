#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "totalskind.h"

namespace molvar {

class Record;

// Fills the calculated document amounts of a fetched or changed record from
// its stored fields (an empty stored number counts as 0) and its current
// calculated fields, through DocumentTotals.
//
// The same calculation runs over a row held as plain values (Values), for
// readers that never build a Record (RowScan): a family's fields are
// numbered once ("slots": its numeric inputs, then its amounts, as listed by
// inputNames() and amountNames()), and a reader fills the slots from its
// row, calls compute() and reads the amounts back. apply() is that same
// computation with the slots filled from and written to the record.
class CalculatedFields
{
public:
    static constexpr int MaxSlots = 24;
    struct Values
    {
        // By slot: an empty optional is an empty field or one the row does
        // not have (read as 0 where a number is expected).
        std::array<std::optional<double>, MaxSlots> slot;
        QString regime; // cliiva, for the families that read it
    };

    // Throws CalculationError where an unguarded step of an invoice header
    // fails.
    static void apply(TotalsKind kind, Record &record);
    // The stored and lookup fields apply() reads for a family: what a
    // reader of a few columns must read too when it shows a total.
    static QStringList inputs(TotalsKind kind);

    // The numeric inputs of a family, slots 0 to n-1.
    static const QStringList &inputNames(TotalsKind kind);
    // Its calculated amounts, the slots after the inputs.
    static const QStringList &amountNames(TotalsKind kind);
    // Whether it reads the clinic's VAT regime (Values::regime, "cliiva").
    static bool readsRegime(TotalsKind kind);
    // Updates the amount slots of `values` from its input slots and the
    // amounts as they stand, as apply() does. Throws CalculationError as
    // apply() does, the amounts worked out before the failing step stored.
    static void compute(TotalsKind kind, Values &values);
};

} // namespace molvar
