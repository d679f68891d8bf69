/*
 * Reads and appends catalogue records for the contact, contact type and template windows. New
 * codes come from a separate component opened over the whole table, and appends use that code.
 * Each look-up opens its own component on the named table and finds a record by key.
 */
#include "catalogrecords.h"

#include "database.h"
#include "datamodule.h"
#include "tablecomponent.h"
#include "templatekinds.h"

#include <QVariantList>

namespace molvar {

namespace {

const QString kCode = QStringLiteral("Codigo");

} // namespace

double CatalogRecords::nextCode(TableComponent &table)
{
    // A component of its own over the whole table in primary order: the
    // window's range, order or search never hides the highest code.
    TableComponent whole(table.database(), table.table().sqlName());
    whole.open();
    const QVariant last = whole.lastValue(kCode);
    // An invalid or null last value, as in an empty table, counts as 0, so the first code is 1; a
    // highest code of 41 gives 42.
    return (last.isValid() && !last.isNull() ? last.toDouble() : 0.0) + 1;
}

void CatalogRecords::appendWithNextCode(TableComponent &table)
{
    // The code is read before the component moves or enters insert state.
    const double code = nextCode(table);
    table.last();
    table.append();
    table.setValue(kCode, code);
}

void CatalogRecords::appendTemplate(TableComponent &table, const QString &selectedKind)
{
    appendWithNextCode(table);
    table.setValue(QStringLiteral("Tipo"), TemplateKinds::kindForNew(selectedKind));
}

std::optional<QString> CatalogRecords::contactTypeName(DataModule &company, double code)
{
    TableComponent types(company.database(), QStringLiteral("tipoconta"));
    types.open();
    if (!types.findKey({code}))
        return std::nullopt;
    return types.asString(QStringLiteral("Nombre"));
}

QString CatalogRecords::reportTitle(DataModule &globals, const QString &file)
{
    TableComponent reports(globals.database(), QStringLiteral("listados"));
    reports.open();
    if (!reports.findKey({file}))
        return QString();
    return reports.asString(QStringLiteral("Titulo"));
}

} // namespace molvar
