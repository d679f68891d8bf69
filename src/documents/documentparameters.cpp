/*
 * Reads the company parameters record and chooses a VAT rate for an article's class from it,
 * falling back to the general rate field.
 */
#include "documentparameters.h"

#include "database.h"
#include "record.h"
#include "storedrow.h"

namespace molvar {

Record DocumentParameters::read(Database &db)
{
    return StoredRow::read(db, QStringLiteral("parametros"), {}, {}).value_or(Record());
}

double DocumentParameters::rateForClass(const Record &parameters, const QString &vatClass)
{
    if (!parameters.isValid())
        return 0;
    // The class is trimmed first, so " N " looks up the field "ivaN".
    const QString field = QStringLiteral("iva") + vatClass.trimmed();
    if (parameters.hasField(field) && !parameters.isNull(field))
        return parameters.asFloat(field);
    return parameters.asFloat(QStringLiteral("Ivan"));
}

} // namespace molvar
