#include "noteinvoicewindows.h"

namespace molvar {

void NoteInvoiceWindows::registerAll()
{
}

} // namespace molvar
