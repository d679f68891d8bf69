#include "patientwindows.h"

namespace molvar {

void PatientWindows::registerAll()
{
}

} // namespace molvar
