#include "expenseswindows.h"

#include "companysession.h"
#include "supplierinvoices.h"

namespace molvar {

void ExpensesWindows::registerAll()
{
    CompanySession::setCompanyRule(QStringLiteral("fraprov"),
                                   [](DataModule &module) { SupplierInvoices::install(module); });
}

} // namespace molvar
