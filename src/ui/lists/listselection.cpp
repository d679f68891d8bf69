/*
 * Passes the current record's code, and its name when a name field is set, to the selection
 * values.
 */
#include "listselection.h"

#include "tablecomponent.h"

namespace molvar {

void ListSelection::choose(const TableComponent &table, SelectionValues &values) const
{
    const QVariant code = table.value(codeField);
    const QString name = nameField.isEmpty() ? QString() : table.asString(nameField);
    values.choose(kind, code, name);
}

} // namespace molvar
