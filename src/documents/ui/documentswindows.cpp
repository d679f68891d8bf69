/*
 * Registers the delivery-note windows first, then the work-order windows.
 */
#include "documentswindows.h"

#include "notewindows.h"
#include "workorderwindows.h"

namespace molvar {

void DocumentsWindows::registerAll()
{
    NoteWindows::registerAll();
    WorkOrderWindows::registerAll();
}

} // namespace molvar
