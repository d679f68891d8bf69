/*
 * Builds the data module of the global tables over its database.
 */
#include "tdm2.h"

#include "database.h"

namespace molvar {

Tdm2::Tdm2(std::unique_ptr<Database> db)
    : DataModule(std::move(db), QStringLiteral("Tdm2"))
{
}

} // namespace molvar
