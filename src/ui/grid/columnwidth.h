#pragma once

class QFontMetrics;

namespace molvar {

struct FieldDef;
struct GridColumn;

// The width a grid column starts with before the user sizes it: room for
// its title and for the field's declared width, within reason (a
// 255-character note does not get a screen of its own).
class ColumnWidth
{
public:
    // `field` may be null (a column without a declared field).
    static int builtIn(const QFontMetrics &metrics, const GridColumn &column, const FieldDef *field);
};

} // namespace molvar
