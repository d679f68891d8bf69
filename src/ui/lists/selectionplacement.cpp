/*
 * Returns the fixed set of window flags for selection-mode list windows.
 */
#include "selectionplacement.h"

namespace molvar {

Qt::WindowFlags SelectionPlacement::flags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

} // namespace molvar
