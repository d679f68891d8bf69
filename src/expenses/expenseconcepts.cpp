/*
 * Numbers new expense concepts one above the highest stored code, taking that code before
 * appending the row that receives it.
 */
#include "expenseconcepts.h"

#include "expenselookups.h"
#include "tablecomponent.h"

namespace molvar {

double ExpenseConcepts::nextCode(Database &db)
{
    return ExpenseLookups::lastConcept(db) + 1;
}

void ExpenseConcepts::appendNew(TableComponent &concepts)
{
    const double code = nextCode(concepts.database());
    concepts.append();
    concepts.setValue(QStringLiteral("Codigo"), code);
}

} // namespace molvar
