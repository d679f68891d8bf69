/*
 * Finds prescriber and clinic names by code, each through a view of its own, so the editor's
 * components keep their place.
 */
#include "patientlookups.h"

#include "tablecomponent.h"

namespace molvar {

namespace {

std::optional<QString> nameOf(Database &db, const QString &table, double code)
{
    TableComponent view(db, table);
    view.open();
    // A code with no record gives none. The name is always read from Nombre, for dentistas too.
    if (!view.findKey({code}))
        return std::nullopt;
    return view.asString(QStringLiteral("Nombre"));
}

} // namespace

std::optional<QString> PatientLookups::prescriberName(Database &db, double code)
{
    return nameOf(db, QStringLiteral("prescrip"), code);
}

std::optional<QString> PatientLookups::clinicName(Database &db, double code)
{
    return nameOf(db, QStringLiteral("dentistas"), code);
}

} // namespace molvar
