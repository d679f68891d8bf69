#include "screenplacement.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace molvar {

void ScreenPlacement::centre(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar, borders) counts: the whole window must fit.
    const QRect frame = window.frameGeometry();
    const QSize decoration = frame.size() - window.geometry().size();
    QSize size = window.size();
    if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized))
        size = window.sizeHint().expandedTo(window.minimumSize());
    size = size.boundedTo(area.size() - decoration);
    window.resize(size);
    const QSize outer = size + decoration;
    // A window whose minimum exceeds the area starts at its top-left corner.
    window.move(area.x() + qMax(0, (area.width() - outer.width()) / 2),
                area.y() + qMax(0, (area.height() - outer.height()) / 2));
}

} // namespace molvar
