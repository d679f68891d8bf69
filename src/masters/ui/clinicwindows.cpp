#include "clinicwindows.h"

namespace molvar {

void ClinicWindows::registerAll()
{
}

} // namespace molvar
