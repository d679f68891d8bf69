#include "materialwindows.h"

namespace molvar {

void MaterialWindows::registerAll()
{
}

} // namespace molvar
