#pragma once

#include <array>

namespace molvar {

// What the last supplier invoice created and accepted had: its supplier,
// expense group, payment method and surcharge rates. Held while the program
// runs (zero at first); a new invoice of the same supplier takes the rest.
class SupplierEntryMemory
{
public:
    static SupplierEntryMemory &instance();

    double supplier = 0;
    double group = 0;
    double method = 0;
    std::array<double, 3> surcharges{};

    void reset() { *this = SupplierEntryMemory(); }
};

} // namespace molvar
