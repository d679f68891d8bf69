#pragma once

#include <QRect>
#include <QString>

namespace molvar {

// Where a list window stood when it was closed and the style sheet it used.
struct WindowPosition
{
    enum class State { Normal = 0, Minimized = 1, Maximized = 2 };

    QRect geometry;  // left, top, width, height
    State state = State::Normal;
    QString styleName;
};

} // namespace molvar
