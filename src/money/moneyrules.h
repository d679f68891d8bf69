#pragma once

namespace molvar {

class DataModule;

// The rules of the money tables that every cursor of the company module
// gets: the cash book's save (CashBook::install), the payment methods'
// (PaymentMethods::install) and the numbering of a pending collection
// entered by hand (Collections::installPendingRules).
class MoneyRules
{
public:
    static void install(DataModule &module);
};

} // namespace molvar
