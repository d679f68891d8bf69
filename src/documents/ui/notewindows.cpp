#include "notewindows.h"

namespace molvar {

void NoteWindows::registerAll()
{
}

} // namespace molvar
