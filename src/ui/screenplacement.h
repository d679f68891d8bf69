#pragma once

class QWidget;

namespace molvar {

// Where a top-level window goes on the screen it opens on.
class ScreenPlacement
{
public:
    // Centres `window` on the available area of its screen (the primary
    // one when it has none yet), shrinking it first to what that area
    // holds, so that no part of it lies off-screen.
    static void centre(QWidget &window);
};

} // namespace molvar
