#include "selectionplacement.h"

#include <QScreen>
#include <QWidget>

namespace molvar {

namespace {

// The window manager's frame around a window not shown yet: a title bar
// and thin borders. Once shown the real frame is known.
const QSize FrameAllowance(16, 40);

} // namespace

Qt::WindowFlags SelectionPlacement::flags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

void SelectionPlacement::centre(QWidget &window)
{
    const QWidget *opener = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = opener && opener->isVisible() ? opener->screen() : window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isEmpty() || !window.isVisible())
        frame = FrameAllowance;
    // Never larger than the screen shows, nor smaller than the window's
    // own minimum.
    const QSize room = (area.size() - frame).expandedTo(window.minimumSize());
    window.resize(window.size().boundedTo(room));
    const QSize outer = window.size() + frame;
    const int x = area.left() + qMax(0, (area.width() - outer.width()) / 2);
    const int y = area.top() + qMax(0, (area.height() - outer.height()) / 2);
    // move() places the frame's corner: the whole window is centred.
    window.move(x, y);
}

} // namespace molvar
