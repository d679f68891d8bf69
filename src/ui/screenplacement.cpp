#include "screenplacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace molvar {

namespace {

// The window manager's frame around a window not shown yet: a title bar
// and thin borders. Once shown the real frame is known.
const QSize FrameAllowance(16, 40);

} // namespace

void ScreenPlacement::centre(QWidget &window)
{
    // The screen of the window that opens it, else its own.
    const QWidget *opener = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = opener && opener->isVisible() ? opener->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isEmpty() || !window.isVisible())
        frame = FrameAllowance;
    QSize size = window.size();
    if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized))
        size = window.sizeHint().expandedTo(window.minimumSize());
    // Never larger than the screen shows, nor smaller than the window's
    // own minimum.
    const QSize room = (area.size() - frame).expandedTo(window.minimumSize());
    window.resize(size.boundedTo(room));
    const QSize outer = window.size() + frame;
    // A window whose minimum exceeds the area starts at its top-left corner;
    // move() places the frame's corner, so the whole window is centred.
    window.move(area.left() + qMax(0, (area.width() - outer.width()) / 2),
                area.top() + qMax(0, (area.height() - outer.height()) / 2));
}

void ScreenPlacement::openWhole(QWidget &window)
{
    window.resize(window.sizeHint().expandedTo(window.minimumSizeHint()));
    centre(window);
}

} // namespace molvar
