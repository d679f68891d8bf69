#pragma once

#include <QtGlobal>

namespace molvar {

// The colour of a planning entry as planing.DB keeps it: one number with
// red in the low byte, then green, then blue (what labs' stored entries
// hold), converted to and from red, green and blue components.
class PlanningColour
{
public:
    static double fromRgb(int red, int green, int blue);
    // The components of a stored value; a value outside the 24 bits of a
    // colour (system colour constants, garbage) reads as white.
    static void toRgb(double stored, int &red, int &green, int &blue);
};

} // namespace molvar
