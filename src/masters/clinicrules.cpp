#include "clinicrules.h"

#include "masterchoices.h"
#include "mastercodes.h"
#include "tablecomponent.h"

#include <QVariantList>

namespace molvar {

namespace {

// The value of `field` of the record whose primary key is `code`, read
// through a cursor of its own so that no window's cursor moves.
std::optional<QString> nameByCode(Database &db, const QString &table, double code)
{
    TableComponent t(db, table);
    t.open();
    if (!t.findKey({code}))
        return std::nullopt;
    return t.asString(QStringLiteral("Nombre"));
}

} // namespace

void ClinicRules::appendWithCompanyPlace(TableComponent &clinics, Database &company)
{
    MasterCodes::appendWithNextCode(clinics);
    MasterChoices::presetCompanyPlace(clinics, company);
}

void ClinicRules::appendDentist(TableComponent &dentists, double clinic)
{
    dentists.append();
    dentists.setValue(QStringLiteral("Clinica"), clinic);
}

std::optional<QString> ClinicRules::prescriberName(Database &company, double code)
{
    return nameByCode(company, QStringLiteral("prescrip"), code);
}

std::optional<QString> ClinicRules::paymentMethodName(Database &company, const QString &code)
{
    bool ok = false;
    const double number = code.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return nameByCode(company, QStringLiteral("fpago"), number);
}

} // namespace molvar
