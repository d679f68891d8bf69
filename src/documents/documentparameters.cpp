#include "documentparameters.h"

#include "database.h"
#include "record.h"
#include "tablecomponent.h"

namespace molvar {

Record DocumentParameters::read(Database &db)
{
    TableComponent parameters(db, QStringLiteral("parametros"));
    parameters.setPageSize(2);
    parameters.open();
    return parameters.record();
}

double DocumentParameters::rateForClass(const Record &parameters, const QString &vatClass)
{
    if (!parameters.isValid())
        return 0;
    const QString field = QStringLiteral("iva") + vatClass.trimmed();
    if (parameters.hasField(field) && !parameters.isNull(field))
        return parameters.asFloat(field);
    return parameters.asFloat(QStringLiteral("Ivan"));
}

} // namespace molvar
