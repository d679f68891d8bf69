#include "supplierwindows.h"

namespace molvar {

void SupplierWindows::registerAll()
{
}

} // namespace molvar
