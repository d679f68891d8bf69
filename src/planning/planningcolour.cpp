/*
 * Packs colour components into the stored number with red lowest, and unpacks them, reading
 * anything else as white.
 */
#include "planningcolour.h"

#include <cmath>

namespace molvar {

double PlanningColour::fromRgb(int red, int green, int blue)
{
    // Each component keeps only its low 8 bits, so 256 packs as 0.
    return double((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16));
}

void PlanningColour::toRgb(double stored, int &red, int &green, int &blue)
{
    if (!(stored >= 0 && stored <= 0xffffff) || std::floor(stored) != stored) {
        red = green = blue = 255;
        return;
    }
    const quint32 value = quint32(stored);
    red = int(value & 0xff);
    green = int((value >> 8) & 0xff);
    blue = int((value >> 16) & 0xff);
}

} // namespace molvar
