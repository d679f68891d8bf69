#include "mastercodes.h"

#include "tablecomponent.h"
#include "tabledef.h"

namespace molvar {

double MasterCodes::next(TableComponent &table, const QString &codeField)
{
    // A component of its own in primary order, so that the window's order,
    // range and search never hide the last code.
    TableComponent all(table.database(), table.table().sqlName());
    all.open();
    const QVariant last = all.lastValue(codeField);
    return (last.isValid() && !last.isNull() ? last.toDouble() : 0.0) + 1.0;
}

void MasterCodes::appendWithNextCode(TableComponent &table, const QString &codeField)
{
    const double code = next(table, codeField);
    table.last();
    table.append();
    table.setValue(codeField, code);
}

} // namespace molvar
