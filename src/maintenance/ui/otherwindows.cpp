/*
 * Looks first at the visible top-level widgets, skipping the dialog, its parent and any widget
 * that contains the dialog. It then looks at the visible MDI subwindows among the parent's
 * descendants; any match returns true.
 */
#include "otherwindows.h"

#include <QApplication>
#include <QWidget>

namespace molvar {

bool OtherWindows::open(const QWidget &dialog)
{
    const QWidget *main = dialog.parentWidget();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == &dialog || w == main || !w->isVisible() || w->isAncestorOf(&dialog))
            continue;
        return true;
    }
    if (main) {
        for (QWidget *w : main->findChildren<QWidget *>()) {
            if (w->inherits("QMdiSubWindow") && w->isVisible())
                return true;
        }
    }
    return false;
}

} // namespace molvar
