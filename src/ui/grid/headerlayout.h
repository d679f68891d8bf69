#pragma once

#include "gridcolumn.h"
#include "gridlayout.h"

#include <QList>

class QHeaderView;

namespace molvar {

// Moves a grid's horizontal header to and from a GridLayout. The header's
// logical sections are the grid's columns, in the order given.
class HeaderLayout
{
public:
    // Puts the layout's columns first, in its order, with its widths and
    // hidden flags and its sort indicator; columns it does not name keep
    // their built-in place after them, and names the grid does not have are
    // ignored.
    static void apply(QHeaderView &header, const QList<GridColumn> &columns, const GridLayout &layout);
    static GridLayout read(const QHeaderView &header, const QList<GridColumn> &columns);
    // The logical columns shown, in the order shown: what an export writes.
    static QList<int> visibleColumns(const QHeaderView &header);
};

} // namespace molvar
