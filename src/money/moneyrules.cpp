/*
 * Binds a setup function to each of the three money table names on the data module ("caixa",
 * "fpagos" and "pen"), which gives their cursors the save rules.
 */
#include "moneyrules.h"

#include "cashbook.h"
#include "collections.h"
#include "datamodule.h"
#include "paymentmethods.h"

namespace molvar {

void MoneyRules::install(DataModule &module)
{
    module.addCursorSetup(QStringLiteral("caixa"), &CashBook::install);
    module.addCursorSetup(QStringLiteral("fpagos"), &PaymentMethods::install);
    module.addCursorSetup(QStringLiteral("pen"), &Collections::installPendingRules);
}

} // namespace molvar
