#include "columnwidth.h"

#include "fielddef.h"
#include "gridcolumn.h"

#include <QFontMetrics>

namespace molvar {

int ColumnWidth::builtIn(const QFontMetrics &metrics, const GridColumn &column, const FieldDef *field)
{
    int chars = 10;  // numbers, dates and undeclared columns
    if (field && field->width > 0)
        chars = qBound(4, field->width, 40);
    const int text = metrics.horizontalAdvance(QLatin1Char('n')) * chars;
    const int title = metrics.horizontalAdvance(column.title) + 16;
    return qMax(text, title) + 8;
}

} // namespace molvar
