/*
 * Caps the grid's preferred height at 100, keeping its width.
 */
#include "compactgrid.h"

namespace molvar {

QSize CompactGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    hint.setHeight(qMin(hint.height(), 100));
    return hint;
}

} // namespace molvar
