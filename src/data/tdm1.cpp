/*
 * Builds the company data module and keeps the code of the company it serves.
 */
#include "tdm1.h"

#include "database.h"

namespace molvar {

Tdm1::Tdm1(std::unique_ptr<Database> db, const QString &companyCode)
    : DataModule(std::move(db), QStringLiteral("Tdm1"))
    , m_code(companyCode)
{
}

} // namespace molvar
