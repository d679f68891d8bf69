#include "moneywindows.h"

#include "companysession.h"
#include "moneyrules.h"

namespace molvar {

void MoneyWindows::registerAll()
{
    CompanySession::setCompanyRule(QStringLiteral("money"), [](DataModule &module) { MoneyRules::install(module); });
}

} // namespace molvar
