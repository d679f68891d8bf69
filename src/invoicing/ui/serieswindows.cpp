#include "serieswindows.h"

namespace molvar {

void SeriesWindows::registerAll()
{
}

} // namespace molvar
