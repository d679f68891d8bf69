#include "workorderwindows.h"

namespace molvar {

void WorkOrderWindows::registerAll()
{
}

} // namespace molvar
