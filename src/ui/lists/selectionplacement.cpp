#include "selectionplacement.h"

#include "screenplacement.h"

#include <QWidget>

namespace molvar {

Qt::WindowFlags SelectionPlacement::flags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

void SelectionPlacement::centre(QWidget &window)
{
    ScreenPlacement::centre(window);
}

} // namespace molvar
