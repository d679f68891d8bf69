/*
 * Starts a new patient record with the company's province and town taken from the caller's
 * parameters component.
 */
#include "patientdefaults.h"

#include "tablecomponent.h"

namespace molvar {

void PatientDefaults::appendNew(TableComponent &patients, TableComponent &parameters)
{
    parameters.guardCursor();
    // The values are read before append, so an empty parameters table gives empty texts, which are
    // still written.
    const bool hasParameters = !parameters.isEmpty();
    const QString province = hasParameters ? parameters.asString(QStringLiteral("PROVINCIA")) : QString();
    const QString town = hasParameters ? parameters.asString(QStringLiteral("POBLACION")) : QString();
    patients.append();
    patients.setValue(QStringLiteral("Provincia"), province);
    patients.setValue(QStringLiteral("Poblacion"), town);
}

} // namespace molvar
