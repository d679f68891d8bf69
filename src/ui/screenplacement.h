#pragma once

class QWidget;

namespace molvar {

// Where a top-level window goes on the screen it opens on.
class ScreenPlacement
{
public:
    // Centres `window`, its frame included, on the available area of the
    // screen of the window that opens it (else its own, else the primary
    // one), shrinking it first to what that area holds (never below its
    // minimum), so that no part of it lies off-screen.
    static void centre(QWidget &window);
    // The first showing of a window that scrolls below the screen's size:
    // it takes the whole size it asks for, as far as the screen holds it
    // (Qt alone would stop at two thirds of the screen), centred.
    static void openWhole(QWidget &window);
};

} // namespace molvar
