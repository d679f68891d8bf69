#pragma once

#include "recordlayout.h"

class QFontMetrics;

namespace molvar {

struct GridColumn;

// The width a grid column starts with before the user sizes it: room for
// its whole title in the header's font, and for a value of the field in the
// cells' font: an amount up to millions, a date, a number, or a text of the
// field's declared width, capped at 40 characters (a 255-character note
// does not get a screen of its own).
class ColumnWidth
{
public:
    // Texts longer than this many characters are cut in the cell.
    static constexpr int MaxChars = 40;

    // `field` is the component's field the column shows (a stored,
    // calculated or lookup field); null for a column without one.
    static int builtIn(const QFontMetrics &cells, const QFontMetrics &titles, const GridColumn &column,
                       const RecordLayout::Field *field);
};

} // namespace molvar
