#pragma once

#include <Qt>

namespace molvar {

// How a list window in selection mode shows: a top-level window of its
// own, with a title, a maximise and a close box but no minimise box (a
// minimised modal window would leave its opener blocked with nothing in
// sight); the window centres itself with ScreenPlacement when first shown.
class SelectionPlacement
{
public:
    // The window flags of a selection window. The title-bar hints are the
    // window's own (Qt::CustomizeWindowHint), so that window managers do
    // not add their default minimise box.
    static Qt::WindowFlags flags();
};

} // namespace molvar
