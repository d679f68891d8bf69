/*
 * Gives the sheet size in millimetres for the chosen paper, upright, with width and height swapped
 * when landscape.
 */
#include "pagesetup.h"

namespace molvar {

QSizeF PageSetup::pageSize() const
{
    QSizeF upright;
    switch (paper) {
    case Paper::A4: upright = QSizeF(210.0, 297.0); break;
    case Paper::Letter: upright = QSizeF(215.9, 279.4); break;
    case Paper::Custom: upright = QSizeF(width, height); break;
    }
    return landscape ? upright.transposed() : upright;
}

} // namespace molvar
