#include "articlewindows.h"

namespace molvar {

void ArticleWindows::registerAll()
{
}

} // namespace molvar
