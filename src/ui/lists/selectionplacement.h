#pragma once

#include <Qt>

class QWidget;

namespace molvar {

// How a list window in selection mode shows: a top-level window of its
// own, with a title, a maximise and a close box but no minimise box (a
// minimised modal window would leave its opener blocked with nothing in
// sight), centred on the screen of its opener and never larger than what
// that screen shows, window frame included.
class SelectionPlacement
{
public:
    // The window flags of a selection window. The title-bar hints are the
    // window's own (Qt::CustomizeWindowHint), so that window managers do
    // not add their default minimise box.
    static Qt::WindowFlags flags();
    // Fits the window to the available area of its opener's screen (its
    // own screen without an opener) and centres it there; called when the
    // window is first shown, before it appears.
    static void centre(QWidget &window);
};

} // namespace molvar
