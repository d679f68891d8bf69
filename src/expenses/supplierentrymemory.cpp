/*
 * Hands out the one memory for the whole process, created on first use.
 */
#include "supplierentrymemory.h"

namespace molvar {

SupplierEntryMemory &SupplierEntryMemory::instance()
{
    static SupplierEntryMemory memory;
    return memory;
}

} // namespace molvar
